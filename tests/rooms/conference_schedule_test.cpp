// Booking scheduled conferences on the call model's tables, with the wall
// clock pinned: the `schedules` row, the PINs, the date and time texts and
// their refusals (a PIN of zeros is never drawn), and the deletion with the
// booking's own recording (also from the deletion of the room account,
// through the hook table).
#include <string>

#include "accounts/account_delete.h"
#include "accounts/scheduled_conference_hooks.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "rooms/conference.h"
#include "rooms/conference_schedule.h"
#include "runtime/files.h"
#include "runtime/random.h"
#include "runtime/time.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/ivr/ivr_fixture.h"

namespace conference_schedule_test {

// Room account 20 "310" (conferences row 5) and the booking extension 11
// "123" in example.org, living in Berlin (UTC+1 in winter, +2 in summer).
const int room_account = 20;
const int booker = 11;

// Seconds of a UTC date and time.
uint32_t utc(int year, int month, int day, int hour, int minute)
{
    // Days since 1970 times 86400 plus the time of day, with no zone applied. Expected values
    // therefore have Berlin's offset already taken off: 3:30 PM there in December is written as
    // 14:30.
    return (uint32_t)(days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60);
}

// Each test books into room 310 through book() and reads the written row back with cell(). The
// clock, the random digits and the hook table are global, so TearDown has to release them for the
// tests that follow.
class conference_schedule : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        // Bookings are converted from the booker's zone, so Europe/Berlin has to be known before
        // the first one.
        timezone_fixture::load_builtin_zones();
        add_account(room_account, 1, "310", "conferences", 5);
        rebuild_all_domain_indexes();
        set_row(conferences, 5, {{"type", "scheduled"}, {"name", "Board"}});
        set_row(extensions, 1, {{"tz", "Europe/Berlin"}});
        // 2026-06-15 10:00 UTC, 12:00 in Berlin.
        walltime_pin((uint64_t)utc(2026, 6, 15, 10, 0) * 1000);
        set_log_category(3, true);
        // delete_account reaches the room's schedules through this table; the last test depends on
        // it being filled.
        scheduled_conference_calls = scheduled_conference_entries();
    }
    void TearDown() override
    {
        scheduled_conference_calls = {};
        // -1 releases the pin, since 0 is itself a digit a test pins.
        random_int_pin(-1);
        walltime_pin(0);
        ivr_test::TearDown();
    }

    // Returns the new schedules row, or 0 when the booking is refused. Only room, date and times
    // vary; the name, emails and moderator policies are fixed, and the first test reads some of
    // them back.
    static int book(const char* room, const char* date, const char* from, const char* to)
    {
        return create_scheduled_conference(str(booker, 0), room, date, from, to, "Plan", "201;202", "false",
                                           "unmute_enter", "mute_all");
    }
    static std::string cell(int row, const char* column) { return text_of(schedules.get(row, column)); }
};

