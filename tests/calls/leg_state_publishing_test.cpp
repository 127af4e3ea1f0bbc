// set_leg_state writes a new state word and tells everything that shows the
// leg; a terminated leg and the word a leg already has change and publish
// nothing.
#include <gtest/gtest.h>

#include "calls/leg_states.h"
#include "leg_events_fixture.h"
#include "settings/settings.h"

namespace leg_state_publishing_test {

// Each case writes the old state straight into the leg's row, calls set_leg_state once, and
// compares the recorded listener calls and the final state cell. The ext cell decides whether CSTA
// and the console are told, the tapi cell decides on TAPI, and the console setting can drop the
// two console calls.
struct publish_case {
    const char* why;
    const char* old_state;
    const char* new_state;
    bool extension;
    const char* tapi;
    const char* console_disabled;
    std::vector<std::string> published;   // recorded calls, in order
    const char* state_after;
};

class leg_state_publishing : public leg_events_test {};

TEST_F(leg_state_publishing, table_of_changes)
{
    // The last two cases have an extension, a TAPI binding and the console switched on, so every
    // listener would be called if the change went through. An empty list therefore shows that
    // set_leg_state stopped before publishing.
    const publish_case cases[] = {
        {"an extension's leg: CSTA, then the web console", "", "alerting", true, "", "false",
         {"csta_notify_leg_state", "build_console_call_update", "post_state_change"}, "alerting"},
        {"the console switched off", "alerting", "connected", true, "", "true", {"csta_notify_leg_state"},
         "connected"},
        {"a TAPI binding", "connected", "holding", false, "3 line", "false", {"tapi_notify_call_state"}, "holding"},
        {"both", "connected", "onhold", true, "3 line", "true", {"csta_notify_leg_state", "tapi_notify_call_state"},
         "onhold"},
        {"the same word publishes nothing", "connected", "connected", true, "3 line", "false", {}, "connected"},
        {"a terminated leg never changes", "terminated", "connected", true, "3 line", "false", {}, "terminated"},
    };
    for (const publish_case& c : cases) {
        call_under_test call = make_primary_call("attendant");
        int leg = add_placed_leg(call.call, "2");
        set_cell(legs, leg, "state", c.old_state);
        if (c.extension)
            set_cell(legs, leg, "ext", std::to_string(make_extension()));
        set_cell(legs, leg, "tapi", c.tapi);
        set_setting_raw(setting_web_console_disabled, str(c.console_disabled));
        // Empties the recorder so that only calls made by set_leg_state are compared.
        recorded_calls();

        set_leg_state(leg, s(c.new_state));

        EXPECT_EQ(joined(recorded_calls()), joined(c.published)) << c.why;
        EXPECT_EQ(cell(legs, leg, "state"), c.state_after) << c.why;
        legs.clear();
        cobjs.clear();
    }
}

TEST_F(leg_state_publishing, a_leg_without_a_row_stays_absent)
{
    // No row 42 exists, and setting a state must not create one.
    set_leg_state(42, "connected");
    EXPECT_FALSE(legs.has_row(42));
}

}  // namespace leg_state_publishing_test
