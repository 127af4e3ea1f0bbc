// From outside, three callers in room 300 (participant PIN 22): sipp
// callers 41, 42 and 43 send 500, 1000 and 1500 Hz; once all three are in,
// what the daemon sends each of them (dumpcap on lo, levels by sox) holds the
// other two tones and not its own. The arrival and departure of 43 ring the
// room (dingdong, dongding: 660 and 523 Hz) for 41; a fourth caller hears
// the count of the three already in.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/rooms/conference_daemon.h"

namespace conference_mixing_daemon_test {

const std::vector<timed_key> participant_pin = {{500, '2'}, {900, '2'}};

class conference_mixing : public conference_daemon_test {};

TEST_F(conference_mixing, each_caller_hears_the_others_and_not_himself)
{
    start_daemon({{"pin", "11"}, {"upin", "22"}});
    const std::string entered = "entered conference -300";

    // One after the other, so that each one's prompts follow in the log.
    conference_caller& a = call("41", 500, participant_pin, 40, 36000);
    ASSERT_TRUE(wait_log_count(entered, 1, 20)) << log_text();
    conference_caller& b = call("42", 1000, participant_pin, 36, 30000);
    ASSERT_TRUE(wait_log_count(entered, 2, 20)) << log_text();
    double c_starts = epoch_now();
    conference_caller& c = call("43", 1500, participant_pin, 20, 16000);
    ASSERT_TRUE(wait_log_count(entered, 3, 20)) << log_text();
    double c_entered = epoch_now();

    // A fourth caller types the PIN while the three are in.
    int plays_before = (int)log_lines_with(": Play ").size();
    conference_caller& d = call("44", 2000, participant_pin, 10, 8000);
    // 43 heard the last of these prompts before.
    ASSERT_TRUE(wait_log_count("audio_en/co_more_participants.wav", 2, 20)) << log_text();
    std::vector<std::string> plays = log_lines_with(": Play ");
    std::string heard_by_d;
    for (size_t i = plays_before; i < plays.size(); i++)
        heard_by_d += plays[i].substr(plays[i].find(": Play ") + 7) + " ";
    EXPECT_NE(heard_by_d.find("audio_en/co_right_pin.wav audio_en/co_there_are.wav audio_en/bi_3.wav "
                              "audio_en/co_more_participants.wav"),
              std::string::npos)
        << heard_by_d;

    EXPECT_EQ(ended(c, 30), 0) << slurp_file(c.folder + "/sipp.txt");
    double c_left = epoch_now();
    EXPECT_EQ(ended(d, 30), 0) << slurp_file(d.folder + "/sipp.txt");
    EXPECT_EQ(ended(a, 30), 0) << slurp_file(a.folder + "/sipp.txt");
    EXPECT_EQ(ended(b, 30), 0) << slurp_file(b.folder + "/sipp.txt");
    for (auto& caller : callers)
        caller->heard.stop();

    // Each caller's own prompts: the right PIN and the count at his entry.
    std::string prompts;
    for (const std::string& line : log_lines_with(": Play "))
        prompts += line.substr(line.find(": Play ") + 7) + " ";
    EXPECT_NE(prompts.find("audio_en/co_right_pin.wav audio_en/co_only_one.wav"), std::string::npos) << prompts;
    EXPECT_NE(prompts.find("audio_en/co_right_pin.wav audio_en/co_there_is.wav"), std::string::npos) << prompts;
    EXPECT_NE(prompts.find("audio_en/co_right_pin.wav audio_en/co_there_are.wav audio_en/bi_2.wav"),
              std::string::npos)
        << prompts;

    // The mix after all three are in (the dingdong over, 44 not yet in).
    struct expectation {
        conference_caller* caller;
        int own;
        int others[2];
    };
    const expectation mixes[] = {{&a, 500, {1000, 1500}}, {&b, 1000, {500, 1500}}, {&c, 1500, {500, 1000}}};
    for (const expectation& e : mixes) {
        std::string audio = heard_between(*e.caller, c_entered + 1.5, c_entered + 3.5);
        std::string name = "mix-" + e.caller->user;
        double own = band_level(audio, e.own, name);
        double first = band_level(audio, e.others[0], name);
        double second = band_level(audio, e.others[1], name);
        EXPECT_GT(first, -30) << e.caller->user << " hears " << e.others[0] << " Hz";
        EXPECT_GT(second, -30) << e.caller->user << " hears " << e.others[1] << " Hz";
        EXPECT_LT(own, -50) << e.caller->user << " hears himself";
    }

    // 43's arrival and departure ring for 41: 660 and 523 Hz around each,
    // not in the quiet mix between.
    std::string arrival = heard_between(a, c_starts, c_entered + 1.5);
    std::string departure = heard_between(a, c_left - 1.0, c_left + 2.0);
    std::string between = heard_between(a, c_entered + 1.5, c_entered + 3.5);
    EXPECT_GT(band_level(arrival, 660, "arrival"), -40);
    EXPECT_GT(band_level(arrival, 523, "arrival"), -40);
    EXPECT_GT(band_level(departure, 660, "departure"), -40);
    EXPECT_LT(band_level(between, 660, "between"), -50);
}

}  // namespace conference_mixing_daemon_test
