// Ringing responses of a placed leg: the leg turns "alerting", and for the
// script types that leave ringing to the call model the caller's leg hears
// the ringback tone with the code that the caller's kind of leg expects.
#include <gtest/gtest.h>

#include "calls/command_builders.h"
#include "leg_events_fixture.h"
#include "settings/settings.h"

namespace ringing_relay_test {

// Feeds response codes to placed legs through respond() and checks the bodies queued for the
// caller, the states of the legs and, in one part, the log. Each row of the table is one response
// on a call of its own, where the caller's kind and its ring180 value pick between 180 and 183.
// The later tests take the cases outside the table: the caller's leg gone, a response on the
// caller's own leg, and legs that ended or have no call. What the setup queued is taken before the
// response, so that its effects alone are compared.
struct ringing_case {
    const char* why;
    const char* type;
    int code;
    const char* caller_kind;   // "ext", "trunk" or "" (neither)
    const char* ring180;       // the setting for extensions, the trunk's column for trunks
    int relayed;               // the code relayed to the caller, 0: nothing is sent
    bool music_stops;          // SetMohFile "" 0 -512 to the caller first
    const char* leg_state;     // of the ringing leg after
};

const ringing_case cases[] = {
    {"183 on a mailbox call relays 180 while ring180 is on", "mailbox", 183, "ext", "true", 180, true, "alerting"},
    {"ring180 in any case", "mailbox", 183, "ext", "TRUE", 180, true, "alerting"},
    {"ring180 off: 183 Session Progress", "mailbox", 183, "ext", "false", 183, true, "alerting"},
    {"181 rings", "conference", 181, "ext", "false", 183, true, "alerting"},
    {"199 rings", "orbit", 199, "ext", "true", 180, true, "alerting"},
    {"180 relays 183 to a trunk whose ring180 is off", "mailbox", 180, "trunk", "", 183, true, "alerting"},
    {"and 180 to a trunk whose ring180 is on", "mailbox", 180, "trunk", "True", 180, true, "alerting"},
    {"a caller's leg of neither kind gets 183", "", 180, "", "true", 183, true, "alerting"},
    {"a caller call only turns the leg alerting", "caller", 183, "ext", "true", 0, false, "alerting"},
    {"100 does nothing", "mailbox", 100, "ext", "true", 0, false, ""},
    {"179 does nothing", "mailbox", 179, "ext", "true", 0, false, ""},
};

class ringing_relay : public leg_events_test {};

TEST_F(ringing_relay, table_of_responses)
{
    for (const ringing_case& c : cases) {
        call_under_test call = make_primary_call(c.type);
        // Starts from off for each row, so that only an extension row can turn the setting on: a
        // trunk row that expects 180 must get it from the trunk's own column, and nothing carries
        // over from the row before.
        set_setting_raw(setting_ring180, str("false"));
        if (std::string(c.caller_kind) == "ext") {
            set_cell(legs, call.caller, "ext", "40");
            set_setting_raw(setting_ring180, str(c.ring180));
        } else if (std::string(c.caller_kind) == "trunk") {
            int trunk = trunks.new_row(false);
            set_cell(trunks, trunk, "ring180", c.ring180);
            set_cell(legs, call.caller, "trunk", std::to_string(trunk));
        }
        int ringing = add_placed_leg(call.call, "2");
        take_queued();

        respond("2", c.code);

        std::vector<std::string> expected;
        if (c.music_stops)
            expected.push_back(moh_off("1"));
        // The state goes out after the music stop, and its text follows the relayed code, not the
        // received one: a 181 with ring180 false is expected as 183 Session Progress.
        if (c.relayed)
            expected.push_back(state_body("1", c.relayed, c.relayed == 180 ? "Ringing" : "Session Progress",
                                          "audio_en/ringback.wav", true, true));
        EXPECT_EQ(joined(bodies()), joined(expected)) << c.why;
        EXPECT_EQ(cell(legs, ringing, "state"), c.leg_state) << c.why;
        // Only a relayed response moves the caller to ringback; with the script type "caller" this
        // cell stays empty although the placed leg turns alerting.
        EXPECT_EQ(cell(legs, call.caller, "state"), c.relayed ? "ringback" : "") << c.why;
        // The next row uses the ids 1 and 2 again, so legs left here could be matched by its
        // response.
        legs.clear();
        cobjs.clear();
    }
}

TEST_F(ringing_relay, a_call_without_its_callers_leg_only_turns_the_leg_alerting)
{
    call_under_test call = make_primary_call("mailbox");
    int ringing = add_placed_leg(call.call, "2");
    legs.delete_row(call.caller);
    take_queued();
    respond("2", 180);
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(cell(legs, ringing, "state"), "alerting");
}

TEST_F(ringing_relay, a_response_on_the_callers_own_leg_is_logged_and_dropped)
{
    call_under_test call = make_primary_call("mailbox");
    add_placed_leg(call.call, "2");
    take_queued();
    respond("1", 180);
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(lines_equal("Received response for primary call"), 1);
    EXPECT_EQ(cell(legs, call.caller, "state"), "");
}

TEST_F(ringing_relay, responses_without_a_live_leg_of_a_call_are_dropped_silently)
{
    call_under_test call = make_primary_call("mailbox");
    int ended = add_placed_leg(call.call, "2");
    set_cell(legs, ended, "state", "terminated");
    int stray = new_leg(false, "3", "stray", "<sip:a@b>", "<sip:c@d>", 0, false);
    take_queued();
    // Drops the lines logged so far, so that the count at the end covers these three responses
    // alone.
    forget_log();
    respond("2", 180);
    respond("3", 200);
    respond("9", 486);
    EXPECT_TRUE(bodies().empty());
    EXPECT_EQ(cell(legs, ended, "state"), "terminated");
    EXPECT_EQ(cell(legs, stray, "connect"), "") << "a leg without a call is not answered";
    EXPECT_EQ(count_lines_containing("primary"), 0);
}

}  // namespace ringing_relay_test
