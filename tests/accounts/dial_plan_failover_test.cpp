// Failover starts after the preference of the route that failed; a call bound
// to a CO line only uses entries of that line's trunk; code requests.
#include <gtest/gtest.h>

#include "../common/text.h"
#include "accounts/dial_plans.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "dial_plan_fixture.h"
#include "sip/sip_uri.h"

namespace dial_plan_failover_test {

// Follows a call through successive evaluations of plan 1, where the preference of one route is
// the start value of the next. The CO-line tests go through the fixture's recorded hooks, which
// note each question about a line and answer from the colines table. Code requests are looked up
// with get_dial_plan_cmc over the same entries.
class dial_plan_failover : public dial_plan_test {
protected:
    static dial_plan_route route(int coline_id, int start)
    {
        return evaluate_dial_plan(1, sip_uri("sip:0123@example.org"), coline_id, start, 0);
    }
};

TEST_F(dial_plan_failover, failover_tries_only_higher_preferences)
{
    // The entry with the higher preference is written first, so the result shows that the
    // preference decides and not the row number.
    add_entry(1, "20", "5", "*", "");
    add_entry(1, "10", "3", "*", "");
    load();
    dial_plan_route first = route(0, dial_plan_first_preference);
    EXPECT_EQ(first.trunk_id, 3);
    EXPECT_EQ(first.preference, 10);
    dial_plan_route second = route(0, first.preference);
    EXPECT_EQ(second.trunk_id, 5);
    EXPECT_EQ(second.preference, 20);
    // Trunk 5 has no registrar, so the host is its outbound proxy.
    EXPECT_EQ(text_of(second.destination), "<sip:0123@proxy5;user=phone>");
    dial_plan_route third = route(0, second.preference);
    EXPECT_EQ(text_of(third.destination), "");
    // When no entry is left, the route keeps the start value it was given, here 20.
    EXPECT_EQ(third.preference, 20);
}

TEST_F(dial_plan_failover, equal_preferences_are_not_tried_on_failover)
{
    add_entry(1, "10", "3", "*", "");
    add_entry(1, "10", "5", "*", "");
    load();
    dial_plan_route first = route(0, dial_plan_first_preference);
    // Either trunk is accepted, because the order among equal preferences is not fixed.
    EXPECT_TRUE(first.trunk_id == 3 || first.trunk_id == 5) << first.trunk_id;
    EXPECT_EQ(first.preference, 10);
    // An unchanged count after the second call shows that neither entry was even evaluated, since
    // 10 is not above the start of 10.
    int evaluated = count_lines_containing("Dialplan: Evaluating");
    dial_plan_route second = route(0, 10);
    EXPECT_EQ(text_of(second.destination), "");
    EXPECT_EQ(count_lines_containing("Dialplan: Evaluating"), evaluated);
}

TEST_F(dial_plan_failover, bound_co_line_skips_entries_of_other_trunks)
{
    add_entry(1, "10", "5", "*", "", "c");
    add_entry(1, "20", "2", "*", "", "p");
    load();
    dial_plan_route r = route(1, dial_plan_first_preference);
    EXPECT_EQ(r.trunk_id, 2);
    EXPECT_EQ(text_of(r.destination), "<sip:0123@line2.example;user=phone>");
    EXPECT_EQ(text_of(r.coline_name), "line-a");
    EXPECT_EQ(count_lines_containing("Skipping pattern match because CO-line is not available for trunk Five"), 1);
    // ASSERT ends the test on a wrong size, before the elements are read by index.
    ASSERT_EQ(coline_hook_calls.size(), 2u);
    EXPECT_EQ(text_of(coline_hook_calls[0]), "is_coline_free 5, 1");
    EXPECT_EQ(text_of(coline_hook_calls[1]), "is_coline_free 2, 1");

    EXPECT_EQ(text_of(get_dial_plan_cmc(1, "sip:0123@example.org", 1)), "p");
    EXPECT_EQ(text_of(get_dial_plan_cmc(1, "sip:0123@example.org", 0)), "c");
}

TEST_F(dial_plan_failover, busy_co_line_is_not_used)
{
    add_entry(1, "10", "2", "*", "");
    load();
    // A leg in the row makes the recorded hook report the line as taken, although it belongs to
    // the right trunk.
    colines.set(1, column::leg, "4", false, false);
    dial_plan_route r = route(1, dial_plan_first_preference);
    EXPECT_EQ(text_of(r.destination), "");
    EXPECT_EQ(count_lines_containing("Skipping pattern match because CO-line is not available for trunk Line2"), 1);
}

TEST_F(dial_plan_failover, code_request_of_a_bare_number)
{
    // A bare number is made a URI of the caller's domain, in the form the
    // domain's phones dial: +4940123 is matched as 040123.
    add_entry(1, "10", "3", "0*", "", "c");
    add_entry(1, "20", "3", "*", "", "");
    load();
    EXPECT_EQ(text_of(get_dial_plan_cmc(1, "+4940123", 0)), "c");
    EXPECT_EQ(text_of(get_dial_plan_cmc(1, "sip:+4940123@example.org", 0)), "c");
    // 555 has no leading 0, so it falls to the catch-all, whose code request is empty.
    EXPECT_EQ(text_of(get_dial_plan_cmc(1, "sip:555@example.org", 0)), "");
}

}  // namespace dial_plan_failover_test
