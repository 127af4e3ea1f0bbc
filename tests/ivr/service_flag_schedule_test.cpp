// The schedule of service flags and extension hours, each edge a row: the
// ends of ranges (start in, end out, seconds ignored), AM/PM suffixes in
// either case, ranges that hold nothing, half entries, holidays by month and
// day in any spelling, the weekday that picks the day's list.
#include <gtest/gtest.h>

#include "ivr/service_flag_schedule.h"

namespace service_flag_schedule_test {

// A Wednesday (weekday 4) at the given time.
static str wednesday_at(const char* clock)
{
    // The text the schedule functions read: year, month, day, time and weekday, parted by spaces.
    // The weekday counts from 1 for Sunday, so Wednesday is 4.
    return str::format("2026 03 04 %s 4", clock);
}

struct hours_case {
    const char* hours;
    const char* clock;
    // True when the time lies in none of the ranges, so an empty list expects true at every hour.
    bool outside;
};

TEST(service_flag_schedule, hours_lists_hold_their_times)
{
    // The end is compared as a time of the same day, so 22:00-6:00 holds neither 23:00 nor 03:00;
    // a night needs two ranges, 0:00-6:00 22:00-24:00. An unreadable number as 0 turns x-y into
    // the empty 0:00-0:00, but x-1:00 into 0:00-1:00, which holds 00:30. Adding up minutes would
    // make 8:75 into 9:15 and leave 9:00 outside; comparing hours first keeps 9:00 inside.
    const hours_case cases[] = {
        {"8:00-12:00 13:00-17:00", "07:59:59", true},
        {"8:00-12:00 13:00-17:00", "08:00:00", false},
        {"8:00-12:00 13:00-17:00", "11:59:59", false},
        {"8:00-12:00 13:00-17:00", "12:00:00", true},
        {"8:00-12:00 13:00-17:00", "12:59:00", true},
        {"8:00-12:00 13:00-17:00", "13:00:00", false},
        {"8:00-12:00 13:00-17:00", "16:59:59", false},
        {"8:00-12:00 13:00-17:00", "17:00:00", true},
        {"1P-5:30PM", "12:59:00", true},
        {"1P-5:30PM", "13:00:00", false},
        {"1P-5:30PM", "17:29:00", false},
        {"1P-5:30PM", "17:30:00", true},
        {"8-12 1P-5:30PM", "08:00:00", false},
        {"12:00PM-1:00PM", "11:59:00", true},
        {"12:00PM-1:00PM", "12:00:00", false},
        {"12:00PM-1:00PM", "12:59:00", false},
        {"12:00PM-1:00PM", "13:00:00", true},
        // AM turns 12 into 0, so this range starts half past midnight.
        {"12:30AM-2PM", "00:29:00", true},
        {"12:30AM-2PM", "00:30:00", false},
        {"12:30AM-2PM", "13:59:00", false},
        {"12:30AM-2PM", "14:00:00", true},
        {"12:30am-2pm", "00:30:00", false},
        {"12a-1a", "00:00:00", false},
        {"5pm-6pm", "16:59:00", true},
        {"5pm-6pm", "17:00:00", false},
        {"5pm-6pm", "17:59:00", false},
        {"5pm-6pm", "18:00:00", true},
        {"5pm-6pm", "05:00:00", true},
        {"8AM-9am", "08:30:00", false},
        // A range whose end is not after its start holds nothing.
        {"22:00-6:00", "23:00:00", true},
        {"22:00-6:00", "03:00:00", true},
        {"9:00-9:00", "09:00:00", true},
        {"0:00-6:00 22:00-24:00", "23:59:00", false},
        {"0:00-6:00 22:00-24:00", "03:00:00", false},
        // Empty lists and half entries.
        {"", "12:00:00", true},
        {"8:00- -17:00 -", "12:00:00", true},
        {"8:00-  9:00-10:00", "09:30:00", false},
        {"  8:00-9:00   ", "08:30:00", false},
        // Numbers that do not parse read 0.
        {"x-y", "00:00:00", true},
        {"x-1:00", "00:30:00", false},
        {"8:xx-9", "08:00:00", false},
        // The hour orders first: 8:75 lies before 9:00.
        {"8:75-10:00", "09:00:00", false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after one fails, so the message has to
    // name the row.
    for (const hours_case& c : cases)
        EXPECT_EQ(is_outside_hours(wednesday_at(c.clock), c.hours), c.outside) << c.hours << " at " << c.clock;
}

struct time_case {
    const char* text;
    int hour;
    int minute;
};

TEST(service_flag_schedule, times_read_their_suffix_in_either_case)
{
    // PM leaves 12 as it is and adds 12 to smaller hours: 5:30PM is 17:30. 24:00 must stay 24,
    // since as 0 it would put the end of 22:00-24:00 before its start. An empty part before the
    // colon is skipped, so :15 is hour 15, not minute 15.
    const time_case cases[] = {
        {"8", 8, 0},         {"8:05", 8, 5},     {"1P", 13, 0},      {"5:30PM", 17, 30}, {"5pm", 17, 0},
        {"5p", 17, 0},       {"12PM", 12, 0},    {"12:30AM", 0, 30}, {"12am", 0, 0},     {"11A", 11, 0},
        {"8AM", 8, 0},       {"", 0, 0},         {"xx", 0, 0},       {":15", 15, 0},     {"12:30Am", 0, 30},
        {"24:00", 24, 0},    {"7:5", 7, 5},
    };
    for (const time_case& c : cases) {
        schedule_time t = read_schedule_time(c.text);
        EXPECT_EQ(t.hour, c.hour) << c.text;
        EXPECT_EQ(t.minute, c.minute) << c.text;
    }
}

struct holiday_case {
    const char* date;
    const char* holidays;
    bool holiday;
};

TEST(service_flag_schedule, holidays_match_month_and_day_of_every_year)
{
    // Month comes first, so 1/5 is 5 January and does not match 1 May. The parts compare as
    // numbers, which makes 01/05 and 1/5 the same day, and an entry lacking either part matches no
    // date.
    const holiday_case cases[] = {
        {"2026 12 25 10:00:00 6", "12/25 1/1", true},
        {"2031 12 25 10:00:00 5", "12/25 1/1", true},
        {"2027 01 01 00:00:00 6", "12/25 1/1", true},
        {"2027 01 02 00:00:00 7", "12/25 1/1", false},
        {"2026 01 05 10:00:00 2", "01/05", true},
        {"2026 01 05 10:00:00 2", "1/5", true},
        {"2026 05 01 10:00:00 6", "1/5", false},
        {"2026 01 05 10:00:00 2", "", false},
        {"2026 01 05 10:00:00 2", "  3/3   1/5 ", true},
        {"2026 01 05 10:00:00 2", "1/", false},
        {"2026 01 05 10:00:00 2", "/5", false},
    };
    for (const holiday_case& c : cases)
        EXPECT_EQ(is_holiday(c.date, c.holidays), c.holiday) << c.date << " in " << c.holidays;
}

TEST(service_flag_schedule, the_weekday_picks_the_list_and_a_holiday_wins)
{
    const char* days[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (int weekday = 1; weekday <= 7; weekday++) {
        EXPECT_EQ(schedule_day_column(weekday), days[weekday - 1]);
        // The date stays 4 March for all seven weekdays, so only the last field can choose the
        // list; a weekday worked out from the date would fail six of the rounds.
        str date = str::format("2026 03 04 10:00:00 %d", weekday);
        // Only the list of the date's weekday holds 10:00.
        str lists[7];
        // Lists run from Sunday to Saturday: weekday 1 fills lists[0], weekday 7 lists[6].
        lists[weekday - 1] = "9:00-11:00";
        EXPECT_FALSE(is_outside_schedule(date, "", lists[0], lists[1], lists[2], lists[3], lists[4], lists[5],
                                         lists[6]))
            << weekday;
        // The same list held 10:00 just above, so only the holiday 3/4 can turn the result to
        // true.
        EXPECT_TRUE(is_outside_schedule(date, "3/4", lists[0], lists[1], lists[2], lists[3], lists[4], lists[5],
                                        lists[6]))
            << weekday;
        // The reverse check: every list but the day's own holds 10:00, so reading a wrong one
        // would give false.
        str others[7];
        for (int d = 0; d < 7; d++)
            others[d] = d == weekday - 1 ? "" : "9:00-11:00";
        EXPECT_TRUE(is_outside_schedule(date, "", others[0], others[1], others[2], others[3], others[4], others[5],
                                        others[6]))
            << weekday;
    }
    // Values just past both ends of 1 to 7, and a negative one, name no column. They count as
    // outside even though each list, 0:00 to 23:00, holds 10:00.
    for (int weekday : {0, 8, -1}) {
        EXPECT_EQ(schedule_day_column(weekday), "");
        EXPECT_TRUE(is_outside_schedule(str::format("2026 03 04 10:00:00 %d", weekday), "", "0-23", "0-23", "0-23",
                                        "0-23", "0-23", "0-23", "0-23"));
    }
}

}  // namespace service_flag_schedule_test
