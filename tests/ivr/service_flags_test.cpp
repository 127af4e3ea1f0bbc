// The state of service flags and the 15-second job with a pinned clock: a
// clock flag follows its hours in its domain's zone (a row without an account
// in the system's), a manual flag gives its stored state, another account
// "false" with a log line; the job writes `last` and `state` only when the
// schedule result changes, returns the seconds to the next multiple of 15
// and removes access-list entries older than blacklist_expires.
#include <string>

#include "accounts/timezones.h"
#include "accounts/timezones_builtin.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/service_flags.h"
#include "ivr_fixture.h"
#include "net/access_list.h"
#include "net/ip_adr.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/utc_time.h"

namespace service_flags_test {

// Berlin is UTC+1 in December: local 8:00 on Tuesday 2026-12-15 is 07:00 UTC.
static uint64_t berlin_ms(int hour, int minute, int second)
{
    return (uint64_t)utc_seconds(2026, 12, 15, hour - 1, minute, second) * 1000;
}

class service_flags : public ivr_test {
protected:
    void SetUp() override
    {
        ivr_test::SetUp();
        read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length));
        set_setting_raw(setting_timezone, "GMT");
        domains.set(1, column::tz, "Europe/Berlin", false, false);
        srvflags.set(1, column::mode, "clock", false, false);
        for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
            srvflags.set(1, day, "8:00-12:00 13:00-17:00", false, false);
        access_list_reset();
    }
    void TearDown() override
    {
        access_list_reset();
        set_setting_raw(setting_blacklist_expires, "3600");
        ivr_test::TearDown();
    }

    static std::string flag_state(int account)
    {
        return std::string(get_service_flag_state(account).c_str());
    }
    static std::string cell(table& t, int row, const char* column)
    {
        return std::string(t.get(row, column).c_str());
    }
};

struct clock_case {
    int hour, minute, second;
    const char* state;
};

TEST_F(service_flags, a_clock_flag_follows_its_hours_in_its_domains_zone)
{
    const clock_case cases[] = {
        {7, 59, 59, "true"}, {8, 0, 0, "false"},  {11, 59, 59, "false"}, {12, 0, 0, "true"},
        {12, 59, 0, "true"}, {13, 0, 0, "false"}, {16, 59, 59, "false"}, {17, 0, 0, "true"},
    };
    for (const clock_case& c : cases) {
        walltime_pin(berlin_ms(c.hour, c.minute, c.second));
        EXPECT_EQ(flag_state(15), c.state) << c.hour << ":" << c.minute << ":" << c.second;
    }
    // The stored state is not read in clock mode.
    srvflags.set(1, column::state, "true", false, false);
    walltime_pin(berlin_ms(9, 0, 0));
    EXPECT_EQ(flag_state(15), "false");
    // A holiday is on all day, whatever the hours; 12/15 spelled either way.
    for (const char* holidays : {"12/15", "1/1 12/15", "12/015"}) {
        srvflags.set(1, column::holiday, holidays, false, false);
        EXPECT_EQ(flag_state(15), "true") << holidays;
    }
    srvflags.set(1, column::holiday, "12/16 15/12", false, false);
    EXPECT_EQ(flag_state(15), "false");
    // An empty day column: on the whole day (2026-12-15 is a Tuesday).
    srvflags.set(1, column::tue, "", false, false);
    EXPECT_EQ(flag_state(15), "true");
}

TEST_F(service_flags, manual_flags_give_their_stored_state_and_other_accounts_false)
{
    for (const char* mode : {"", "Clock", "manual", "clock "}) {
        srvflags.set(1, column::mode, mode, false, false);
        for (const char* stored : {"", "true", "false", "yes"}) {
            srvflags.set(1, column::state, stored, false, false);
            EXPECT_EQ(flag_state(15), stored) << "mode '" << mode << "'";
        }
    }
    set_log_level(9);
    forget_log("other accounts");
    EXPECT_EQ(flag_state(11), "false");
    EXPECT_EQ(flag_state(16), "false");
    EXPECT_EQ(count_lines("Account 123@example.org is not a service flag"), 1);
    EXPECT_EQ(count_lines("Account 700@example.org is not a service flag"), 1);
}

