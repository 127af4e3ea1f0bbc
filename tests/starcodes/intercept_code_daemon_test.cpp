// From outside, barge-in, teach and listen: extension 41 (500 Hz) talks to
// 42's phone (1000 Hz); 44 (1500 Hz), admitted by its `barge`, `teach` or
// `listen` list naming 41, dials the code and 41. Barge: a ding-dong for
// each of the three, then each hears the other two. Teach: 44 hears both and is heard by 41 only.
// Listen: 44 hears both and nobody hears 44. Without permission the
// barge-in is refused with its log line and the unavailable prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/starcodes/tone_phones_daemon.h"

namespace intercept_code_daemon_test {

struct intercept_case {
    const char* column;     // 44's permission list naming 41
    const char* dialled;
    std::vector<int> heard_by_41;
    std::vector<int> not_heard_by_41;
    std::vector<int> heard_by_42;
    std::vector<int> not_heard_by_42;
    bool dingdong;          // the barge-in's ding-dong heard by each of the three first
};

const intercept_case barge_case = {"barge", "*8141", {1000, 1500}, {500}, {500, 1500}, {1000}, true};
const intercept_case teach_case = {"teach", "*8241", {1000, 1500}, {500}, {500}, {1000, 1500}, false};
const intercept_case listen_case = {"listen", "*8341", {1000}, {500, 1500}, {500}, {1000, 1500}, false};

class intercept_code : public tone_phones_daemon_test {
protected:
    void start_with_list(const std::string& column, const std::string& value)
    {
        start_daemon({{"type", "open"}},
                     {{"code_barge", "*81"}, {"code_teach", "*82"}, {"code_listen", "*83"}},
                     [this, column, value]() { write_account_rows(dir, 44, 1, "extensions", "44", {{column, value}}); });
    }

    void run(const intercept_case& c)
    {
        SCOPED_TRACE(c.column);
        start_with_list(c.column, "41");
        conference_caller& phone_42 = phone("42", 1000, 60);
        conference_caller& talker = dial("41", "42", 500, 40, 22000);
        ASSERT_TRUE(wait_received(phone_42, "ACK", 1, 20)) << slurp_file(talker.folder + "/sipp.txt") << log_text();
        conference_caller& intruder = dial("44", c.dialled, 1500, 30, 10000);
        ASSERT_TRUE(wait_received(intruder, "SIP/2.0 200", 1, 20))
            << slurp_file(intruder.folder + "/sipp.txt") << log_text();
        double answered = epoch_now();
        EXPECT_EQ(ended(intruder, 40), 0) << slurp_file(intruder.folder + "/sipp.txt") << log_text();
        EXPECT_EQ(ended(talker, 40), 0) << slurp_file(talker.folder + "/sipp.txt") << log_text();
        for (auto& p : callers)
            p->heard.stop();
        EXPECT_EQ(count_in_log("failed, permission denied"), 0) << log_text();
        EXPECT_EQ(count_in_log("No call found"), 0) << log_text();
        EXPECT_EQ(count_in_log("Play audio_moh/dingdong.wav") > 0, c.dingdong) << log_text();
        double from = answered + 2.5, to = answered + 7.5;
        // The ding-dong's 660 Hz in the first two seconds, before the tones
        // are measured.
        std::vector<int> ding = {660}, none;
        for (conference_caller* p : {&intruder, &talker, &phone_42})
            expect_tones(*p, answered - 1.0, answered + 2.0, c.dingdong ? ding : none, c.dingdong ? none : ding,
                         std::string(c.column) + "-ding-" + p->user);
        expect_tones(intruder, from, to, {500, 1000}, {1500}, std::string(c.column) + "-44");
        expect_tones(talker, from, to, c.heard_by_41, c.not_heard_by_41, std::string(c.column) + "-41");
        expect_tones(phone_42, from, to, c.heard_by_42, c.not_heard_by_42, std::string(c.column) + "-42");
    }
};

TEST_F(intercept_code, barge_in_lets_all_three_hear_one_another)
{
    run(barge_case);
}

TEST_F(intercept_code, a_teacher_hears_both_and_is_heard_by_the_extension_only)
{
    run(teach_case);
}

TEST_F(intercept_code, a_listener_hears_both_and_is_heard_by_nobody)
{
    run(listen_case);
}

TEST_F(intercept_code, a_barge_in_without_permission_is_refused)
{
    start_with_list("barge", "43");
    conference_caller& phone_42 = phone("42", 1000, 60);
    conference_caller& talker = dial("41", "42", 500, 40, 12000);
    ASSERT_TRUE(wait_received(phone_42, "ACK", 1, 20)) << slurp_file(talker.folder + "/sipp.txt") << log_text();
    conference_caller& intruder = dial("44", "*8141", 1500, 10, 0);
    EXPECT_EQ(ended(intruder, 30), 0) << slurp_file(intruder.folder + "/sipp.txt") << log_text();
    EXPECT_EQ(count_in_log("Call barge in to 41 failed, permission denied"), 1) << log_text();
    EXPECT_EQ(count_in_log("Play audio_en/code_unavailable.wav"), 1) << log_text();
    EXPECT_EQ(ended(talker, 30), 0) << slurp_file(talker.folder + "/sipp.txt") << log_text();
}

}  // namespace intercept_code_daemon_test
