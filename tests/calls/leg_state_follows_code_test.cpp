// What a SetDialogState code does to the leg record before the command goes
// out: ringing words by direction, the first answer time kept, held legs and
// codes above 1000 left alone.
#include <gtest/gtest.h>

#include "calls/command_builders.h"
#include "calls_fixture.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/time.h"

namespace leg_state_follows_code_test {

// Each table case makes a leg row, sends one code through sns_set_dialog_state, and then checks
// the row's state and connect cells and the queued command body. The command must go out even when
// the row stays as it was. The second test gives leg ids that have no row and expects two commands
// and no new row.
struct leg_case {
    const char* label;
    const char* inbound;
    const char* state;
    const char* connect;
    int code;
    const char* state_after;
    const char* connect_after;   // "now": the pinned clock's text
};

// Only an inbound cell of "true" turns a ringing code into ringback; "false" and an empty cell
// both give alerting. A 200 fills connect only when it is empty, so a repeated answer keeps the
// first time.
const leg_case cases[] = {
    {"200 keeps an existing connect time", "true", "alerting", "1700000000.5", 200, "connected", "1700000000.5"},
    {"200 on a new leg writes connect", "false", "", "", 200, "connected", "now"},
    {"200 leaves a held leg alone", "true", "onhold", "1700000000.5", 200, "onhold", "1700000000.5"},
    {"200 connects a leg hearing ringback", "true", "ringback", "", 200, "connected", "now"},
    {"180 on an inbound leg is ringback", "true", "", "", 180, "ringback", ""},
    {"180 on an outbound leg is alerting", "false", "", "", 180, "alerting", ""},
    {"183 on an outbound leg is alerting", "", "", "", 183, "alerting", ""},
    {"1487 changes nothing", "false", "alerting", "", 1487, "alerting", ""},
    {"486 changes nothing", "true", "connected", "1700000000.5", 486, "connected", "1700000000.5"},
};

class leg_state_follows_code : public calls_test {
protected:
    // The pinned clock outlives the test object, so it is reset here to keep later tests from
    // inheriting the table's time.
    void TearDown() override
    {
        walltime_pin(0);
        calls_test::TearDown();
    }
};

TEST_F(leg_state_follows_code, table_of_codes)
{
    walltime_pin(1765600000123ull);
    std::string now = text_of(walltime(1765600000123ull).to_text());
    for (const leg_case& c : cases) {
        int leg = legs.new_row(false);
        // The port differs from the row id, for example 101 for row 1, because the call below
        // takes both.
        legs.set(leg, column::id, str(leg + 100, 0), false, false);
        legs.set(leg, column::inbound, c.inbound, false, false);
        legs.set(leg, column::state, c.state, false, false);
        legs.set(leg, column::connect, c.connect, false, false);
        sns_set_dialog_state(leg, str(leg + 100, 0), "", false, false, false, "", false, c.code, "r", "", false);
        EXPECT_EQ(text_of(legs.get(leg, column::state)), c.state_after) << c.label;
        std::string connect_after = std::string(c.connect_after) == "now" ? now : c.connect_after;
        EXPECT_EQ(text_of(legs.get(leg, column::connect)), connect_after) << c.label;
        std::string body = take_body();
        EXPECT_NE(body.find("<StateCode>" + std::to_string(c.code) + "</StateCode>"), std::string::npos)
            << c.label;
    }
}

TEST_F(leg_state_follows_code, refusal_without_a_leg_touches_no_row)
{
    int leg = legs.new_row(false);
    legs.set(leg, column::state, "alerting", false, false);
    // Leg 0 and an id five past the only row both lack a row. The existing leg must keep
    // "alerting" although one of the codes is 200.
    sns_set_dialog_state(0, "7", "", false, false, false, "", false, 200, "Ok", "", false);
    sns_set_dialog_state(leg + 5, "7", "", false, false, false, "", false, 180, "Ringing", "", false);
    EXPECT_EQ(legs.row_count(), 1) << "no row made for a leg id without a row";
    EXPECT_EQ(text_of(legs.get(leg, column::state)), "alerting");
    EXPECT_EQ(take_queued().size(), 2u);
}

}  // namespace leg_state_follows_code_test
