// From outside, the PINs and the keys of room 300: a caller typing 3,3 hears
// the wrong-PIN prompt, then the PIN prompt again, and his third wrong PIN
// ends his call; the chair (41, PIN 11) and two participants (42 and 43, PIN
// 22) each send a tone: a participant's "*9" does nothing, his "*1" takes his
// tone out of what the chair hears and "*2" brings it back; the chair's "*7"
// silences the participants for him and "*8" brings them back; his "*9"
// ends both other calls with a BYE and one log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rooms/conference_daemon.h"

namespace conference_keys_daemon_test {

class conference_keys : public conference_daemon_test {
protected:
    // When the daemon logged the line (seen by polling), as epoch seconds.
    double logged_at(const std::string& line, int seconds)
    {
        EXPECT_TRUE(wait_log(line, seconds)) << line << "\n" << log_text();
        return epoch_now();
    }
};

TEST_F(conference_keys, wrong_pins_are_asked_again_and_the_third_ends_the_call)
{
    start_daemon({{"pin", "11"}, {"upin", "22"}});
    conference_caller& e = call("44", 500, {{500, '3'}, {900, '3'}, {7000, '4'}, {7400, '4'}, {14000, '5'},
                                            {14400, '5'}, {16000, '1'}, {16400, '1'}},
                                30, 0);
    EXPECT_EQ(ended(e, 60), 0) << slurp_file(e.folder + "/sipp.txt") << log_text();
    std::string prompts;
    for (const std::string& line : log_lines_with(": Play "))
        prompts += line.substr(line.find(": Play ") + 7) + " ";
    EXPECT_NE(prompts.find("audio_en/co_wrong_pin.wav audio_en/co_enter_pin.wav"), std::string::npos) << prompts;
    EXPECT_EQ(log_lines_with("Conference: 3 wrong PINs for room 300 from 44").size(), 1u) << log_text();
    // The chair's PIN after the third wrong one let him in no more.
    EXPECT_EQ(log_lines_with("entered conference").size(), 0u) << log_text();
}

TEST_F(conference_keys, mute_unmute_and_clear_the_room)
{
    start_daemon({{"pin", "11"}, {"upin", "22"}});
    const std::string entered = "entered conference -300";
    conference_caller& chair = call("41", 500, {{500, '1'}, {900, '1'}, {30000, '*'}, {30400, '7'}, {33000, '*'},
                                                {33400, '8'}, {36000, '*'}, {36400, '9'}},
                                    44, 40000);
    ASSERT_TRUE(wait_log_count(entered, 1, 30)) << log_text();
    conference_caller& p = call("42", 1000, {{500, '2'}, {900, '2'}, {12000, '*'}, {12400, '9'}, {14000, '*'},
                                             {14400, '1'}, {18000, '*'}, {18400, '2'}},
                                40, 0);
    ASSERT_TRUE(wait_log_count(entered, 2, 30)) << log_text();
    conference_caller& q = call("43", 1500, {{500, '2'}, {900, '2'}}, 40, 0);
    ASSERT_TRUE(wait_log_count(entered, 3, 30)) << log_text();

    double muted = logged_at("is pressed, mute the leg", 30);
    double unmuted = logged_at("is pressed, unmute the leg", 30);
    double all_muted = logged_at("is pressed, mute the conf", 30);
    double all_unmuted = logged_at("is pressed, unmute the conf", 30);
    EXPECT_TRUE(wait_log("Conference cleared up by pressing *9", 30)) << log_text();
    EXPECT_EQ(ended(p, 30), 0) << slurp_file(p.folder + "/sipp.txt");
    EXPECT_EQ(ended(q, 30), 0) << slurp_file(q.folder + "/sipp.txt");
    EXPECT_EQ(ended(chair, 30), 0) << slurp_file(chair.folder + "/sipp.txt");
    chair.heard.stop();

    // The participant's "*9" cleared nothing: one clearing, the chair's.
    EXPECT_EQ(log_lines_with("Conference cleared up by pressing *9").size(), 1u) << log_text();
    EXPECT_EQ(log_lines_with("cleared up by pressing *9").size(), 3u) << log_text();

    // What the chair heard of 42 (1000 Hz) and 43 (1500 Hz).
    std::string p_muted = heard_between(chair, muted + 0.5, unmuted - 0.3);
    std::string p_back = heard_between(chair, unmuted + 0.5, unmuted + 2.0);
    EXPECT_LT(band_level(p_muted, 1000, "p-muted"), -50);
    EXPECT_GT(band_level(p_back, 1000, "p-back"), -30);
    std::string all_off = heard_between(chair, all_muted + 0.5, all_unmuted - 0.3);
    std::string all_on = heard_between(chair, all_unmuted + 0.5, all_unmuted + 2.0);
    EXPECT_LT(band_level(all_off, 1000, "all-off"), -50);
    EXPECT_LT(band_level(all_off, 1500, "all-off"), -50);
    EXPECT_GT(band_level(all_on, 1000, "all-on"), -30);
    EXPECT_GT(band_level(all_on, 1500, "all-on"), -30);
}

}  // namespace conference_keys_daemon_test
