// The wake-up and callback schedule with a pinned clock: when a time of day
// falls due (the current minute at once, a past one the next day, the zone
// of the extension), the `wakeup` column keeping one entry per extension, the
// rebuild at start-up, and the keep-alive job starting one due entry a run,
// the first added first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/time.h"
#include "starcodes/caller_script.h"
#include "starcodes/scheduled_calls.h"
#include "tests/accounts/timezone_fixture.h"
#include "tests/ivr/ivr_fixture.h"

namespace scheduled_calls_test {

// 2026-12-13 00:00:00 UTC, the day of the call model fixture's clock.
const uint64_t day_ms = 1797120000000ull;
const uint64_t minute_ms = 60000;

// Hours above 23 run into the following day: clock_at(30, 0, 20) is 06:00:20 of the next day. The
// tests use this for times that have already passed today.
uint64_t clock_at(int hour, int minute, int second)
{
    return day_ms + (uint64_t)hour * 3600000 + (uint64_t)minute * minute_ms + (uint64_t)second * 1000;
}

// Due times are handed around as text; converting them back lets the tests compare plain
// milliseconds.
uint64_t due_of(const str& text)
{
    walltime t;
    t.from_text(text);
    return t.ms;
}

// The schedule and its hooks are globals, so they are set up before a test and emptied after it;
// otherwise entries would leak into the next test of the same process.
class scheduled_calls_fixture : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        timezone_fixture::load_builtin_zones();
        // Installs the real functions behind the hooks, so that writing the `wakeup` column
        // reaches the schedule.
        scheduled_call_calls = scheduled_call_entries();
        caller_script = caller_script_entries();
        scheduled_calls.clear();
    }
    void TearDown() override
    {
        scheduled_calls.clear();
        scheduled_call_calls = scheduled_call_hooks{};
        ivr_test::TearDown();
    }

    // The entries as "account purpose due-ms" in due order.
    static std::vector<std::string> entries()
    {
        std::vector<std::string> out;
        // The container is keyed by due time, so iterating gives due order; entries with equal
        // times stay side by side in the order they were added.
        for (const auto& e : scheduled_calls)
            out.push_back(std::to_string(e.second.account) + " " + text_of(e.second.purpose) + " " +
                          std::to_string(e.first));
        return out;
    }
};

TEST_F(scheduled_calls_fixture, times_of_day_read_with_one_or_two_digits_a_side)
{
    struct time_case {
        const char* text;
        int hour;
        int minute;
    };
    // One or two digits a side and surrounding spaces are accepted. Anything else reads as 0:00
    // and is not clamped: "24:00" and "7:60" are out of range, "123:4" has too many digits, "730"
    // has no colon.
    const time_case cases[] = {{"7:5", 7, 5},   {"8:3", 8, 3},   {"07:05", 7, 5}, {"23:59", 23, 59},
                               {" 6:30 ", 6, 30}, {"123:4", 0, 0}, {"7:", 0, 0},    {"24:00", 0, 0},
                               {"7:60", 0, 0},  {"a:b", 0, 0},   {"730", 0, 0},   {"", 0, 0}};
    for (const time_case& c : cases) {
        // Starting at -1 shows that both values are written for malformed text too.
        int hour = -1, minute = -1;
        read_time_of_day(c.text, hour, minute);
        EXPECT_EQ(hour, c.hour) << c.text;
        EXPECT_EQ(minute, c.minute) << c.text;
    }
}

TEST_F(scheduled_calls_fixture, the_current_minute_is_due_at_once_a_past_one_the_next_day)
{
    struct due_case {
        const char* time;
        const char* zone;
        uint64_t due;
    };
    // The 20 seconds are deliberate: a due time keeps the seconds of the current clock, so "7:00"
    // falls due at 7:00:20 and "6:30" exactly now.
    uint64_t now = clock_at(6, 30, 20);
    const due_case cases[] = {
        {"6:30", "", now},
        {"6:29", "", clock_at(6, 29, 20) + 1440 * minute_ms},
        {"7:00", "", clock_at(7, 0, 20)},
        {"nonsense", "", clock_at(24, 0, 20)},   // the next midnight
        {"15:31", "Asia/Tokyo", now + minute_ms}, // 06:30 UTC is 15:30 there
        {"15:30", "Asia/Tokyo", now},
    };
    walltime_pin(now);
    for (const due_case& c : cases)
        EXPECT_EQ(due_of(wakeup_due_time(c.time, c.zone)), c.due) << c.time << " " << c.zone;
}

