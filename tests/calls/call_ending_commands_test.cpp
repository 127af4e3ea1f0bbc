// What ending legs and calls sends to the core, command by command: the
// loser legs of a race, the bridge of the winner, hang-ups sent once, and an
// operator's drop by the call's script type.
#include <gtest/gtest.h>

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "calls/call_ending.h"
#include "calls/command_builders.h"
#include "call_ending_fixture.h"
#include "db/column_names.h"

namespace call_ending_commands_test {

// Runs the real builder, so a test compares whole command bodies and pins only port, code, reason
// and DTMF flag. The other arguments stay empty or false, and the code under test must pass the
// same.
std::string state_body(const char* port, int code, const char* reason, bool dtmf)
{
    return text_of(set_dialog_state_body(port, str(), false, false, false, str(), dtmf, code, reason, str(), false));
}

// The empty file argument is what ends the music on that port. Both numbers are part of the
// compared text, so they must match what the connecting code passes.
std::string moh_off(const char* port)
{
    return text_of(set_moh_file_body(port, str(), 0, -512));
}

class call_ending_commands : public call_ending_test {};

// Legs 1 and 2 are the pair to keep, 3 and 4 the losers. The bodies are compared in order, so
// moving the bridge ahead of either 200 Ok fails the test.
TEST_F(call_ending_commands, cancel_other_legs_ends_the_losers_then_bridges_the_winner)
{
    int call = make_call("hunt", "alerting");
    int extension = make_extension();
    // Filled beforehand so that the empty value checked at the end proves the column was cleared
    // and had not simply never been set.
    set_extension_field(extension, column::call_return, "4711");
    int primary = add_leg(call, "1");
    legs.set(primary, column::ext, str::format("%d", extension), false, false);
    int answering = add_leg(call, "2");
    int third = add_leg(call, "3");
    int fourth = add_leg(call, "4");
    cobjs.set(call, column::leg, str::format("%d", primary), false, false);
    // Drops whatever the setup queued; bodies() then holds the commands of cancel_other_legs
    // alone.
    take_queued();

    cancel_other_legs(call, primary, "1", answering, "2", false);

    // The timeout of port 1 is cleared first, then the losers 3 and 4 get 1487. The music stops on
    // 2 and then 1, both get 200 Ok in that order, and the bridge comes last.
    std::vector<std::string> expected = {
        text_of(clear_dialog_timeout_body("1")),
        state_body("3", 1487, "Request Terminated", false),
        state_body("4", 1487, "Request Terminated", false),
        moh_off("2"),
        moh_off("1"),
        state_body("2", 200, "Ok", false),
        state_body("1", 200, "Ok", false),
        text_of(connect_calls_body("2", "1")),
    };
    EXPECT_EQ(joined(bodies()), joined(expected));
    EXPECT_EQ(text_of(get_extension_field(extension, column::call_return)), "");
    // The state is written when the hang-up is sent, without waiting for the core, and this is
    // what keeps a leg from being ended twice.
    EXPECT_EQ(text_of(legs.get(third, column::state)), "terminated");
    EXPECT_EQ(text_of(legs.get(fourth, column::state)), "terminated");
    EXPECT_EQ(text_of(legs.get(answering, column::state)), "connected");
    EXPECT_EQ(text_of(legs.get(primary, column::state)), "connected");
    EXPECT_EQ(legs.row_count(), 4) << "rows go only when the core reports the ends";
}

// The state "terminated" is the guard: the first hang-up sets it, and later ones for that leg send
// nothing.
TEST_F(call_ending_commands, a_leg_is_hung_up_once_and_a_call_hangup_deletes_nothing)
{
    int call = make_call("", "connected");
    cobjs.set(call, column::type, "caller", false, false);
    int first = add_leg(call, "7");
    int second = add_leg(call, "8");

    hangup_leg(call, first, 486, "Busy Here");
    hangup_leg(call, first, 486, "Busy Here");
    // Two hang-ups, one body. bodies() also empties the queue, so the next comparison sees only
    // what hangup_call sends.
    EXPECT_EQ(joined(bodies()), joined({state_body("7", 486, "Busy Here", false)}));
    EXPECT_EQ(text_of(legs.get(first, column::type)), "caller") << "an empty leg type takes the call's";

    hangup_call(call, 603, "Decline");
    EXPECT_EQ(joined(bodies()), joined({state_body("8", 603, "Decline", false)})) << "the terminated leg is skipped";

    // With the states blanked both legs count as live again, so the call's hang-up sends two
    // bodies. The legs and the call object still keep their rows.
    legs.set(first, column::state, "", false, false);
    legs.set(second, column::state, "", false, false);
    hangup_call(call, 1487, "Request Terminated");
    EXPECT_EQ(bodies().size(), 2u);
    EXPECT_EQ(legs.row_count(), 2);
    EXPECT_TRUE(cobjs.has_row(call));
}

// The timeout is cleared on the port of the kept leg, 2, before legs 1 and 3 get 486. The kept
// leg's state stays empty.
TEST_F(call_ending_commands, hangup_other_legs_stops_the_timer_and_ends_the_others_busy)
{
    int call = make_call("hunt", "alerting");
    add_leg(call, "1");
    int kept = add_leg(call, "2");
    add_leg(call, "3");
    take_queued();
    hangup_other_legs(call, kept);
    EXPECT_EQ(joined(bodies()), joined({text_of(clear_dialog_timeout_body("2")),
                                        state_body("1", 486, "Busy Here", false),
                                        state_body("3", 486, "Busy Here", false)}));
    EXPECT_EQ(text_of(legs.get(kept, column::state)), "");
}

// With no leg there is no later end report that could remove the call object, so hangup_call
// deletes the row at once and sends nothing.
TEST_F(call_ending_commands, a_call_without_legs_is_removed_by_its_hangup)
{
    int call = make_call("caller", "idle");
    hangup_call(call, 486, "Busy Here");
    EXPECT_FALSE(cobjs.has_row(call));
    EXPECT_TRUE(bodies().empty());
}

// One row gives the domain's park code, the kind of each leg and the caller's wish for A; dtmf_a
// and dtmf_b are the flags expected in the two 200 Ok bodies.
struct dtmf_case {
    const char* why;
    const char* park_code;    // the domain's park_call
    bool a_is_extension;
    bool b_is_extension;
    bool flag;                // asked for A
    bool dtmf_a;
    bool dtmf_b;
};

// Without a code the flag decides for A, and B stays off. With "*85" the flag is ignored: in the
// third row it is false, yet both extension legs get true.
TEST_F(call_ending_commands, connect_legs_chooses_the_legs_that_analyse_dtmf)
{
    const dtmf_case cases[] = {
        {"no in-call codes: only A, as asked", "", true, true, true, true, false},
        {"no in-call codes: A not asked", "", true, true, false, false, false},
        {"a park code: every extension leg, whatever was asked", "*85", true, true, false, true, true},
        {"a park code: never a trunk leg", "*85", false, true, true, false, true},
        {"a park code: the trunk leg B stays off", "*85", true, false, false, true, false},
    };
    for (const dtmf_case& c : cases) {
        // A new domain for each row keeps an earlier row's park code from deciding this one.
        int domain = domains.new_row(false);
        domains.set(domain, column::park_call, c.park_code, false, false);
        int call = make_call("caller", "alerting", domain);
        int a = add_leg(call, "11");
        int b = add_leg(call, "12");
        // What makes a leg an extension or a trunk leg here is which of the two columns is filled.
        if (c.a_is_extension)
            legs.set(a, column::ext, "40", false, false);
        else
            legs.set(a, column::trunk, "1", false, false);
        if (c.b_is_extension)
            legs.set(b, column::ext, "41", false, false);
        else
            legs.set(b, column::trunk, "1", false, false);
        take_queued();
        connect_legs("11", "12", true, c.flag);
        // A is port 11 and B port 12, but B comes first in each pair of bodies and in the bridge.
        std::vector<std::string> expected = {moh_off("12"), moh_off("11"), state_body("12", 200, "Ok", c.dtmf_b),
                                             state_body("11", 200, "Ok", c.dtmf_a),
                                             text_of(connect_calls_body("12", "11"))};
        EXPECT_EQ(joined(bodies()), joined(expected)) << c.why;
        // The next row uses ports 11 and 12 again, and connect_legs finds its legs by port, so the
        // old ones must go.
        legs.delete_row(a);
        legs.delete_row(b);
    }
}

// Each column is tried alone on a fresh domain, so one code is enough whichever column holds it.
// Domain 0, which make_call treats as none, has no codes.
TEST_F(call_ending_commands, in_call_codes_are_any_of_three_domain_columns)
{
    const char* columns[] = {"record_start", "park_call", "end_call"};
    for (const char* column : columns) {
        int domain = domains.new_row(false);
        EXPECT_FALSE(domain_has_in_call_codes(domain)) << column;
        domains.set(domain, column, "*9", false, false);
        EXPECT_TRUE(domain_has_in_call_codes(domain)) << column;
    }
    EXPECT_FALSE(domain_has_in_call_codes(0));
}

struct drop_case {
    const char* type;
    const char* hangup;      // the script's hang-up handling, or "" for 486 to the legs
};

// For acd and hunt the drop only calls the script's on_hangup and queues nothing itself. For
// attendant it sends 486 to both legs.
TEST_F(call_ending_commands, an_operator_drop_goes_by_the_script_type)
{
    const drop_case cases[] = {{"acd", "acd::on_hangup"}, {"hunt", "hunt::on_hangup"}, {"attendant", ""}};
    for (const drop_case& c : cases) {
        int call = make_call(c.type, "connected");
        add_leg(call, "21");
        add_leg(call, "22");
        take_queued();
        // Discards the names recorded so far, so that the list read after the drop holds only what
        // the drop called.
        recorded_calls();
        drop_call_object(call);
        std::vector<std::string> sent = bodies();
        std::vector<std::string> called = recorded_calls();
        if (*c.hangup) {
            EXPECT_TRUE(sent.empty()) << c.type;
            EXPECT_EQ(joined(called), joined({c.hangup})) << c.type;
        } else {
            EXPECT_EQ(joined(sent), joined({state_body("21", 486, "Busy Here", false),
                                            state_body("22", 486, "Busy Here", false)}))
                << c.type;
        }
        // Removes the legs by their call's id, since ports 21 and 22 are used again by the next
        // type.
        legs.delete_rows(column::ref, str::format("%d", call));
    }
}

}  // namespace call_ending_commands_test
