// A leg's hang-up reported by the core: the script of the call's type
// decides what happens to the rest of the call (or the whole call ends busy
// where the type has no hang-up method), a leg the application had ended
// itself skips the script, listen-in partners go with their leg, and the
// row goes in every case.
#include <gtest/gtest.h>

#include "calls/command_builders.h"
#include "db/column_names.h"
#include "leg_events_fixture.h"

namespace call_hangup_test {

struct hangup_case {
    const char* why;
    const char* type;
    const char* leg_state;        // of the leg that hangs up ("2")
    const char* script;           // the script method that runs, or ""
    int end_code;                 // what the live legs get (486 busy, 487 by the attendant), 0 nothing
};

class call_hangup : public leg_events_test {};

TEST_F(call_hangup, table_of_hangups)
{
    const hangup_case cases[] = {
        {"a type without hang-up method ends the whole call busy, the leg that hung up included",
         "caller", "connected", "", 486},
        {"so does a call without type", "", "alerting", "", 486},
        {"and an IVR node's", "ivrnode", "connected", "", 486},
        {"a conference leaves it to its script", "conference", "connected", "conference::on_hangup", 0},
        {"a mailbox too", "mailbox", "connected", "mailbox::on_hangup", 0},
        {"an attendant call leaves it to its script", "attendant", "connected", "attendant::on_hangup", 0},
        {"a leg the application ended itself skips the script", "caller", "terminated", "", 0},
        {"also for a type with a method", "conference", "terminated", "", 0},
    };
    for (const hangup_case& c : cases) {
        call_under_test call = make_primary_call(c.type, "connected");
        int leg = add_placed_leg(call.call, "2");
        set_cell(legs, leg, "state", c.leg_state);
        int third = add_placed_leg(call.call, "3");
        take_queued();
        recorded_calls();

        hang_up("2", "quality");

        std::vector<std::string> expected;
        const char* reason = c.end_code == 486 ? "Busy Here" : "Request Terminated";
        if (c.end_code != 0)
            expected = {state_body("1", c.end_code, reason), state_body("2", c.end_code, reason),
                        state_body("3", c.end_code, reason)};
        EXPECT_EQ(joined(bodies()), joined(expected)) << c.why;
        std::vector<std::string> called = recorded_calls();
        bool script_ran = false;
        for (const std::string& name : called)
            script_ran |= name.find("::") != std::string::npos;
        EXPECT_EQ(script_ran, *c.script != 0) << c.why << "\n" << joined(called);
        if (*c.script) {
            EXPECT_EQ(called.front(), c.script) << c.why;
        }
        EXPECT_FALSE(legs.has_row(leg)) << c.why;
        EXPECT_EQ(cell(legs, third, "state"), c.end_code != 0 ? "terminated" : "") << c.why;
        EXPECT_TRUE(cobjs.has_row(call.call)) << "the call keeps its other legs: " << c.why;
        legs.clear();
        cobjs.clear();
    }
}

TEST_F(call_hangup, the_last_leg_takes_its_call_and_a_second_report_finds_nothing)
{
    call_under_test call = make_primary_call("caller", "connected");
    hang_up("1", "report-1");
    EXPECT_FALSE(legs.has_row(call.caller));
    EXPECT_FALSE(cobjs.has_row(call.call));
    forget_log();
    hang_up("1");
    EXPECT_EQ(lines_equal("Hangup: Call 1 not found"), 1);
}

// Leg "9" of another call listens in on leg "2".
TEST_F(call_hangup, listen_in_partners_go_with_their_leg)
{
    call_under_test call = make_primary_call("conference", "connected");
    int listened = add_placed_leg(call.call, "2");
    int listening_call = make_call("starcode", "connected");
    int listener = add_leg(listening_call, "9");
    cobjs.set(listening_call, column::leg, decimal(listener), false, false);
    set_cell(legs, listener, "listener", std::to_string(listened));
    set_cell(legs, listener, "tap", "listen");
    take_queued();

    hang_up("2");
    EXPECT_EQ(joined(bodies()), joined({state_body("9", 486, "Busy Here")}))
        << "the listening call ends when the listened leg goes";
    EXPECT_EQ(cell(legs, listener, "state"), "terminated");

    // The listener's own end takes it out of the listened leg's media.
    listened = add_placed_leg(call.call, "4");
    set_cell(legs, listener, "listener", std::to_string(listened));
    set_cell(legs, listener, "state", "terminated");
    take_queued();
    hang_up("9");
    EXPECT_EQ(joined(bodies()), joined({text_of(set_listener_body("4", str(), "9"))}));
    EXPECT_FALSE(legs.has_row(listener));
}

TEST_F(call_hangup, only_a_plain_listen_in_is_taken_out_of_the_media)
{
    call_under_test call = make_primary_call("conference", "connected");
    int listened = add_placed_leg(call.call, "2");
    int listening_call = make_call("starcode", "connected");
    int listener = add_leg(listening_call, "9");
    set_cell(legs, listener, "listener", std::to_string(listened));
    set_cell(legs, listener, "tap", "whisper");
    set_cell(legs, listener, "state", "terminated");
    take_queued();
    hang_up("9");
    EXPECT_TRUE(bodies().empty());
    EXPECT_FALSE(legs.has_row(listener));
}

}  // namespace call_hangup_test
