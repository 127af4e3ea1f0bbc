// From outside, what a caller of the do-not-disturb codes hears: baresip
// phone 201 (Digest) dials "*78" and "*79"; the daemon answers, plays the
// confirmation and ends the call with a BYE. tshark on lo captures the
// daemon's RTP to the phone, and the audio decoded from it is the
// confirmation's prompt file (each 10 ms of it found in what the phone
// heard), not the other code's. After each call 201's `dnd` is the new one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ivr/prompt_audio.h"

namespace starcode_prompt_audio_daemon_test {

struct code_case {
    const char* code;
    const char* prompt;        // the file the caller hears, under the working directory
    const char* not_prompt;    // the other code's
    const char* dnd;           // 201's `dnd` after the call
};

const code_case codes[] = {
    {"*78", "audio_en/code_dnde.wav", "audio_en/code_dndd.wav", "true"},
    {"*79", "audio_en/code_dndd.wav", "audio_en/code_dnde.wav", "false"},
};

class starcode_prompt_audio : public prompt_audio_daemon_test {
protected:
    baresip_peer phone_201;
    int media_201 = 0;

    void TearDown() override
    {
        phone_201.stop();
        prompt_audio_daemon_test::TearDown();
    }
};

TEST_F(starcode_prompt_audio, the_caller_hears_the_confirmation_and_the_setting_follows)
{
    write_settings("<log_level>9</log_level>");
    copy_audio();
    write_domain_rows(dir, 1, "localhost", {{"code_dnde", "*78"}, {"code_dndd", "*79"}, {"camp_enabled", "false"}});
    write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}});
    start_and_wait();
    ASSERT_TRUE(start_phone(phone_201, "201", media_201)) << phone_201.output();
    ASSERT_TRUE(phone_201.wait_for("[1 binding]", 20)) << phone_201.output() << log_text();

    int n = 0;
    for (const code_case& c : codes) {
        SCOPED_TRACE(std::string(c.code) + " hears " + c.prompt);
        n++;
        int closed = phone_201.count("\"type\":\"CALL_CLOSED\"");
        int byes = phone_201.count("BYE sip:201-");
        tshark_capture capture;
        capture.port = media_201;
        for (int port = media_201; port < media_201 + 4; port++)
            capture.more_ports.push_back(port);
        ASSERT_TRUE(capture.start_filtered(folder(), "code-" + std::to_string(n),
                                           "udp dst portrange " + std::to_string(media_201) + "-" +
                                               std::to_string(media_201 + 3)));
        ASSERT_TRUE(phone_201.dial(std::string("sip:") + c.code + "@localhost")) << phone_201.control_text();
        ASSERT_TRUE(phone_201.wait_for("CALL_ESTABLISHED", 20)) << phone_201.control_text() << log_text();
        for (int i = 0; i < 1000 && phone_201.count("\"type\":\"CALL_CLOSED\"") == closed; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GT(phone_201.count("\"type\":\"CALL_CLOSED\""), closed) << phone_201.control_text() << log_text();
        capture.stop();
        EXPECT_GT(phone_201.count("BYE sip:201-"), byes) << "the daemon's BYE\n" << phone_201.output();

        std::string heard = heard_ulaw(capture, folder() + "/heard-" + std::to_string(n) + ".ul");
        ASSERT_GE(heard.size(), 4000u) << "half a second of audio at least\n" << log_text();
        double share = share_heard(heard, c.prompt);
        double other_share = share_heard(heard, c.not_prompt);
        EXPECT_GE(share, 0.9) << "of the prompt's sound heard; of " << c.not_prompt << ": " << other_share;
        EXPECT_LT(other_share, share - 0.1) << "the other prompt would match as well";

        std::string dnd;
        for (int i = 0; i < 50; i++) {
            dnd = cell("extensions", 201, "dnd");
            if (dnd == c.dnd)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(dnd, c.dnd) << log_text();
    }
}

}  // namespace starcode_prompt_audio_daemon_test
