// Keys typed on an extension's leg are collected while they come within
// five seconds of each other (rounded to whole seconds); the whole collected
// text equal to the domain's record_start or record_end turns the recording
// of the call into the extension's mailbox on or off. Trunk legs collect
// nothing.
#include <gtest/gtest.h>

#include "calls/command_builders.h"
#include "db/column_names.h"
#include "leg_events_fixture.h"

namespace recording_keys_test {

struct keys_case {
    const char* why;
    std::vector<const char*> keys;
    std::vector<int> gaps_ms;     // before each key after the first
    bool extension;               // the leg is an extension's; else a trunk's
    const char* recording;        // the line that shows the turn, or "" for none
    const char* digits_after;
};

class recording_keys : public leg_events_test {};

TEST_F(recording_keys, table_of_key_sequences)
{
    const keys_case cases[] = {
        {"two seconds apart: on", {"*", "1"}, {2000}, true, "Turn recording on", "*1"},
        {"5.4 seconds still count as one sequence", {"*", "1"}, {5400}, true, "Turn recording on", "*1"},
        {"6 seconds start a new sequence", {"*", "1"}, {6000}, true, "", "1"},
        {"5.5 seconds round up to 6", {"*", "1"}, {5500}, true, "", "1"},
        {"after other keys the text is longer than the code", {"1", "*", "1"}, {1000, 1000}, true, "", "1*1"},
        {"a pause clears the keys before the code", {"1", "*", "1"}, {7000, 1000}, true, "Turn recording on", "*1"},
        {"the end code turns it off", {"#", "2"}, {1000}, true, "Turn recording off", "#2"},
        {"a trunk leg collects nothing", {"*", "1"}, {2000}, false, "", ""},
    };
    for (const keys_case& c : cases) {
        call_under_test call = make_primary_call("mailbox", "connected");
        set_cell(domains, call.domain, "record_start", "*1");
        set_cell(domains, call.domain, "record_end", "#2");
        int leg = add_placed_leg(call.call, "2");
        set_cell(legs, leg, "state", "connected");
        if (c.extension)
            set_cell(legs, leg, "ext", "40");
        else
            set_cell(legs, leg, "trunk", "1");
        take_queued();
        forget_log();
        int64_t t = start_ns;
        rtimestamp_pin(t);
        for (size_t i = 0; i < c.keys.size(); i++) {
            if (i > 0)
                rtimestamp_pin(t += (int64_t)c.gaps_ms[i - 1] * 1000000);
            key("2", c.keys[i]);
        }
        EXPECT_EQ(lines_equal("Turn recording on"), std::string(c.recording) == "Turn recording on") << c.why;
        EXPECT_EQ(lines_equal("Turn recording off"), std::string(c.recording) == "Turn recording off") << c.why;
        std::vector<std::string> expected;
        if (std::string(c.recording) == "Turn recording on")
            expected.push_back(text_of(set_recording_body(
                "2", "record", messages.get(messages.last_row_id(), column::filename), true, false, 3600)));
        else if (*c.recording)
            expected.push_back(text_of(set_recording_body("2", "record", str(), true, false, 0)));
        EXPECT_EQ(joined(bodies()), joined(expected)) << c.why;
        EXPECT_EQ(cell(legs, leg, "digits"), c.digits_after) << c.why;
        EXPECT_EQ(cell(legs, leg, "stamp"), c.extension ? text_of(u64_to_hex((uint64_t)t)) : "") << c.why;
        legs.clear();
        cobjs.clear();
    }
}

TEST_F(recording_keys, a_pause_is_logged_with_its_seconds)
{
    call_under_test call = make_primary_call("mailbox", "connected");
    int leg = add_placed_leg(call.call, "2");
    set_cell(legs, leg, "ext", "40");
    key("2", "4");
    rtimestamp_pin(start_ns + 9400000000ll);
    key("2", "2");
    EXPECT_EQ(lines_equal("Received no DTMF for 9 seconds, clearing input"), 1);
    EXPECT_EQ(lines_equal("Received DTMF 2"), 1);
    EXPECT_EQ(cell(legs, leg, "digits"), "2");
}

}  // namespace recording_keys_test
