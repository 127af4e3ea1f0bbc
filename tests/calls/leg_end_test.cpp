// The core reports a leg gone: end_leg writes and tells what the leg leaves
// behind (call row, listeners, CO line, extension availability), deletes it,
// and the last leg removes its call, counted as answered or not.
#include <gtest/gtest.h>

#include "accounts/account_fields.h"
#include "calls/call_ending.h"
#include "calls/call_record_hooks.h"
#include "calls/call_segments.h"
#include "call_ending_fixture.h"
#include "db/column_names.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "tests/common/call_recorder.h"

namespace leg_end_test {

// Each test builds a call and its legs as table rows, passes one leg at a time to end_leg, and
// then reads back rows, counters or recorded call names. Cases in one loop share the tables, the
// global counters and the recorder. They therefore make fresh rows, compare counter differences
// and empty the recorder before the step under test. Clocks are pinned wherever a written time is
// checked.
class leg_end : public call_ending_test {};

// The record writer sits above the call model: in its hook this logs where
// the recording tables log, so its place among their calls shows.
void note_leg_record(int, int)
{
    record_call("write_leg_cdr");
}

// The two numbers are the expected increases of the global counters for one call, not their
// totals.
struct counter_case {
    const char* state;
    uint64_t unanswered;
    uint64_t answered;
};

TEST_F(leg_end, the_last_leg_removes_its_call_counted_by_its_state)
{
    // Only "idle" and "alerting" count as unanswered. A call with an empty state counts as
    // answered, just like "connected".
    const counter_case cases[] = {
        {"idle", 1, 0}, {"alerting", 1, 0}, {"connected", 0, 1}, {"", 0, 1},
    };
    for (const counter_case& c : cases) {
        int call = make_call("caller", c.state);
        int first = add_leg(call, "31");
        int second = add_leg(call, "32");
        // The counters keep running from case to case, so their values before the first end are
        // saved and subtracted later.
        uint64_t unanswered = ended_calls_unanswered;
        uint64_t answered = ended_calls_answered;
        end_leg(call, first, "report-1");
        EXPECT_TRUE(cobjs.has_row(call)) << c.state;
        EXPECT_FALSE(legs.has_row(first)) << c.state;
        EXPECT_EQ(ended_calls_unanswered - unanswered, 0u) << c.state;
        end_leg(call, second, str());
        EXPECT_FALSE(cobjs.has_row(call)) << c.state;
        EXPECT_EQ(ended_calls_unanswered - unanswered, c.unanswered) << c.state;
        EXPECT_EQ(ended_calls_answered - answered, c.answered) << c.state;
        // Both the leg and its call are gone by now. Ending the leg again and removing the call
        // directly must leave the sum of both counters exactly one above the saved values.
        end_leg(call, second, str());
        remove_call(call);
        EXPECT_EQ(ended_calls_unanswered + ended_calls_answered - unanswered - answered, 1u)
            << c.state << ": an end reported again counts nothing";
    }
}

TEST_F(leg_end, an_open_segment_writes_one_call_row_for_the_first_leg_that_ends)
{
    walltime_pin(1700000000000);
    int call = make_call("caller", "connected");
    int first = add_leg(call, "41");
    int second = add_leg(call, "42");
    // The segment opens while the clock stands at 1700000000000 and closes at 1700000005000, so
    // the dt cell must read 5000, in milliseconds.
    set_call_segment(call, segment_talking);
    walltime_pin(1700000005000);
    end_leg(call, first, str());
    EXPECT_EQ(cdri.row_count(), 1);
    EXPECT_EQ(text_of(cdri.get(cdri.first_row_id(), column::dt)), "5000");
    end_leg(call, second, str());
    EXPECT_EQ(cdri.row_count(), 1) << "the segment was closed by the first end";
    EXPECT_EQ(legs.row_count(), 0);
    EXPECT_EQ(cobjs.row_count(), 0);
}

struct avail_case {
    const char* why;
    bool answered;
    bool other_leg_of_extension;
    bool sets_avail;
};

// A leg belongs to an extension through the row id in its ext cell, and a filled connect cell
// marks it as answered. Each case makes its own extension, so avail starts empty and stays empty
// unless end_leg writes it.
TEST_F(leg_end, only_an_answered_last_leg_makes_the_extension_available)
{
    const avail_case cases[] = {
        {"an unanswered leg leaves avail", false, false, false},
        {"an answered leg with another leg of the extension leaves avail", true, true, false},
        {"the last answered leg sets avail to the monotonic time", true, false, true},
    };
    rtimestamp_pin(0x1122334455667788LL);
    for (const avail_case& c : cases) {
        int extension = make_extension();
        str ext = str::format("%d", extension);
        int call = make_call("caller", "connected");
        int leg = add_leg(call, "51");
        legs.set(leg, column::ext, ext, false, false);
        if (c.answered)
            legs.set(leg, column::connect, "1700000000.5", false, false);
        int other = 0;
        if (c.other_leg_of_extension) {
            // The second leg sits in a different call, so the search for other legs of the
            // extension has to look beyond the call that is ending.
            other = add_leg(make_call("caller", "connected"), "52");
            legs.set(other, column::ext, ext, false, false);
        }
        end_leg(call, leg, str());
        EXPECT_EQ(text_of(get_extension_field(extension, column::avail)),
                  c.sets_avail ? text_of(u64_to_hex(0x1122334455667788ULL)) : "")
            << c.why;
        if (other)
            legs.delete_row(other);
    }
}

struct listener_case {
    const char* why;
    const char* console_disabled;
    std::vector<std::string> called;
};

TEST_F(leg_end, an_extension_leg_with_a_tapi_binding_tells_its_listeners_in_order)
{
    const listener_case cases[] = {
        {"with the web console",
         "false",
         {"write_leg_cdr", "csta_notify_leg_state", "build_console_call_update", "post_state_change",
          "tapi_notify_call_state"}},
        {"without the web console", "true", {"write_leg_cdr", "csta_notify_leg_state", "tapi_notify_call_state"}},
    };
    // The hook is global, so it is set back to null after the loop; otherwise later tests would
    // record write_leg_cdr too.
    call_record_calls.write_leg = note_leg_record;
    for (const listener_case& c : cases) {
        set_setting_raw(setting_web_console_disabled, str(c.console_disabled));
        int call = make_call("caller", "connected");
        int leg = add_leg(call, "61");
        // A second leg keeps the call alive, so the expected list covers the end of a leg and not
        // the removal of a call.
        add_leg(call, "62");
        legs.set(leg, column::ext, "40", false, false);
        legs.set(leg, column::tapi, "3 line", false, false);
        // Reading the names also empties the recorder, which drops whatever the setup recorded.
        recorded_calls();
        end_leg(call, leg, str());
        EXPECT_EQ(joined(recorded_calls()), joined(c.called)) << c.why;
    }
    call_record_calls.write_leg = nullptr;
}

TEST_F(leg_end, a_trunk_leg_frees_its_co_line)
{
    int call = make_call("extcall", "connected");
    int leg = add_leg(call, "71");
    legs.set(leg, column::trunk, "1", false, false);
    int line = colines.new_row(false);
    // The line is held by the leg id in its leg cell; ending that leg must blank the cell.
    colines.set(line, column::leg, str::format("%d", leg), false, false);
    end_leg(call, leg, str());
    EXPECT_EQ(text_of(colines.get(line, column::leg)), "");
}

}  // namespace leg_end_test
