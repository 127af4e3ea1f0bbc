// A "-" entry bars the numbers it matches: evaluation stops there, whatever
// its replacement, and no later entry routes the call.
#include <gtest/gtest.h>

#include "../common/text.h"
#include "accounts/dial_plans.h"
#include "dial_plan_fixture.h"
#include "sip/sip_uri.h"

namespace dial_plan_block_test {

// Runs evaluate_dial_plan and get_dial_plan_cmc on plan 1, where a "-" entry for 0900* at
// preference 10 stands before a catch-all to trunk 3 at preference 20. The entries are written as
// row files first and read by load(), after which the tests check the returned route and count log
// lines.
class dial_plan_block : public dial_plan_test {};

TEST_F(dial_plan_block, matching_block_stops_before_a_later_trunk_entry)
{
    // The usual way to bar premium numbers: no replacement written.
    const char* replacements[] = {"", "x", "\\1"};
    for (const char* replacement : replacements) {
        SCOPED_TRACE(replacement);
        reset_all_tables();
        // Numbering from 1 again makes this round's two entries take the row numbers of the round
        // before, instead of becoming rows 3 and 4.
        next_entry = 1;
        add_entry(1, "10", "-", "0900*", replacement);
        add_entry(1, "20", "3", "*", "");
        load();
        // The same line is logged in each round, so the test compares against the count before the
        // call.
        int lines_before = count_lines_containing("Dialplan Main: 0900123@example.org is not allowed");
        dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:0900123@example.org"), 0,
                                               dial_plan_first_preference, 0);
        EXPECT_EQ(r.trunk_id, 0);
        EXPECT_EQ(text_of(r.destination), "");
        EXPECT_EQ(count_lines_containing("Dialplan Main: 0900123@example.org is not allowed"), lines_before + 1);
        EXPECT_EQ(count_lines_containing("on trunk Provider"), 0);
    }
}

TEST_F(dial_plan_block, block_that_does_not_match_lets_the_next_entry_decide)
{
    add_entry(1, "10", "-", "0900*", "");
    add_entry(1, "20", "3", "*", "");
    load();
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:0301234@example.org"), 0, dial_plan_first_preference, 0);
    EXPECT_EQ(r.trunk_id, 3);
    EXPECT_EQ(text_of(r.destination), "<sip:0301234@REG;user=phone>");
    EXPECT_EQ(count_lines_containing("is not allowed"), 0);
}

TEST_F(dial_plan_block, block_entry_gives_its_code_request)
{
    add_entry(1, "10", "-", "0900*", "", "p");
    add_entry(1, "20", "3", "*", "", "c");
    load();
    EXPECT_EQ(text_of(get_dial_plan_cmc(1, "sip:0900123@example.org", 0)), "p");
    // 0301234 does not match 0900*, so its code request comes from the catch-all at preference 20.
    EXPECT_EQ(text_of(get_dial_plan_cmc(1, "sip:0301234@example.org", 0)), "c");
}

}  // namespace dial_plan_block_test
