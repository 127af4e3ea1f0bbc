// A phone holds its call and takes it back: the legs' states, the held
// party's music, the answers that renegotiate both legs, the bridge again,
// and the call's hold time; what happens when the script does not let the
// hold take effect, and on a trunk leg.
#include <gtest/gtest.h>

#include "db/moh_source.h"
#include "leg_events_fixture.h"

namespace call_hold_test {

// Checks how hold and take-back requests change the states of a call's legs, the hold start in hs
// and the summed hold time in dh, and which messages are sent. All tests but the last start from
// connected_call, then pass hold() a leg's name and a media direction and compare table cells and
// queued bodies. The rows carry the state from one hold() to the next, so a take-back counts only
// when a hold came before it.
class call_hold : public leg_events_test {
protected:
    // An attendant call between the caller's leg "1" and the extension's
    // leg "2", both connected, and the script's state word "connected".
    call_under_test connected_call(const char* type)
    {
        call_under_test call = make_primary_call(type, "connected");
        set_cell(cobjs, call.call, "is", "connected");
        set_cell(legs, call.caller, "ext", "40");
        set_cell(legs, call.caller, "state", "connected");
        int other = add_placed_leg(call.call, "2");
        set_cell(legs, other, "ext", "41");
        set_cell(legs, other, "state", "connected");
        // Drops whatever building the call queued, so that bodies() later shows only what the hold
        // itself sends.
        take_queued();
        return call;
    }
};

// All three directions in the table must count as a hold with the same result; only sendrecv takes
// the call back.
TEST_F(call_hold, a_hold_plays_music_to_the_other_leg_and_the_take_back_bridges_again)
{
    const char* directions[] = {"inactive", "sendonly", "recvonly"};
    for (const char* direction : directions) {
        call_under_test call = connected_call("attendant");
        int holder = call_other_leg(call.call, call.caller);
        std::string source = text_of(get_domain_moh_source(call.domain));
        at(1000);

        hold("2", direction);

        EXPECT_EQ(cell(legs, holder, "state"), "holding") << direction;
        EXPECT_EQ(cell(legs, call.caller, "state"), "onhold") << direction;
        EXPECT_EQ(cell(cobjs, call.call, "hs"), text_of(walltime(start_ms + 1000).to_text())) << direction;
        std::vector<std::string> sent = bodies();
        ASSERT_EQ(sent.size(), 3u) << direction;
        // Without music rows the domain has the built-in name, sent as it is.
        ASSERT_EQ(source, "moh.wav");
        // The order matters here: music for the held leg "1" first, then the answer to the holder
        // "2", then the answer to "1".
        EXPECT_EQ(sent[0], text_of(set_moh_file_body("1", s(source), 65536, 4))) << direction;
        EXPECT_EQ(sent[1], state_body("2", 200, "Ok")) << direction;
        EXPECT_EQ(sent[2], state_body("1", 200, "Ok")) << direction;

        at(8250);
        hold("2", "sendrecv");

        EXPECT_EQ(cell(legs, holder, "state"), "connected") << direction;
        EXPECT_EQ(cell(legs, call.caller, "state"), "connected") << direction;
        EXPECT_EQ(cell(cobjs, call.call, "hs"), "") << direction;
        // Held from 1000 to 8250 ms after the start, so dh is 8250 - 1000 = 7250.
        EXPECT_EQ(cell(cobjs, call.call, "dh"), "7250") << direction;
        // Music stops on both legs and both are answered before the connect message joins them.
        EXPECT_EQ(joined(bodies()), joined({moh_off("2"), moh_off("1"), state_body("2", 200, "Ok"),
                                            state_body("1", 200, "Ok"), text_of(connect_calls_body("2", "1"))}))
            << direction;
        // The next pass uses the leg names "1" and "2" again, so the old rows must go first.
        legs.clear();
        cobjs.clear();
    }
}

// The first hold lasts from 0 to 1500 ms, the second from 10000 to 12005, giving 1500 + 2005 =
// 3505; the time between them is not counted.
TEST_F(call_hold, the_held_time_adds_up_over_holds)
{
    call_under_test call = connected_call("attendant");
    hold("1", "inactive");
    at(1500);
    hold("1", "sendrecv");
    at(10000);
    hold("1", "inactive");
    at(12005);
    hold("1", "sendrecv");
    EXPECT_EQ(cell(cobjs, call.call, "dh"), "3505");
    at(13000);
    hold("1", "sendrecv");
    EXPECT_EQ(cell(cobjs, call.call, "dh"), "3505") << "a take-back without a hold adds nothing";
}

// For these types, the empty one included, the holder's state and hs still change, but the other
// leg stays connected and neither leg gets a message.
TEST_F(call_hold, a_script_that_does_not_take_the_hold_only_records_it)
{
    const char* types[] = {"caller", "conference", "mailbox", ""};
    for (const char* type : types) {
        call_under_test call = connected_call(type);
        int holder = call_other_leg(call.call, call.caller);
        hold("2", "inactive");
        EXPECT_EQ(cell(legs, holder, "state"), "holding") << type;
        EXPECT_EQ(cell(legs, call.caller, "state"), "connected") << type;
        EXPECT_EQ(cell(cobjs, call.call, "hs"), text_of(walltime(start_ms).to_text())) << type;
        EXPECT_TRUE(bodies().empty()) << type;
        legs.clear();
        cobjs.clear();
    }
}

TEST_F(call_hold, a_hold_from_a_trunk_changes_nothing)
{
    call_under_test call = connected_call("attendant");
    int holder = call_other_leg(call.call, call.caller);
    // A value in the trunk cell is all that sets this leg apart from the holder in the other
    // tests.
    set_cell(legs, holder, "trunk", "3");
    forget_log();
    hold("2", "inactive");
    EXPECT_EQ(lines_equal("Call hold from trunk"), 1);
    EXPECT_EQ(cell(legs, holder, "state"), "connected");
    EXPECT_EQ(cell(cobjs, call.call, "hs"), "");
    EXPECT_TRUE(bodies().empty());
}

// With nobody to hold, even the holder gets no message, though its state still becomes holding.
TEST_F(call_hold, a_call_without_another_leg_only_records_the_hold)
{
    call_under_test call = make_primary_call("attendant", "connected");
    set_cell(cobjs, call.call, "is", "connected");
    set_cell(legs, call.caller, "state", "connected");
    take_queued();
    hold("1", "inactive");
    EXPECT_EQ(cell(legs, call.caller, "state"), "holding");
    EXPECT_TRUE(bodies().empty());
}

}  // namespace call_hold_test
