// A queue's statistics in process over fixture `cdri` and `login` rows with
// a pinned clock (zone GMT): the end reason counters and completed calls,
// the averages and their divisors, the day of a record (the day it closed),
// the recent-day flag around 00:30, the stop of the walk at the first older
// record, the agents' rows with their login periods and the call rows.
#include <gtest/gtest.h>

#include "distribution/acd_statistics.h"
#include "db/column_names.h"
#include "tests/distribution/acd_fixture.h"

namespace acd_statistics_test {

// A call record of a queue: who answered (0: nobody), the end reason, the
// close time (day and clock of December 2026) and the four durations in ms.
struct record {
    int agent;
    const char* reason;
    int day, hour, minute, second;
    int ivr_ms, ring_ms, talk_ms, hold_ms;
};

// The helpers fill `cdri` and `login`, and `statistics` runs the builder and hands its variables
// back as plain strings. Rows stay in the tables between calls within a test, so a test that
// builds twice clears `cdri` first. A test that does not set the clock with `at` runs on 15
// December 2026. Reading a missing name with `v[...]` gives an empty string, so an expected ""
// accepts an absent variable as well as an empty one.
class acd_statistics : public acd_test {
protected:
    static void add_record(int queue, const record& r)
    {
        int row = cdri.new_row(false);
        cdri.set(row, column::u, str(queue, 0), false, false);
        cdri.set(row, column::e, str(r.agent, 0), false, false);
        // The angle brackets inside the quoted name are there to test escaping: the caller must
        // appear in the rows as `Ann &#60;1&#62; (1001)`.
        cdri.set(row, column::f, "\"Ann <1>\" <sip:1001@localhost>", false, false);
        cdri.set(row, column::t, "<sip:500@localhost>", false, false);
        // The seconds are widened to 64 bits before the multiplication, because the milliseconds
        // since 1970 do not fit in 32. The extra 250 ms keep the close time off a whole second.
        uint64_t closed = (uint64_t)utc_seconds(2026, 12, r.day, r.hour, r.minute, r.second) * 1000 + 250;
        cdri.set(row, column::s, walltime(closed).to_text(), false, false);
        cdri.set(row, column::di, str(r.ivr_ms, 0), false, false);
        cdri.set(row, column::dr, str(r.ring_ms, 0), false, false);
        cdri.set(row, column::dt, str(r.talk_ms, 0), false, false);
        cdri.set(row, column::dh, str(r.hold_ms, 0), false, false);
        cdri.set(row, column::r, r.reason, false, false);
    }

    // The records in the given order (oldest first), then the statistics.
    static std::map<std::string, std::string> statistics(std::initializer_list<record> records, bool recent_day,
                                                         bool call_rows)
    {
        for (const record& r : records)
            add_record(queue500, r);
        std::map<str, str> variables;
        build_acd_statistics(queue500, variables, recent_day, call_rows);
        std::map<std::string, std::string> out;
        for (const auto& v : variables)
            out[text_of(v.first)] = text_of(v.second);
        return out;
    }

    // Times are milliseconds since 1970, and 0 leaves the cell unset: no end is an agent still
    // logged in, no start is a logout without a login.
    static void login_row(int agent, int queue, uint64_t start_ms, uint64_t end_ms)
    {
        int row = login.new_row(false);
        login.set(row, column::e, str(agent, 0), false, false);
        login.set(row, column::g, str(queue, 0), false, false);
        if (start_ms != 0)
            login.set(row, column::s, walltime(start_ms).to_text(), false, false);
        if (end_ms != 0)
            login.set(row, column::n, walltime(end_ms).to_text(), false, false);
    }

    static uint64_t ms_at(int day, int hour, int minute)
    {
        return (uint64_t)utc_seconds(2026, 12, day, hour, minute, 0) * 1000;
    }

