// Answers and failures of placed legs on calls whose script leaves them to
// the call model: the answer bridges the winner and ends the other ringing
// legs, the first answer time stays, and a failure ends the failed leg or,
// on a call of two legs, the whole call with the failure's own code.
#include <gtest/gtest.h>

#include <algorithm>

#include "leg_events_fixture.h"

namespace call_answer_test {

class call_answer : public leg_events_test {};

TEST_F(call_answer, an_answer_ends_the_other_ringing_legs_and_bridges_the_winner)
{
    const int codes[] = {200, 299};
    for (int code : codes) {
        call_under_test call = make_primary_call("mailbox");
        int first = add_placed_leg(call.call, "2");
        int winner = add_placed_leg(call.call, "3");
        int third = add_placed_leg(call.call, "4");
        take_queued();
        recorded_calls();

        respond("3", code);

        std::vector<std::string> expected = {moh_off("1")};
        for (const std::string& b : bridge_bodies("3", {"2", "4"}))
            expected.push_back(b);
        EXPECT_EQ(joined(bodies()), joined(expected)) << code;
        EXPECT_EQ(cell(legs, winner, "connect"), text_of(walltime(start_ms).to_text())) << code;
        EXPECT_EQ(cell(legs, first, "state"), "terminated") << code;
        EXPECT_EQ(cell(legs, third, "state"), "terminated") << code;
        EXPECT_EQ(cell(legs, winner, "state"), "connected") << code;
        EXPECT_EQ(cell(cobjs, call.call, "type"), "mailbox") << "the call keeps its type: " << code;
        legs.clear();
        cobjs.clear();
    }
}

TEST_F(call_answer, the_same_answer_twice_keeps_the_first_answer_time)
{
    call_under_test call = make_primary_call("conference");
    int leg = add_placed_leg(call.call, "2");
    respond("2", 200, "OK");
    at(4500);
    respond("2", 200, "OK");
    EXPECT_EQ(cell(legs, leg, "connect"), text_of(walltime(start_ms).to_text()));
}

struct failure_case {
    const char* why;
    int placed_legs;           // besides the caller's leg; the first one fails
    std::vector<std::string> (*expected)();
};

TEST_F(call_answer, a_failure_ends_the_leg_or_the_whole_call_of_two_legs)
{
    const failure_case cases[] = {
        {"caller, failed leg and one more ringing leg: only the failed leg ends, busy", 2,
         [] { return std::vector<std::string>{state_body("2", 486, "Busy Here")}; }},
        {"caller and failed leg: the whole call ends with the failure's code and text", 1,
         [] {
             return std::vector<std::string>{state_body("1", 603, "Decline"), state_body("2", 603, "Decline")};
         }},
    };
    for (const failure_case& c : cases) {
        call_under_test call = make_primary_call("conference");
        int failed = add_placed_leg(call.call, "2");
        int other = c.placed_legs > 1 ? add_placed_leg(call.call, "3") : 0;
        take_queued();

        respond("2", 603, "Decline");

        EXPECT_EQ(joined(bodies()), joined(c.expected())) << c.why;
        EXPECT_EQ(cell(legs, failed, "state"), "terminated") << c.why;
        if (other != 0) {
            EXPECT_EQ(cell(legs, other, "state"), "") << c.why;
        }
        EXPECT_EQ(cell(legs, call.caller, "state"), other != 0 ? "" : "terminated") << c.why;
        legs.clear();
        cobjs.clear();
    }
}

struct script_answer_case {
    const char* type;
    const char* script;       // the script method the answer runs
    bool bridged;             // the others end, the winner is bridged with the caller
    bool dtmf_caller;         // the bridge analyses the caller's keys
    const char* state = "alerting";   // the call's state before the answer
};

// With the scripts as they stand now: the attendant takes every answer, the
// hunt and ACD scripts every answer while their call is not connected yet,
// the external-call script asks for the caller's keys.
TEST_F(call_answer, each_script_type_answers_in_its_way)
{
    const script_answer_case cases[] = {
        {"attendant", "attendant::on_connected", true, false},
        {"extcall", "extcall::on_connected", true, true},
        {"hunt", "hunt::on_connected", true, false},
        {"acd", "acd::on_connected", true, false},
        {"hunt", "hunt::on_connected", false, false, "connected"},
        {"acd", "acd::on_connected", false, false, "connected"},
        {"hoot", "hoot::on_connected", false, false},
        {"caller", "caller::on_connected", false, false},
    };
    for (const script_answer_case& c : cases) {
        call_under_test call = make_primary_call(c.type, c.state);
        int loser = add_placed_leg(call.call, "2");
        add_placed_leg(call.call, "3");
        take_queued();
        recorded_calls();

        respond("3", 200, "OK");

        std::vector<std::string> expected = {moh_off("1")};
        if (c.bridged)
            for (const std::string& b : bridge_bodies("3", {"2"}, c.dtmf_caller))
                expected.push_back(b);
        EXPECT_EQ(joined(bodies()), joined(expected)) << c.type << " " << c.state;
        std::vector<std::string> called = recorded_calls();
        EXPECT_NE(std::find(called.begin(), called.end(), c.script), called.end()) << c.type << "\n" << joined(called);
        EXPECT_EQ(cell(legs, loser, "state"), c.bridged ? "terminated" : "") << c.type;
        EXPECT_EQ(cell(cobjs, call.call, "type"), c.type) << c.type;
        legs.clear();
        cobjs.clear();
    }
}

}  // namespace call_answer_test
