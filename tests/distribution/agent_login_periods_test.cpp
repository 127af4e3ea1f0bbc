// Login periods of agents in process with a pinned wall clock: a day of
// logins and logouts, the next day's clean-up (an end exactly at the day
// start counts as not later), an open period stopping the clean-up, the
// rows a logout writes with nothing open, the stamp's form, and
// do-not-disturb recording periods in every queue of the domain.
#include <gtest/gtest.h>

#include "accounts/extension_fields.h"
#include "db/column_names.h"
#include "distribution/acd_agents.h"
#include "distribution/agent_login_periods.h"
#include "tests/distribution/acd_fixture.h"

namespace agent_login_periods_test {

class agent_login_periods : public acd_test {
protected:
    // A row written by hand, times as hours of day 15 ("" for none).
    static int period(int agent, int queue, const char* start, const char* end)
    {
        int row = login.new_row(false);
        login.set(row, column::e, str(agent, 0), false, false);
        login.set(row, column::g, str(queue, 0), false, false);
        login.set(row, column::s, start, false, false);
        login.set(row, column::n, end, false, false);
        return row;
    }
    static std::string stamp(int day, int hour, int minute)
    {
        return std::to_string(utc_seconds(2026, 12, day, hour, minute, 0)) + ".0";
    }
};

TEST_F(agent_login_periods, a_day_of_logins_and_the_next_days_clean_up)
{
    set_queue(queue500, column::agents, "40");
    at(15, 9, 0);
    ASSERT_TRUE(acd_agent_login(agent41, queue500));
    at(15, 12, 0);
    ASSERT_TRUE(acd_agent_logout(agent41, queue500));
    at(15, 13, 0);
    ASSERT_TRUE(acd_agent_login(agent41, queue500));
    at(15, 17, 0);
    ASSERT_TRUE(acd_agent_logout(agent41, queue500));
    EXPECT_EQ(login_rows(), "1 20 09:00 12:00 logout\n1 20 13:00 17:00 logout\n");
    // Another pair's rows are not the pair's to clean.
    record_agent_login(agent42, queue500, "", "login");
    at(16, 8, 30);
    ASSERT_TRUE(acd_agent_login(agent41, queue500));
    EXPECT_EQ(login_rows(), "2 20 17:00 - \n1 20 08:30 - \n");
}

TEST_F(agent_login_periods, an_end_at_the_day_start_counts_as_before_it)
{
    struct end_case {
        int day, hour, minute;
        bool kept;
    } cases[] = {
        {16, 0, 0, false},
        {15, 23, 59, false},
        {16, 0, 1, true},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(stamp(c.day, c.hour, c.minute));
        login.clear();
        period(agent41, queue500, stamp(15, 9, 0).c_str(), stamp(c.day, c.hour, c.minute).c_str());
        at(16, 10, 0);
        record_agent_login(agent41, queue500, "", "login");
        EXPECT_EQ(login.row_count(), c.kept ? 2 : 1);
    }
    // The day starts at 15:00 UTC the day before in Asia/Tokyo.
    domains.set(1, column::tz, "Asia/Tokyo", false, false);
    struct zone_case {
        int hour, minute;
        bool kept;
    } zone_cases[] = {{15, 0, false}, {14, 59, false}, {15, 1, true}};
    for (const zone_case& c : zone_cases) {
        SCOPED_TRACE("Asia/Tokyo " + stamp(15, c.hour, c.minute));
        login.clear();
        period(agent41, queue500, stamp(15, 9, 0).c_str(), stamp(15, c.hour, c.minute).c_str());
        at(16, 10, 0);
        record_agent_login(agent41, queue500, "", "login");
        EXPECT_EQ(login.row_count(), c.kept ? 2 : 1);
    }
    // The stamp: seconds, a point, the milliseconds not padded.
    login.clear();
    walltime_pin((uint64_t)utc_seconds(2026, 12, 16, 10, 0, 0) * 1000 + 5);
    record_agent_login(agent41, queue500, "", "login");
    EXPECT_EQ(cell(login, login.first_row_id(), "s"), std::to_string(utc_seconds(2026, 12, 16, 10, 0, 0)) + ".5");
}

TEST_F(agent_login_periods, an_open_period_stops_the_clean_up)
{
    period(agent41, queue500, stamp(14, 9, 0).c_str(), stamp(14, 10, 0).c_str());
    period(agent41, queue500, stamp(14, 11, 0).c_str(), "");
    period(agent41, queue500, stamp(14, 12, 0).c_str(), stamp(14, 13, 0).c_str());
    at(15, 9, 0);
    record_agent_login(agent41, queue500, "", "login");
    EXPECT_EQ(login_rows(), "1 20 11:00 - \n1 20 12:00 13:00 \n1 20 09:00 - \n");
}

TEST_F(agent_login_periods, a_logout_with_nothing_open)
{
    // No row: a closed one with an empty start.
    at(15, 9, 0);
    record_agent_login(agent41, queue500, "logout", "logout");
    EXPECT_EQ(login_rows(), "1 20 - 09:00 logout\n");
    // The newest closed: nothing written.
    at(15, 10, 0);
    record_agent_login(agent41, queue500, "dnd", "logout");
    EXPECT_EQ(login_rows(), "1 20 - 09:00 logout\n");
}

TEST_F(agent_login_periods, do_not_disturb_closes_and_opens_periods_in_every_queue)
{
    set_queue(queue500, column::agents, "40");
    at(15, 9, 0);
    ASSERT_TRUE(acd_agent_login(agent41, queue500));
    at(15, 10, 0);
    set_extension_field(agent41, column::dnd, "true");
    EXPECT_EQ(login_rows(), "1 20 09:00 10:00 dnd\n1 21 - 10:00 dnd\n");
    at(15, 11, 0);
    set_extension_field(agent41, column::dnd, "false");
    EXPECT_EQ(login_rows(), "1 20 09:00 10:00 dnd\n1 21 - 10:00 dnd\n1 20 11:00 - \n1 21 11:00 - \n");
    EXPECT_EQ(agents(queue500), "41 40");
    EXPECT_EQ(agents(queue501), "");
}

}  // namespace agent_login_periods_test
