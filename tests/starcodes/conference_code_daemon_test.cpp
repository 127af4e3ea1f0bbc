// From outside, the conference code: extension 41 talks to 42 and to 43 in
// two calls it holds, each phone playing a tone of its own (1000 and
// 1500 Hz); 41 dials "*53" playing 500 Hz. Both held calls' legs of 41 end,
// the three calls enter one mixer keyed by 41's account ("-41"), and each
// party hears the other two and not itself. Without an open room in the
// domain the code is unavailable and says why in the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/starcodes/tone_phones_daemon.h"

namespace conference_code_daemon_test {

class conference_code : public tone_phones_daemon_test {};

TEST_F(conference_code, the_held_calls_and_the_code_call_join_one_mixer_of_the_callers_account)
{
    start_daemon({{"type", "open"}}, {{"code_conf", "*53"}});
    conference_caller& phone_42 = phone("42", 1000, 60);
    conference_caller& phone_43 = phone("43", 1500, 60);
    conference_caller& held_42 = hold_call("42");
    ASSERT_TRUE(wait_received(held_42, "SIP/2.0 200", 2, 20)) << "41 holds 42\n"
                                                              << slurp_file(held_42.folder + "/sipp.txt") << log_text();
    conference_caller& held_43 = hold_call("43");
    ASSERT_TRUE(wait_received(held_43, "SIP/2.0 200", 2, 20)) << "41 holds 43\n"
                                                              << slurp_file(held_43.folder + "/sipp.txt") << log_text();

    conference_caller& code = dial("41", "*53", 500, 30, 12000);
    ASSERT_TRUE(wait_log_count("entered conference -41", 3, 20)) << log_text();
    double joined = epoch_now();
    EXPECT_EQ(ended(held_42, 30), 0) << "41's leg of the call with 42 ends\n" << slurp_file(held_42.folder + "/sipp.txt");
    EXPECT_EQ(ended(held_43, 30), 0) << "41's leg of the call with 43 ends\n" << slurp_file(held_43.folder + "/sipp.txt");
    EXPECT_EQ(ended(code, 40), 0) << slurp_file(code.folder + "/sipp.txt") << log_text();
    for (auto& c : callers)
        c->heard.stop();
    EXPECT_EQ(count_in_log("Conference: No suitable conference room found"), 0);

    struct expectation {
        conference_caller* party;
        int own;
        std::vector<int> others;
    };
    const expectation mixes[] = {
        {&phone_42, 1000, {1500, 500}}, {&phone_43, 1500, {1000, 500}}, {&code, 500, {1000, 1500}}};
    for (const expectation& e : mixes)
        expect_tones(*e.party, joined + 2.0, joined + 6.0, e.others, {e.own}, "mix-" + e.party->folder.substr(
                                                                                        e.party->folder.rfind('/') + 1));
}

TEST_F(conference_code, without_an_open_room_the_code_is_unavailable)
{
    start_daemon({{"type", "scheduled"}}, {{"code_conf", "*53"}});
    conference_caller& code = dial("41", "*53", 500, 10, 0);
    EXPECT_EQ(ended(code, 30), 0) << slurp_file(code.folder + "/sipp.txt") << log_text();
    EXPECT_EQ(count_in_log("Conference: No suitable conference room found"), 1) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/code_unavailable.wav"), 1) << log_text();
    EXPECT_EQ(count_in_log("entered conference"), 0) << log_text();
}

}  // namespace conference_code_daemon_test