TEST_F(scheduled_calls_fixture, the_wakeup_column_keeps_one_entry_per_extension)
{
    walltime_pin(clock_at(6, 30, 20));
    set_extension_field(11, column::wakeup, "7:00");
    EXPECT_EQ(entries(), (std::vector<std::string>{"11 wakeup " + std::to_string(clock_at(7, 0, 20))}));
    set_extension_field(11, column::wakeup, "8:00");
    EXPECT_EQ(entries(), (std::vector<std::string>{"11 wakeup " + std::to_string(clock_at(8, 0, 20))}));
    // 6:00 has passed at 6:30:20, so the entry lands on the next day, hour 30 of the pinned one.
    set_extension_field(13, column::wakeup, "6:00");
    set_extension_field(11, column::wakeup, "");
    EXPECT_EQ(entries(), (std::vector<std::string>{"13 wakeup " + std::to_string(clock_at(30, 0, 20))}));
    // Removal matches account and purpose together; 13 has a wake-up but no callback, so nothing
    // goes.
    remove_scheduled_call(13, "callback");
    EXPECT_EQ(entries().size(), 1u) << "another purpose stays";
}

TEST_F(scheduled_calls_fixture, start_up_rebuilds_the_wakeups_from_the_table_and_drops_the_rest)
{
    walltime_pin(clock_at(6, 30, 0));
    // Due ten seconds from now and still pending; the rebuild has to discard it, since the table
    // holds wake-ups alone.
    add_scheduled_call(walltime(clock_at(6, 30, 10)).to_text(), 13, "callback", "0401234", "20");
    set_row(extensions, 1, {{"wakeup", "7:15"}});
    // In Tokyo it is 15:30, so 6:45 is next reached the following morning there, which is 21:45
    // UTC of the pinned day.
    set_row(extensions, 2, {{"wakeup", "6:45"}, {"tz", "Asia/Tokyo"}});
    set_row(extensions, 3, {{"wakeup", ""}});
    schedule_wakeup_calls();
    EXPECT_EQ(entries(), (std::vector<std::string>{"11 wakeup " + std::to_string(clock_at(7, 15, 0)),
                                                   "13 wakeup " + std::to_string(clock_at(21, 45, 0))}));
    // Equal times keep the accounts' row order.
    set_row(extensions, 1, {{"wakeup", "7:00"}});
    set_row(extensions, 2, {{"wakeup", "7:00"}, {"tz", ""}});
    // A second rebuild replaces the entries of the first; appending would leave four.
    schedule_wakeup_calls();
    EXPECT_EQ(entries(), (std::vector<std::string>{"11 wakeup " + std::to_string(clock_at(7, 0, 0)),
                                                   "13 wakeup " + std::to_string(clock_at(7, 0, 0))}));
}

TEST_F(scheduled_calls_fixture, one_due_entry_starts_a_run_the_first_added_first)
{
    walltime_pin(clock_at(6, 59, 30));
    // 13 is written before 11 although its row comes later, so the order seen below is that of
    // adding, not of the table.
    set_extension_field(13, column::wakeup, "7:00");
    set_extension_field(11, column::wakeup, "7:00");
    run_scheduled_calls();
    EXPECT_EQ(count_lines("Wakeup call for"), 0) << "not due yet";
    // Set at 6:59:30, both entries are due at 7:00:30. The clock stands exactly there, which shows
    // that an entry is due at its own time and not just after it.
    walltime_pin(clock_at(7, 0, 30));
    run_scheduled_calls();
    EXPECT_EQ(count_lines("Wakeup call for 200@example.org"), 1);
    EXPECT_EQ(count_lines("Wakeup call for 123@example.org"), 0);
    // Starting the call clears the column, so a rebuild at start-up would not schedule it again;
    // 11 still waits and keeps its time.
    EXPECT_EQ(text_of(get_extension_field(13, column::wakeup)), "") << "the time is consumed";
    EXPECT_EQ(text_of(get_extension_field(11, column::wakeup)), "7:00");
    walltime_pin(clock_at(7, 0, 45));
    run_scheduled_calls();
    EXPECT_EQ(count_lines("Wakeup call for 123@example.org"), 1);
    EXPECT_TRUE(scheduled_calls.empty());
}

TEST_F(scheduled_calls_fixture, a_due_callback_calls_the_number_and_other_purposes_are_dropped)
{
    walltime_pin(clock_at(12, 0, 0));
    // Due a minute earlier than the callback, so it is taken first. Its purpose starts no call,
    // yet it uses up the whole run, and the callback has to wait for the next one.
    add_scheduled_call(walltime(clock_at(11, 59, 0)).to_text(), 13, "page", "", "");
    add_scheduled_call(walltime(clock_at(12, 0, 0)).to_text(), 13, "callback", "123", "16");
    run_scheduled_calls();
    EXPECT_EQ(count_lines("Callback call for"), 0);
    EXPECT_EQ(scheduled_calls.size(), 1u);
    run_scheduled_calls();
    EXPECT_EQ(count_lines("Callback call for 200@example.org to 123"), 1);
    EXPECT_TRUE(scheduled_calls.empty());
}

}  // namespace scheduled_calls_test
