// "+" entries send a call to an account of the caller's domain, "*" entries
// loop it back to an account of any domain; both go on when none is found.
#include <gtest/gtest.h>

#include "../common/text.h"
#include "accounts/dial_plans.h"
#include "dial_plan_fixture.h"
#include "sip/sip_uri.h"

namespace dial_plan_local_targets_test {

// Evaluates plan 1 with entries that look for an account before any trunk is used. A "+" hit
// returns the bare account name, while a "*" hit returns a full URI at the domain of the account
// found and sets loopback; both leave the trunk at 0. A miss is logged, and evaluation goes on
// with the entry of the next higher preference.
class dial_plan_local_targets : public dial_plan_test {};

TEST_F(dial_plan_local_targets, extension_entry_finds_an_account_of_the_domain)
{
    // The pattern cuts the leading 8 and keeps the rest as the group, so 8400 is looked up as 400.
    add_entry(1, "10", "+", "^8([0-9]*)@.*", "\\1");
    load();
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:8400@example.org"), 0, 5, 0);
    EXPECT_EQ(text_of(r.destination), "400");
    EXPECT_EQ(r.trunk_id, 0);
    // The entry has preference 10, yet the route still carries the start value 5: an extension hit
    // does not store its own preference, unlike the loopback hit further down.
    EXPECT_EQ(r.preference, 5);
    EXPECT_FALSE(r.loopback);
    EXPECT_EQ(count_lines_containing("Dialplan \"Main\": 400 goes to extension"), 1);
}

TEST_F(dial_plan_local_targets, unknown_extension_is_logged_and_the_next_entry_tried)
{
    add_entry(1, "10", "+", "^8([0-9]*)@.*", "\\1");
    add_entry(1, "20", "3", "*", "");
    load();
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:8999@example.org"), 0, dial_plan_first_preference, 0);
    EXPECT_EQ(count_lines_containing("Dialplan \"Main\": 999 is not a known user in domain example.org"), 1);
    EXPECT_EQ(r.trunk_id, 3);
    // The next entry starts from the number as dialled, 8999, and not from the 999 that the failed
    // entry made of it.
    EXPECT_EQ(text_of(r.destination), "<sip:8999@REG;user=phone>");
}

TEST_F(dial_plan_local_targets, loopback_finds_an_account_of_another_domain)
{
    // +12125550199 is an account of pbx.local; the caller is in example.org.
    add_entry(1, "10", "*", "+1*", "+1*");
    load();
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:+12125550199@example.org"), 0,
                                           dial_plan_first_preference, 0);
    // The pattern cuts +1 and the replacement puts it back, so the number stays whole; the host
    // changes from the caller's domain to that of the account.
    EXPECT_EQ(text_of(r.destination), "<sip:+12125550199@pbx.local;user=phone>");
    EXPECT_TRUE(r.loopback);
    EXPECT_EQ(r.preference, 10);
    EXPECT_EQ(r.trunk_id, 0);
    EXPECT_EQ(count_lines_containing("Dialplan \"Main\": Match +12125550199@example.org to "
                                     "<sip:+12125550199@pbx.local;user=phone> on Try Loopback trunk"),
              1);
}

TEST_F(dial_plan_local_targets, loopback_converts_the_number_to_global_form)
{
    // 567890 dialled in Berlin is +4930567890, an account of example.org.
    add_entry(1, "10", "*", "5*", "5*");
    load();
    // Domain 1 has country code 49 and area code 030: the area code loses its 0 and 567890 becomes
    // +49 30 567890.
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:567890@example.org"), 0, dial_plan_first_preference, 0);
    EXPECT_EQ(text_of(r.destination), "<sip:+4930567890@example.org;user=phone>");
    EXPECT_TRUE(r.loopback);
}

TEST_F(dial_plan_local_targets, loopback_without_an_account_goes_on)
{
    // The empty replacement stands for the group, which keeps the + under a lone *, so the search
    // is for +33123456789.
    add_entry(1, "10", "*", "*", "");
    add_entry(1, "20", "3", "*", "");
    load();
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:+33123456789@example.org"), 0,
                                           dial_plan_first_preference, 0);
    // The failed loopback attempt must leave no trace in the route that the trunk entry then
    // fills.
    EXPECT_FALSE(r.loopback);
    EXPECT_EQ(r.trunk_id, 3);
    EXPECT_EQ(text_of(r.destination), "<sip:+33123456789@REG;user=phone>");
    EXPECT_EQ(count_lines_containing("Dialplan \"Main\": +33123456789@example.org not found in the local "
                                     "system for the Try Loopback"),
              1);
}

}  // namespace dial_plan_local_targets_test