TEST_F(service_flags, the_job_returns_the_seconds_to_the_next_multiple_of_15)
{
    const uint32_t base = utc_seconds(2026, 12, 15, 10, 0, 0);   // a multiple of 15
    const struct {
        uint32_t past;
        int ms;
        int expected;
    } cases[] = {{0, 0, 15}, {7, 0, 8}, {7, 999, 8}, {14, 999, 1}, {15, 0, 15}, {29, 0, 1}};
    for (const auto& c : cases) {
        walltime_pin((uint64_t)(base + c.past) * 1000 + c.ms);
        EXPECT_EQ(update_service_flags(), c.expected) << c.past;
    }
}

TEST_F(service_flags, the_job_writes_state_and_last_only_when_the_schedule_result_changes)
{
    // Row 2: a clock flag no account names, read in the system zone (GMT).
    srvflags.set(2, column::mode, "clock", false, false);
    srvflags.set(2, column::tue, "7:00-8:00", false, false);
    // Row 3: a manual flag the job leaves alone.
    srvflags.set(3, column::state, "odd", false, false);

    // Each step: the local time of the run, row 1's `state` set by hand
    // before it (null: left), and the cells after it.
    const struct {
        const char* what;
        int hour, minute;
        const char* hand_state;
        const char* last1;
        const char* state1;
        const char* last2;
        const char* state2;
    } steps[] = {
        {"first run, both on", 7, 59, nullptr, "true", "true", "true", "true"},
        {"a hand change stays while the result equals last", 7, 59, "false", "true", "false", "true", "true"},
        // 08:00 Berlin is 07:00 GMT: both rows turn off; row 1's state already is.
        {"the edge", 8, 0, nullptr, "false", "false", "false", "false"},
        // Row 2's hours end at 08:00 GMT, 09:00 here.
        {"a hand change between edges", 11, 0, "true", "false", "true", "true", "true"},
        {"the next edge equals the hand state", 12, 0, nullptr, "true", "true", "true", "true"},
        {"the edge after overrides it", 13, 0, "true", "false", "false", "true", "true"},
    };
    for (const auto& step : steps) {
        if (step.hand_state)
            srvflags.set(1, column::state, step.hand_state, false, false);
        walltime_pin(berlin_ms(step.hour, step.minute, 0));
        update_service_flags();
        EXPECT_EQ(cell(srvflags, 1, "last"), step.last1) << step.what;
        EXPECT_EQ(cell(srvflags, 1, "state"), step.state1) << step.what;
        EXPECT_EQ(cell(srvflags, 2, "last"), step.last2) << step.what;
        EXPECT_EQ(cell(srvflags, 2, "state"), step.state2) << step.what;
        EXPECT_EQ(cell(srvflags, 3, "last"), "") << step.what;
        EXPECT_EQ(cell(srvflags, 3, "state"), "odd") << step.what;
    }
}

TEST_F(service_flags, the_job_removes_access_list_entries_older_than_the_limit)
{
    set_setting_raw(setting_blacklist_expires, "5");
    const uint64_t now = (uint64_t)utc_seconds(2026, 12, 15, 10, 0, 0) * 1000;
    walltime_pin(now);
    const struct {
        const char* adr;
        const char* expires;   // empty: permanent
        bool stays;
    } rows[] = {
        {"127.0.0.9", "", true},
        {"127.0.0.10", "6", false},     // seconds back
        {"127.0.0.11", "5", true},      // exactly the limit
        {"127.0.0.12", "5.9", true},    // 5 whole seconds
        {"127.0.0.13", "-30", true},    // in the future
        {"127.0.0.14", "100", false},
    };
    int row = 0;
    for (const auto& r : rows) {
        row++;
        accesslist.set(row, column::adr, r.adr, false, false);
        accesslist.set(row, column::mask, "32", false, false);
        accesslist.set(row, column::type, "false", false, false);
        if (*r.expires) {
            walltime stamp(now - (int64_t)(std::stod(r.expires) * 1000));
            accesslist.set(row, column::expires, stamp.to_text(), false, false);
        }
        access_list_set(string_to_ip(r.adr), 32, 0);
    }
    update_service_flags();
    row = 0;
    for (const auto& r : rows) {
        row++;
        EXPECT_EQ(accesslist.has_row(row), r.stays) << r.adr;
        EXPECT_EQ(access_list_allows(string_to_ip(r.adr)), r.stays ? 0 : 1) << r.adr;
    }
}

}  // namespace service_flags_test
