// From outside, what a caller of an IVR node hears: baresip 201 calls the
// node 900, whose wavfile is a prompt of audio/ ("$a/bi_7.wav") and a
// recording made by sox under recordings/; `mute` "false" and no pattern, so
// nothing stops the announcement. The daemon answers, plays both files, then
// the first again; 201 hangs up. tshark on lo captures the daemon's RTP to
// the phone: each file's sound is in what the phone heard.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/ivr/prompt_audio.h"

namespace ivrnode_prompt_audio_daemon_test {

class ivrnode_prompt_audio : public prompt_audio_daemon_test {
protected:
    baresip_peer phone;
    int media = 0;

    void TearDown() override
    {
        phone.stop();
        prompt_audio_daemon_test::TearDown();
    }
};

TEST_F(ivrnode_prompt_audio, the_caller_hears_both_files_of_the_announcement)
{
    write_settings("<log_level>9</log_level>");
    copy_audio();
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}});
    write_account_rows(dir, 900, 1, "ivrnodes", "900",
                       {{"wavfile", "$a/bi_7.wav recordings/ivr900.wav"}, {"mute", "false"}});
    std::string made = command_output("mkdir -p '" + dir + "/recordings' && sox -n -r 8000 -c 1 -b 16 '" + dir +
                                      "/recordings/ivr900.wav' synth 1.2 sine 300:900 vol 0.5 2>&1 && echo made");
    ASSERT_NE(made.find("made"), std::string::npos) << made;
    start_and_wait();
    ASSERT_TRUE(start_phone(phone, "201", media)) << phone.output();
    ASSERT_TRUE(phone.wait_for("[1 binding]", 20)) << phone.output() << log_text();

    tshark_capture capture;
    capture.port = media;
    for (int port = media; port < media + 4; port++)
        capture.more_ports.push_back(port);
    ASSERT_TRUE(capture.start_filtered(folder(), "node-call",
                                       "udp dst portrange " + std::to_string(media) + "-" + std::to_string(media + 3)));
    ASSERT_TRUE(phone.dial("sip:900@localhost")) << phone.control_text();
    ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text() << log_text();
    // Both files, then the first again (the list starts over).
    ASSERT_TRUE(wait_log_count(": Play ", 3, 30)) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/bi_7.wav"), 2) << log_text();
    EXPECT_EQ(count_in_log("Play recordings/ivr900.wav"), 1) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(phone.hangup());
    ASSERT_TRUE(phone.wait_for("CALL_CLOSED", 20)) << phone.control_text();
    capture.stop();

    std::string heard = heard_ulaw(capture, folder() + "/heard.ul");
    ASSERT_GE(heard.size(), 8000u) << "a second of audio at least\n" << log_text();
    EXPECT_GE(share_heard(heard, "audio_en/bi_7.wav"), 0.9);
    EXPECT_GE(share_heard(heard, "recordings/ivr900.wav"), 0.9);
}

}  // namespace ivrnode_prompt_audio_daemon_test
