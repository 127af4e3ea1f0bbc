// What the external-call script does when an outgoing leg fails, through the
// call model's dispatcher as the daemon runs it: a leg without a trunk (a
// phone of an extension) ends the call only when no other leg of the call
// still rings, and a failure report of a leg that is gone changes nothing.
#include <gtest/gtest.h>

#include "../calls/leg_events_fixture.h"
#include "db/schema.h"
#include "tests/common/trunkcalls_wiring.h"
#include "trunkcalls/extcall.h"

namespace extcall_failure_test {

class extcall_failure : public leg_events_test {
protected:
    void SetUp() override
    {
        leg_events_test::SetUp();
        wire_trunk_calls();
    }
};

TEST_F(extcall_failure, a_phone_that_fails_ends_the_call_only_after_the_last_ringing_phone)
{
    call_under_test c = make_primary_call("extcall");
    int first = add_placed_leg(c.call, "2");
    int second = add_placed_leg(c.call, "3");
    take_queued();

    respond("2", 486, "Busy Here");
    EXPECT_EQ(cell(legs, first, "state"), "terminated");
    EXPECT_NE(cell(legs, c.caller, "state"), "terminated") << "the other phone still rings";
    EXPECT_NE(cell(legs, second, "state"), "terminated");

    take_queued();
    respond("3", 480, "Temporarily Unavailable");
    EXPECT_EQ(cell(legs, c.caller, "state"), "terminated");
    std::vector<std::string> sent = bodies();
    EXPECT_NE(joined(sent).find(text_of(set_dialog_state_body("1", str(), false, false, false, str(), false, 480,
                                                               "Temporarily Unavailable", str(), false))),
              std::string::npos)
        << "the caller gets the last failure's code and reason\n" << joined(sent);
}

TEST_F(extcall_failure, a_failure_of_a_leg_that_is_gone_changes_nothing)
{
    call_under_test c = make_primary_call("extcall");
    int placed = add_placed_leg(c.call, "2");
    take_queued();

    respond("77", 503, "Service Unavailable");
    extcall(c.call, 0).on_failed(503, "Service Unavailable", "77");
    EXPECT_TRUE(take_queued().empty());
    EXPECT_NE(cell(legs, c.caller, "state"), "terminated");
    EXPECT_NE(cell(legs, placed, "state"), "terminated");
    EXPECT_TRUE(cobjs.has_row(c.call));
}

}  // namespace extcall_failure_test
