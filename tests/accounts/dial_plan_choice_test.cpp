// Which plan a call uses: the account's, its domain's default, or for a call
// from a trunk without an account the default of the trunk's domain.
#include <gtest/gtest.h>

#include "../common/text.h"
#include "accounts/dial_plans.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "dial_plan_fixture.h"
#include "sip/sip_uri.h"

namespace dial_plan_choice_test {

// Loads two plans that differ in their trunk, so the trunk of the returned route tells which plan
// was used: 3 for plan 1, 2 for plan 2. The tests then change single cells in the loaded tables,
// and the next evaluation works with the new values without another load().
class dial_plan_choice : public dial_plan_test {
protected:
    void load_plans()
    {
        add_entry(1, "10", "3", "*", "");
        add_entry(2, "10", "2", "*", "");
        load();
    }

    // A leg that carries nothing but its trunk; passed with account 0, it leaves the trunk as the
    // one source of a plan.
    static int leg_from_trunk(int trunk_id)
    {
        int leg = legs.new_row(false);
        legs.set(leg, column::trunk, str(trunk_id, 0), false, false);
        return leg;
    }

    static dial_plan_route route(int account_id, int leg_id)
    {
        return evaluate_dial_plan(account_id, sip_uri("sip:0123@example.org"), 0, dial_plan_first_preference,
                                  leg_id);
    }
};

TEST_F(dial_plan_choice, account_plan_before_domain_default)
{
    load_plans();
    users.set(3, column::dial_plan, "1", false, false);   // carol of other.net, whose default is plan 2
    EXPECT_EQ(route(3, 0).trunk_id, 3);
    users.set(3, column::dial_plan, "77", false, false);  // no such plan: the domain's
    EXPECT_EQ(route(3, 0).trunk_id, 2);
}

TEST_F(dial_plan_choice, missing_plan_is_logged)
{
    load_plans();
    // With the domain's default emptied, account 7 has no plan to fall back on.
    domains.set(1, column::default_dialplan, "", false, false);
    dial_plan_route r = route(7, 0);
    EXPECT_EQ(text_of(r.destination), "");
    EXPECT_EQ(count_lines_containing("No dial plan for user bob available"), 1);
    // Neither an account nor a leg is given here, so the log line names no user.
    r = route(0, 0);
    EXPECT_EQ(count_lines_containing("No dial plan available"), 1);
}

TEST_F(dial_plan_choice, trunk_call_uses_the_trunk_domain_plan_only_when_allowed)
{
    load_plans();
    dial_plan_route r = route(0, leg_from_trunk(7));
    EXPECT_EQ(r.trunk_id, 3);
    EXPECT_EQ(text_of(r.destination), "<sip:0123@REG;user=phone>");

    // Trunk 8 has "false" in its dialplan cell: the refusal is logged, and the missing plan after
    // it.
    r = route(0, leg_from_trunk(8));
    EXPECT_EQ(text_of(r.destination), "");
    EXPECT_EQ(count_lines_containing("Trunk Closed may not be set to use domain dial plan for interoffice call"), 1);
    EXPECT_EQ(count_lines_containing("No dial plan available"), 1);
}

}  // namespace dial_plan_choice_test
