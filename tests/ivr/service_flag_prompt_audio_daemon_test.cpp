// From outside, what a caller of a service flag hears: baresip phones 201
// and 301 (Digest) call the manual flags 800 ("night"), 801 ("service") and
// 802 (any other sound: the gongs), each allowing "20*", and the clock flag
// 803, which no call switches. The daemon answers, plays one prompt and ends
// the call with a BYE; tshark on lo captures the daemon's RTP to the calling
// phone, and the audio decoded from it is the prompt file's (each 10 ms of it
// found in what the phone heard), the gongs also by their two sines as sox's
// spectrum finds them. After each call the flag's stored `state` is the new
// one; 301 hears that it may not switch the flag, which stays as it was. 800
// starts with an empty `state`: off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ivr/prompt_audio.h"
#include "tests/ivr/tone_bands.h"

namespace service_flag_prompt_audio_daemon_test {

struct call_case {
    const char* caller;           // "201" or "301"
    int flag;                     // the number called (also the flag's account id)
    const char* prompt;           // the file the caller hears, under the working directory
    const char* not_prompt;       // a file it must not be (the other state's)
    const char* state;            // the flag's `state` after the call
    int tone, second_tone;        // the sines of a gong (0: speech)
};

// In order: each call sees the state the one before left.
const call_case calls[] = {
    {"201", 800, "audio_en/bi_night_on.wav", "audio_en/bi_night_off.wav", "true", 0, 0},
    {"201", 800, "audio_en/bi_night_off.wav", "audio_en/bi_night_on.wav", "false", 0, 0},
    {"301", 800, "audio_en/ex_permission.wav", "audio_en/bi_night_on.wav", "false", 0, 0},
    {"201", 801, "audio_en/bi_active.wav", "audio_en/bi_inactive.wav", "true", 0, 0},
    {"201", 802, "audio_moh/bi_gong1.wav", "audio_moh/bi_gong2.wav", "true", 220, 330},
    {"201", 802, "audio_moh/bi_gong2.wav", "audio_moh/bi_gong1.wav", "false", 196, 294},
    // A clock flag: nobody switches it by a call.
    {"201", 803, "audio_en/code_unavailable.wav", "audio_en/bi_night_off.wav", "true", 0, 0},
};

class service_flag_prompt_audio : public prompt_audio_daemon_test {
protected:
    baresip_peer phone_201, phone_301;
    int media_201 = 0, media_301 = 0;   // the first of each phone's four RTP and RTCP ports

    void TearDown() override
    {
        phone_201.stop();
        phone_301.stop();
        prompt_audio_daemon_test::TearDown();
    }
};

TEST_F(service_flag_prompt_audio, callers_hear_the_flags_prompt_and_the_state_follows)
{
    write_settings("<log_level>9</log_level>");
    copy_audio();
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}});
    write_account_rows(dir, 301, 1, "extensions", "301", {{"password", "pw301"}});
    write_account_rows(dir, 800, 1, "srvflags", "800", {{"allow_ext", "20*"}, {"sound", "night"}});
    write_account_rows(dir, 801, 1, "srvflags", "801",
                       {{"allow_ext", "20*"}, {"sound", "service"}, {"state", "false"}});
    write_account_rows(dir, 802, 1, "srvflags", "802",
                       {{"allow_ext", "20*"}, {"sound", "gong"}, {"state", "false"}});
    // Without hours it is on all day: stored so, the 15-second job leaves it.
    write_account_rows(dir, 803, 1, "srvflags", "803",
                       {{"allow_ext", "20*"}, {"mode", "clock"}, {"sound", "night"}, {"state", "true"}});
    start_and_wait();
    ASSERT_TRUE(start_phone(phone_201, "201", media_201)) << phone_201.output();
    ASSERT_TRUE(start_phone(phone_301, "301", media_301)) << phone_301.output();
    ASSERT_TRUE(phone_201.wait_for("[1 binding]", 20)) << phone_201.output() << log_text();
    ASSERT_TRUE(phone_301.wait_for("[1 binding]", 20)) << phone_301.output() << log_text();

    int n = 0;
    for (const call_case& c : calls) {
        std::string what = std::string(c.caller) + " calls " + std::to_string(c.flag) + ", hears " + c.prompt;
        SCOPED_TRACE(what);
        n++;
        bool is_201 = std::string(c.caller) == "201";
        baresip_peer& phone = is_201 ? phone_201 : phone_301;
        int media = is_201 ? media_201 : media_301;
        int closed = phone.count("\"type\":\"CALL_CLOSED\"");
        // A BYE to the phone's own contact (baresip names it "<user>-0x...").
        const std::string bye_to_phone = std::string("BYE sip:") + c.caller + "-";
        int byes = phone.count(bye_to_phone);

        tshark_capture capture;
        capture.port = media;
        for (int port = media; port < media + 4; port++)
            capture.more_ports.push_back(port);
        ASSERT_TRUE(capture.start_filtered(folder(), "call-" + std::to_string(n),
                                           "udp dst portrange " + std::to_string(media) + "-" +
                                               std::to_string(media + 3)));
        ASSERT_TRUE(phone.dial("sip:" + std::to_string(c.flag) + "@localhost")) << phone.control_text();
        ASSERT_TRUE(phone.wait_for("CALL_ESTABLISHED", 20)) << phone.control_text() << log_text();
        // The daemon ends the call when the prompt has played.
        for (int i = 0; i < 1000 && phone.count("\"type\":\"CALL_CLOSED\"") == closed; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_GT(phone.count("\"type\":\"CALL_CLOSED\""), closed) << phone.control_text() << log_text();
        capture.stop();
        EXPECT_GT(phone.count(bye_to_phone), byes) << "the daemon's BYE\n" << phone.output();

        std::string heard = heard_ulaw(capture, folder() + "/heard-" + std::to_string(n) + ".ul");
        ASSERT_GE(heard.size(), 4000u) << "half a second of audio at least\n" << log_text();
        double share = share_heard(heard, c.prompt);
        double other_share = share_heard(heard, c.not_prompt);
        EXPECT_GE(share, 0.9) << "of the prompt's sound heard; of " << c.not_prompt << ": " << other_share;
        EXPECT_LT(other_share, share - 0.1) << "the other prompt would match as well";
        if (c.tone) {
            std::string powers;
            std::vector<int> others;
            for (int f : {196, 220, 294, 330})
                if (f != c.tone && f != c.second_tone)
                    others.push_back(f);
            EXPECT_TRUE(holds_two_tone("-t ul -r 8000 -c 1 '" + folder() + "/heard-" + std::to_string(n) + ".ul'",
                                       c.tone, c.second_tone, others, powers))
                << powers;
        }

        std::string state;
        for (int i = 0; i < 50; i++) {
            state = cell("srvflags", c.flag, "state");
            if (state == c.state)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_EQ(state, c.state) << log_text();
    }
}

}  // namespace service_flag_prompt_audio_daemon_test
