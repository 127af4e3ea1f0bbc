// From outside: a conference booked on the daemon's tables in scheduled
// room 300 with no PIN length set (rooms_book_conference, as the web form
// will) holds two new 6-digit PINs; its invitation waits in the spool (0600,
// calendar type on one line) and python3-icalendar reads its calendar; in
// the running daemon a caller with the participant PIN
// enters without starting the recording, one with the moderator PIN
// enters as chair and the room records to recordings/schedule<row>-<start>.wav.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/email_record.h"
#include "tests/rooms/calendar_oracle.h"
#include "tests/rooms/conference_daemon.h"

namespace scheduled_conference_daemon_test {

class scheduled_conference : public conference_daemon_test {
protected:
    std::string mpin, upin;

    int file_size(const std::string& relative) const
    {
        struct stat st;
        return stat((dir + "/" + relative).c_str(), &st) == 0 ? (int)st.st_size : -1;
    }

    // The PIN typed from half a second in, a key each 300 ms.
    static std::vector<timed_key> keys_of(const std::string& pin)
    {
        std::vector<timed_key> keys;
        for (size_t i = 0; i < pin.size(); i++)
            keys.push_back({(int)(500 + 300 * i), pin[i]});
        return keys;
    }
};

TEST_F(scheduled_conference, the_booked_pins_admit_participant_and_chair)
{
    std::string booked;
    start_daemon({{"type", "scheduled"}, {"length", ""}}, {{"tz", "Africa/Johannesburg"}}, [&] {
        booked = command_output(std::string(PBX_BIN_DIR) + "/rooms_book_conference '" + dir +
                                "' 41 300 '' '3:30 PM' '4:30 PM' Plan 'x@y.test;bogus' true unmute_enter ''");
    });
    std::istringstream in(booked);
    std::string word;
    int row = 0;
    in >> word >> row >> mpin >> upin;
    ASSERT_EQ(word, "schedule") << booked;
    ASSERT_GT(row, 0) << booked;
    EXPECT_EQ(mpin.size(), 6u);
    EXPECT_EQ(upin.size(), 6u);
    EXPECT_NE(mpin, upin);
    EXPECT_NE(booked.find("bogus is neither a user nor a valid email address. Not sending the conf invitation"),
              std::string::npos)
        << booked;

    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].to.find("x@y.test"), std::string::npos) << mails[0].to;
    EXPECT_EQ(mails[0].content_type, "text/calendar; method=REQUEST; charset=\"utf-8\"");
    EXPECT_NE(mails[0].body.find(upin), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat((dir + "/spool/" + mails[0].file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    calendar_reading cal = read_calendar(mails[0].body, dir + "/invitation.ics");
    EXPECT_EQ(cal.get("error"), "") << mails[0].body;
    EXPECT_EQ(cal.get("method"), "REQUEST") << cal.text();
    EXPECT_EQ(cal.get("dtstart").substr(8), "T133000 utc") << "15:30 in Johannesburg";
    EXPECT_NE(cal.get("description").find(upin), std::string::npos) << cal.text();
    EXPECT_NE(cal.get("description").find("role user"), std::string::npos) << cal.text();
    EXPECT_EQ(cal.all("trigger"), std::vector<std::string>{"-900"}) << cal.text();

    std::string start_cell = cell("schedules", row, "start");
    ASSERT_FALSE(start_cell.empty());
    const std::string recording = "recordings/schedule" + std::to_string(row) + "-" + start_cell + ".wav";
    conference_caller& guest = call("42", 1000, keys_of(upin), 30, 20000);
    ASSERT_TRUE(wait_log_count("entered conference", 1, 30)) << log_text();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(file_size(recording), -1) << "no recording before the chair";
    conference_caller& chair = call("41", 500, keys_of(mpin), 20, 8000);
    ASSERT_TRUE(wait_log_count("entered conference", 2, 30)) << log_text();
    bool recorded = false;
    for (int i = 0; i < 200 && !recorded; i++) {
        recorded = file_size(recording) > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(recorded) << log_text();
    EXPECT_EQ(ended(chair, 40), 0) << slurp_file(chair.folder + "/sipp.txt");
    EXPECT_EQ(ended(guest, 40), 0) << slurp_file(guest.folder + "/sipp.txt");
}

}   // namespace scheduled_conference_daemon_test