    // The text starts as "stale", so a result of "" proves that the function emptied it and did
    // not merely leave it alone.
    static std::string periods(int agent, int queue, int day)
    {
        str out = "stale";
        format_agent_login_periods(out, agent, queue, ms_at(day, 0, 0));
        return text_of(out);
    }
};

TEST_F(acd_statistics, end_reasons_count_and_the_walk_stops_at_the_first_older_record)
{
    clear_log();
    // The walk goes from the newest row back. It counts the three records of the 15th, then meets
    // the one of the 14th and stops, which gives three calls. Only the answered record counts as
    // completed, since hanging up (`hw`) and being redirected (`rr`) do not.
    auto v = statistics({{agent42, "", 14, 23, 0, 0, 1000, 1000, 1000, 0},
                         {agent42, "", 15, 7, 0, 0, 10000, 5000, 60000, 4000},
                         {0, "hw", 15, 7, 10, 0, 30000, 0, 0, 0},
                         {0, "rr", 15, 7, 20, 0, 20000, 25000, 0, 0}},
                        false, false);
    EXPECT_EQ(v["date"], "2026/12/15");
    EXPECT_EQ(v["total_calls"], "3");
    EXPECT_EQ(v["total_completed"], "1");
    EXPECT_EQ(v["hangup_waiting"], "1");
    EXPECT_EQ(v["redirect_ringing"], "1");
    EXPECT_EQ(v["redirect_waiting"], "0");
    EXPECT_EQ(v["hangup_ringing"], "0");
    EXPECT_EQ(v["user_interaction"], "0");
    EXPECT_EQ(v["reason_soap"], "0");
    // The unanswered calls spent 30 and 20 seconds in the same phase; were they added, this would
    // read 01:00.
    EXPECT_EQ(v["total_ivr"], "00:10") << "only answered calls add their times";
    EXPECT_EQ(v["total_talk"], "01:00");
    EXPECT_EQ(v["total_hold"], "00:04");
    // `count` is used because `v["calls"]` would itself create the entry. The variable is absent
    // when no call rows are asked for.
    EXPECT_EQ(v.count("calls"), 0u);
    // The log is drained before it is searched, so that the check does not depend on when the line
    // is written.
    log_writer_drain();
    EXPECT_EQ(levels_of("Ref day 14, day 15, total acd calls 3"), "5");
}

struct older_case {
    int year, month, day;
    const char* line;
};

// Fields are compared from the largest down. 30 November differs from 15 December in both month
// and day, yet the line names the month; 15 December 2025 differs only in the year. The older
// record is added first, so the walk counts the newer one and then stops at it.
TEST_F(acd_statistics, the_log_line_names_the_first_field_that_is_older)
{
    for (const older_case& c : {older_case{2026, 12, 14, "Ref day 14, day 15, total acd calls 1"},
                                older_case{2026, 11, 30, "Ref month 11, month 12, total acd calls 1"},
                                older_case{2025, 12, 15, "Ref year 2025, year 2026, total acd calls 1"}}) {
        cdri.clear();
        clear_log();
        // The older row has just a queue and a close time, which is all it takes to end the walk.
        // It is not counted itself, hence a total of one call.
        int row = cdri.new_row(false);
        cdri.set(row, column::u, str(queue500, 0), false, false);
        cdri.set(row, column::s, walltime((uint64_t)utc_seconds(c.year, c.month, c.day, 12, 0, 0) * 1000).to_text(), false,
                 false);
        auto v = statistics({{0, "hw", 15, 7, 0, 0, 0, 0, 0, 0}}, false, false);
        EXPECT_EQ(v["total_calls"], "1") << c.line;
        log_writer_drain();
        EXPECT_EQ(levels_of(c.line), "5") << c.line;
    }
}

// Waiting and ringing are divided by both answered calls: (20 + 10) / 2 = 15 and (8 + 4) / 2 = 6
// seconds. Talk and hold are divided only by the one call that had talk time, so they stay at 60
// and 6 instead of being halved. Both calls still count as completed.
TEST_F(acd_statistics, a_call_without_talk_counts_for_waiting_and_ringing_averages_only)
{
    auto v = statistics({{agent41, "", 15, 7, 0, 0, 20000, 8000, 60000, 6000},
                         {agent42, "", 15, 7, 10, 0, 10000, 4000, 0, 0}},
                        false, false);
    EXPECT_EQ(v["avg_ivr"], "00:15");
    EXPECT_EQ(v["avg_ring"], "00:06");
    EXPECT_EQ(v["avg_talk"], "01:00");
    EXPECT_EQ(v["avg_hold"], "00:06");
    EXPECT_EQ(v["total_completed"], "2");
}

// All three records have no agent and still count as completed, because their reasons are not
// among the hangups and redirects. Only "soap" has a counter of its own here. With no answered
// call there is nothing to sum or divide, and the times are empty text, not 00:00.
TEST_F(acd_statistics, soap_completes_and_empty_or_unknown_reasons_count_nowhere_else)
{
    auto v = statistics({{0, "soap", 15, 7, 0, 0, 1000, 0, 0, 0},
                         {0, "", 15, 7, 1, 0, 1000, 0, 0, 0},
                         {0, "xx", 15, 7, 2, 0, 1000, 0, 0, 0}},
                        false, false);
    EXPECT_EQ(v["reason_soap"], "1");
    EXPECT_EQ(v["total_calls"], "3");
    EXPECT_EQ(v["total_completed"], "3");
    for (const char* counter : {"redirect_waiting", "redirect_ringing", "hangup_waiting", "hangup_ringing",
                                "user_interaction"})
        EXPECT_EQ(v[counter], "0") << counter;
    EXPECT_EQ(v["total_ivr"], "") << "no answered call";
    EXPECT_EQ(v["avg_ivr"], "");
}

TEST_F(acd_statistics, a_record_belongs_to_the_day_it_closed)
{
    at(15, 10, 0);
    auto v = statistics({{agent42, "", 14, 23, 59, 30, 0, 0, 60000, 0},
                         {agent42, "", 15, 0, 0, 30, 0, 0, 60000, 0}},
                        false, true);
    EXPECT_EQ(v["total_calls"], "1") << "closed 00:00:30 after a minute of talk: today; 23:59:30: yesterday";
    // The time cell shows the close time, 00:00, although the minute of talk began the day before.
    // Durations of zero give empty cells, so only the talk time is filled in. The caller's name
    // must be escaped.
    EXPECT_EQ(v["calls"],
              "<tr><td>Ann &#60;1&#62; (1001)</td><td>500</td><td>00:00</td><td>42</td><td></td><td></td>"
              "<td>01:00</td><td></td></tr>\r\n");
}

struct recent_case {
    int hour, minute;
    const char* date;
    const char* total_calls;
};

// At 00:20 on the 16th, half an hour earlier is 23:50 on the 15th, so the two records of the 15th
// count. The newer one of 00:10 is passed over without ending the walk. At 00:40 the reference is
// 00:10 on the 16th and only that day's record counts.
TEST_F(acd_statistics, the_recent_day_is_the_day_of_half_an_hour_ago)
{
    for (const recent_case& c : {recent_case{0, 20, "2026/12/15", "2"}, recent_case{0, 40, "2026/12/16", "1"}}) {
        cdri.clear();
        at(16, c.hour, c.minute);
        auto v = statistics({{0, "hw", 15, 9, 0, 0, 1000, 0, 0, 0},
                             {0, "hw", 15, 23, 0, 0, 1000, 0, 0, 0},
                             {0, "hw", 16, 0, 10, 0, 1000, 0, 0, 0}},
                            true, true);
        EXPECT_EQ(v["date"], c.date) << c.minute;
        EXPECT_EQ(v["total_calls"], c.total_calls) << c.minute;
        // With the recent-day flag set, the cells of a call row carry a class; the rows built
        // without the flag have plain cells.
        EXPECT_NE(v["calls"].find("<td class=\"cText\">Ann &#60;1&#62; (1001)</td>"), std::string::npos) << c.minute;
    }
}

// The clock stands at 16:00, which closes the open period for the sums: 08:00-12:00 and
// 13:00-16:00 make 7 hours worked, within a span of 8 hours from 08:00 to 16:00. The period that
// began at 23:30 the day before adds nothing, not even its hour after midnight. The row of the
// other queue is reported only for that queue.
TEST_F(acd_statistics, login_periods_of_the_day_with_worked_time_and_span)
{
    at(15, 16, 0);
    login_row(agent41, queue500, ms_at(14, 22, 0), ms_at(14, 23, 0));
    login_row(agent41, queue500, ms_at(14, 23, 30), ms_at(15, 1, 0));
    login_row(agent41, queue500, ms_at(15, 8, 0), ms_at(15, 12, 0));
    login_row(agent41, queue500, ms_at(15, 13, 0), 0);
    login_row(agent41, queue501, ms_at(15, 9, 0), ms_at(15, 10, 0));
    EXPECT_EQ(periods(agent41, queue500, 15), "08:00-12:00 13:00- (07:00 / 08:00)")
        << "periods begun the day before are not shown";
    EXPECT_EQ(periods(agent41, queue501, 15), "09:00-10:00 (01:00 / 01:00)");
    // A missing start counts as the beginning of the day, so a logout at 09:30 gives nine and a
    // half hours.
    login_row(agent42, queue500, 0, ms_at(15, 9, 30));
    EXPECT_EQ(periods(agent42, queue500, 15), "00:00-09:30 (09:30 / 09:30)") << "a logout without login";
    EXPECT_EQ(periods(agent40, queue500, 15), "");
}

TEST_F(acd_statistics, agent_rows_in_name_order_with_escaped_names)
{
    at(15, 16, 0);
    // Rows come from the agents of both lists and from whoever answered a call: 51 is in neither
    // list but took one. The name "nobody" is no account and gets no row.
    acds.set(queue500, column::all_agents, "42 nobody 41", false, false);
    acds.set(queue500, column::escagents, "40", false, false);
    extensions.set(agent41, column::display_name, "Al & <b>", false, false);
    login_row(agent41, queue500, ms_at(15, 8, 0), ms_at(15, 12, 0));
    auto v = statistics({{agent42, "", 15, 9, 0, 0, 0, 0, 120000, 30000},
                         {agent42, "", 15, 10, 0, 0, 0, 0, 60000, 0},
                         {agent51, "", 15, 11, 0, 0, 0, 0, 30000, 0}},
                        false, false);
    const std::string c = "<td class=\"cText\">";
    // Agent 42 talked 120 + 60 seconds, in total 03:00 and on average 01:30. Its 30 seconds of
    // hold are divided by both calls, giving 00:15, although only one of them was held. An agent
    // without calls shows a count of 0 and empty times, and one without a display name shows the
    // number twice.
    EXPECT_EQ(v["agents"], "<tr>" + c + "40</td>" + c + "40</td>" + c + "</td>" + c + "0</td>" + c + "</td>" + c +
                               "</td>" + c + "</td>" + c + "</td></tr>\r\n" + "<tr>" + c + "41</td>" + c +
                               "Al &#38; &#60;b&#62;</td>" + c + "08:00-12:00 (04:00 / 04:00)</td>" + c + "0</td>" +
                               c + "</td>" + c + "</td>" + c + "</td>" + c + "</td></tr>\r\n" + "<tr>" + c +
                               "42</td>" + c + "42</td>" + c + "</td>" + c + "2</td>" + c + "03:00</td>" + c +
                               "00:30</td>" + c + "01:30</td>" + c + "00:15</td></tr>\r\n" + "<tr>" + c + "51</td>" +
                               c + "51</td>" + c + "</td>" + c + "1</td>" + c + "00:30</td>" + c + "</td>" + c +
                               "00:30</td>" + c + "</td></tr>\r\n");
}

}  // namespace acd_statistics_test