TEST_F(conference_schedule, a_booking_writes_one_row_with_two_different_six_digit_pins)
{
    int row = book("310", "12/24", "3:30 PM", "4:30 PM");
    ASSERT_GT(row, 0);
    // The id column holds the room's account number, 20, not its dialled name 310.
    EXPECT_EQ(schedules.count_rows(column::id, "20"), 1);
    // The date has no year, so the pinned clock's 2026 applies; 3:30 PM in Berlin's winter is
    // 14:30 UTC.
    EXPECT_EQ(cell(row, "start"), std::to_string(utc(2026, 12, 24, 14, 30)));
    EXPECT_EQ(cell(row, "end"), std::to_string(utc(2026, 12, 24, 15, 30)));
    EXPECT_EQ(cell(row, "moderator"), "11");
    EXPECT_EQ(cell(row, "name"), "Plan");
    EXPECT_EQ(cell(row, "emails"), "201;202");
    EXPECT_EQ(cell(row, "mod_exit"), "mute_all");
    std::string mpin = cell(row, "mpin"), upin = cell(row, "upin");
    EXPECT_EQ(mpin.size(), 6u);
    EXPECT_EQ(upin.size(), 6u);
    EXPECT_EQ(mpin.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(upin.find_first_not_of("0123456789"), std::string::npos);
    // The PIN alone decides between chair and participant, so equal ones would leave the role
    // open.
    EXPECT_NE(mpin, upin);
}

TEST_F(conference_schedule, the_room_length_sets_the_pin_length_from_four)
{
    // Lengths below four, and an empty one, fall back to six digits.
    const std::pair<const char*, size_t> cases[] = {{"4", 4}, {"8", 8}, {"3", 6}, {"", 6}};
    for (const auto& c : cases) {
        set_row(conferences, 5, {{"length", c.first}});
        // The same hours are booked on each pass: overlapping bookings of a room are not refused.
        // A bare hour such as "9" is a full time.
        int row = book("310", "12/24", "9", "10");
        ASSERT_GT(row, 0) << c.first;
        EXPECT_EQ(cell(row, "mpin").size(), c.second) << c.first;
        EXPECT_EQ(cell(row, "upin").size(), c.second) << c.first;
    }
}

TEST_F(conference_schedule, dates_and_times_read_as_the_booker_means_them)
{
    const char* zone = "Europe/Berlin";
    struct time_case {
        const char* date;
        const char* time;
        // 0 means the text was refused.
        uint32_t expected;
    };
    // A missing year is the pinned one, "24" becomes 2024, and an empty date is today, so 13:00 in
    // summer gives 11:00 UTC. Repeated slashes count as one. 12:30 am on the 24th is 0:30 in
    // Berlin, hence 23:30 UTC on the 23rd. A lone "5", an empty time, month 13 and the year 1999
    // are refused.
    const time_case cases[] = {
        {"12/24", "3:30 PM", utc(2026, 12, 24, 14, 30)},
        {"12/24/24", "3:30 PM", utc(2024, 12, 24, 14, 30)},
        {"12/24/2027", "15:30", utc(2027, 12, 24, 14, 30)},
        {"", "13:00", utc(2026, 6, 15, 11, 0)},
        {"//7//4", "9:05:30", utc(2026, 7, 4, 7, 5) + 30},
        {"12/24", "12:30 PM", utc(2026, 12, 24, 11, 30)},
        {"12/24", "12:30 am", utc(2026, 12, 23, 23, 30)},
        {"12/24", "1p", utc(2026, 12, 24, 12, 0)},
        {"12/24", "11A", utc(2026, 12, 24, 10, 0)},
        {"5", "3:30 PM", 0},
        {"12/24", "", 0},
        {"13/1", "10:00", 0},
        {"12/24/1999", "10:00", 0},
    };
    for (const time_case& c : cases)
        EXPECT_EQ(parse_schedule_time(zone, c.date, c.time), c.expected) << c.date << " " << c.time;
}

TEST_F(conference_schedule, refused_bookings_leave_no_row_and_say_why)
{
    struct refusal {
        const char* room;
        const char* date;
        const char* start;
        const char* line;
    };
    // 999 does not exist, while 123 exists but is the booker's own extension. The last two cases
    // fail on the date and on the time.
    const refusal cases[] = {
        {"999", "12/24", "3:30 PM", "Conference room 999 not found"},
        {"123", "12/24", "3:30 PM", "Account 123 is not a conference"},
        {"310", "5", "3:30 PM", "Setup conference: Date or time not understood"},
        {"310", "12/24", "", "Setup conference: Date or time not understood"},
    };
    for (const refusal& c : cases) {
        // Two cases expect the same line, so only the increase is checked, not the total.
        int before = count_lines(c.line);
        EXPECT_EQ(book(c.room, c.date, c.start, "4:30 PM"), 0) << c.line;
        EXPECT_EQ(count_lines(c.line), before + 1) << c.line;
        EXPECT_EQ(schedules.count_rows(column::id, "20"), 0) << c.line;
    }
    // The empty time leaves the blank at the end of the logged text.
    EXPECT_EQ(count_lines("Invalid time 12/24 "), 1);
    // Account 0 is no user, so the booking stops with a line of its own.
    EXPECT_EQ(create_scheduled_conference("0", "310", "", "1", "2", "x", "", "", "", ""), 0);
    EXPECT_EQ(count_lines("Creating conference: User not found"), 1);
}

TEST_F(conference_schedule, pins_never_repeat_a_key_of_the_room)
{
    // Every digit drawn is 7: the participant PIN could only repeat the
    // moderator's, so the booking is refused.
    random_int_pin(7);
    // With no schedule in the room yet, a single draw succeeds; the booking below fails only at
    // its second PIN.
    EXPECT_EQ(make_schedule_pin(6, room_account, str()), "777777");
    EXPECT_EQ(book("310", "12/24", "9", "10"), 0);
    EXPECT_EQ(count_lines("Setup conference: No free PIN in conference room 310"), 1);
    // A refusal at the second PIN must not leave a row holding just the first.
    EXPECT_EQ(schedules.count_rows(column::id, "20"), 0);
    // A PIN an earlier schedule of the room holds is not handed out again.
    int other = schedules.new_row(false);
    set_row(schedules, other, {{"id", "20"}, {"upin", "777777"}, {"mpin", "123456"}});
    // Every try gives 777777 again, so the search has to give up and return an empty PIN rather
    // than loop.
    EXPECT_EQ(make_schedule_pin(6, room_account, str()), "");
    // Account 21 has no schedules: a PIN is kept unique within its room, not across rooms.
    EXPECT_EQ(make_schedule_pin(6, 21, str()), "777777");
}

TEST_F(conference_schedule, a_pin_of_zeros_is_never_drawn)
{
    // Every digit drawn is 0: no candidate may be handed out.
    random_int_pin(0);
    EXPECT_EQ(make_schedule_pin(4, room_account, str()), "");
    // No schedule holds a PIN here, so the empty result comes from the zeros and not from a
    // repeat.
    EXPECT_EQ(make_schedule_pin(6, 21, str()), "");
    EXPECT_EQ(book("310", "12/24", "9", "10"), 0);
    random_int_pin(4);
    // The same call with another digit succeeds, which shows that only the zeros were refused.
    EXPECT_EQ(make_schedule_pin(4, room_account, str()), "4444");
}

TEST_F(conference_schedule, deletion_removes_the_row_and_its_recording)
{
    int row = book("310", "12/24", "9", "10");
    ASSERT_GT(row, 0);
    // The name joins the row number and the start time, so it has to be built while the row still
    // exists.
    std::string file = "recordings/schedule" + std::to_string(row) + "-" + cell(row, "start") + ".wav";
    EXPECT_EQ(text_of(schedule_recording_file(row)), file);
    ASSERT_TRUE(append_file("RIFF", file.c_str()));
    // Without this check the test after the deletion would also pass if the file had never been
    // written.
    ASSERT_TRUE(file_exists(file.c_str()));
    delete_scheduled_conference(row);
    EXPECT_FALSE(file_exists(file.c_str()));
    EXPECT_EQ(schedules.count_rows(column::id, "20"), 0);

    // Deleting the room account takes its schedules along.
    int first = book("310", "12/24", "9", "10");
    // Two bookings, so that deleting the account has to remove every row of the room and not just
    // the first.
    int second = book("310", "12/25", "9", "10");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    delete_account(room_account);
    EXPECT_EQ(schedules.count_rows(column::id, "20"), 0);
}

}   // namespace conference_schedule_test
