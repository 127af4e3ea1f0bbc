// From outside, the kinds of room 300: without PINs and with intro "none"
// callers go straight into the mixer, no prompt and no tone; with intro
// "ask_name" a caller's name is recorded after the PIN, lives while the
// room has members (a caller leaving during PIN entry deletes nothing) and
// goes with the last; a scheduled room keeps its participants muted until
// the chair enters, records to recordings/schedule<row>.wav and ends the
// other calls when the last chair leaves; with the domain's rec_internal a
// dialled room records to recordings/conference<seconds>-300.wav, and the
// chair's "*0" spools one participants mail whose rows are escaped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/common/email_record.h"
#include "tests/rooms/conference_daemon.h"

namespace conference_rooms_daemon_test {

class conference_rooms : public conference_daemon_test {
protected:
    bool exists(const std::string& relative) const
    {
        struct stat st;
        return stat((dir + "/" + relative).c_str(), &st) == 0;
    }
    // The files of recordings/ whose names start with the text.
    std::vector<std::string> recordings_named(const std::string& start) const
    {
        std::vector<std::string> out;
        std::string list = command_output("ls '" + dir + "/recordings' 2>/dev/null");
        for (size_t at = 0; at < list.size();) {
            size_t end = list.find('\n', at);
            std::string name = list.substr(at, end - at);
            at = end == std::string::npos ? list.size() : end + 1;
            if (name.rfind(start, 0) == 0)
                out.push_back(name);
        }
        return out;
    }
};

TEST_F(conference_rooms, intro_none_without_pins_goes_straight_into_the_mixer)
{
    start_daemon({{"intro", "none"}});
    conference_caller& a = call("41", 500, {}, 16, 12000);
    ASSERT_TRUE(wait_log_count("entered conference -300", 1, 20)) << log_text();
    double b_starts = epoch_now();
    conference_caller& b = call("42", 1000, {}, 10, 5000);
    ASSERT_TRUE(wait_log_count("entered conference -300", 2, 20)) << log_text();
    EXPECT_EQ(ended(b, 30), 0) << slurp_file(b.folder + "/sipp.txt");
    double b_left = epoch_now();
    EXPECT_EQ(ended(a, 30), 0) << slurp_file(a.folder + "/sipp.txt");
    a.heard.stop();
    EXPECT_EQ(log_lines_with(": Play ").size(), 0u) << log_text();
    std::string together = heard_between(a, b_starts, b_left + 1.5);
    EXPECT_GT(band_level(together, 1000, "together"), -30);
    EXPECT_LT(band_level(together, 660, "together"), -50);
    EXPECT_LT(band_level(together, 523, "together"), -50);
}

TEST_F(conference_rooms, a_recorded_name_lives_until_the_last_member_leaves)
{
    start_daemon({{"pin", "11"}, {"upin", "22"}, {"intro", "ask_name"}});
    // 41 says his name (the tone) after the beep and presses "#".
    conference_caller& a = call("41", 500, {{500, '2'}, {900, '2'}, {9000, '#'}}, 24, 20000);
    ASSERT_TRUE(wait_log("entered conference -300", 30)) << log_text();
    EXPECT_TRUE(exists("recordings/conf1.wav")) << log_text();
    // 42 hangs up before typing a PIN.
    conference_caller& b = call("42", 1000, {}, 6, 2000);
    EXPECT_EQ(ended(b, 30), 0) << slurp_file(b.folder + "/sipp.txt");
    EXPECT_TRUE(exists("recordings/conf1.wav"));
    std::string seconds = command_output("soxi -D '" + dir + "/recordings/conf1.wav' 2>&1");
    EXPECT_GT(atof(seconds.c_str()), 1.0) << seconds;
    EXPECT_EQ(ended(a, 40), 0) << slurp_file(a.folder + "/sipp.txt");
    bool gone = false;
    for (int i = 0; i < 100 && !gone; i++) {
        gone = !exists("recordings/conf1.wav");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(gone) << log_text();
}

TEST_F(conference_rooms, a_scheduled_room_waits_for_its_chair_and_ends_with_him)
{
    start_daemon({{"type", "scheduled"}, {"length", "4"}}, {}, [this] {
        write_row("schedules", 7,
                  {{"id", "300"}, {"upin", "1234"}, {"mpin", "9876"}, {"mod_enter", "unmute_enter"},
                   {"mod_exit", "hangup_all"}, {"record", "true"}});
    });
    const std::vector<timed_key> participant = {{500, '1'}, {800, '2'}, {1100, '3'}, {1400, '4'}};
    conference_caller& p = call("42", 1000, participant, 40, 0);
    ASSERT_TRUE(wait_log_count("entered conference", 1, 30)) << log_text();
    conference_caller& q = call("43", 1500, participant, 40, 0);
    ASSERT_TRUE(wait_log_count("entered conference", 2, 30)) << log_text();
    double both_in = epoch_now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    conference_caller& chair = call("41", 500, {{500, '9'}, {800, '8'}, {1100, '7'}, {1400, '6'}}, 20, 14000);
    ASSERT_TRUE(wait_log_count("entered conference", 3, 30)) << log_text();
    double chair_in = epoch_now();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(ended(chair, 40), 0) << slurp_file(chair.folder + "/sipp.txt");
    // The last chair left: both others get a BYE.
    EXPECT_EQ(ended(p, 30), 0) << slurp_file(p.folder + "/sipp.txt") << log_text();
    EXPECT_EQ(ended(q, 30), 0) << slurp_file(q.folder + "/sipp.txt");
    p.heard.stop();

    // 42 hears 43 only once the chair is in.
    EXPECT_LT(band_level(heard_between(p, both_in + 0.5, both_in + 2.5), 1500, "before-chair"), -50);
    EXPECT_GT(band_level(heard_between(p, chair_in + 1.0, chair_in + 3.0), 1500, "after-chair"), -30);
    // The recording is written in large pieces: it is read once the chair left.
    std::string rate = command_output("soxi -r '" + dir + "/recordings/schedule7.wav' 2>&1");
    EXPECT_EQ(rate, "8000\n");
    std::string seconds = command_output("soxi -D '" + dir + "/recordings/schedule7.wav' 2>&1");
    EXPECT_GT(atof(seconds.c_str()), 2.0) << seconds;
    // No conference log line names the moderator PIN.
    for (const std::string& line : log_lines_with("onference"))
        EXPECT_EQ(line.find("9876"), std::string::npos) << line;
}

TEST_F(conference_rooms, internal_calls_record_and_the_chair_gets_the_participants_list)
{
    start_daemon({{"pin", "11"}, {"upin", "22"}, {"intro", "none"}}, {{"rec_internal", "true"}},
                 [this] {
                     write_row("extensions", 41, {{"email_address", "chair@example.org"}});
                     // A caller chooses his user part: an extension named so.
                     write_account_rows(dir, 46, 1, "extensions", "a<b");
                 });
    conference_caller& guest = call("a%3cb", 1000, {{500, '2'}, {900, '2'}}, 20, 16000);
    ASSERT_TRUE(wait_log_count("entered conference", 1, 30)) << log_text();
    conference_caller& chair = call("41", 500, {{500, '1'}, {900, '1'}, {6000, '*'}, {6400, '0'}}, 14, 10000);
    EXPECT_EQ(ended(chair, 40), 0) << slurp_file(chair.folder + "/sipp.txt");
    EXPECT_EQ(ended(guest, 40), 0) << slurp_file(guest.folder + "/sipp.txt");
    std::vector<std::string> recorded = recordings_named("conference");
    ASSERT_EQ(recorded.size(), 2u) << log_text();
    for (const std::string& name : recorded)
        EXPECT_NE(name.find("-300.wav"), std::string::npos) << name;

    // The list is spooled once the room has ended, after the calls.
    std::vector<spooled_mail> mails;
    wait_until([&] { return (mails = spooled_mails(dir)).size() >= 1; }, 10);
    ASSERT_EQ(mails.size(), 1u) << log_text();
    EXPECT_EQ(mails[0].to.find("chair@example.org") != std::string::npos, true) << mails[0].to;
    std::string page_file = folder() + "/page.b64";
    write_text_file(page_file, mails[0].body);
    std::string page = command_output("tr -d '\\r' < '" + page_file + "' | base64 -d");
    EXPECT_NE(page.find("<td>a&lt;b</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td>41</td>"), std::string::npos) << page;
    EXPECT_EQ(page.find("a<b"), std::string::npos) << page;
}

}  // namespace conference_rooms_daemon_test
