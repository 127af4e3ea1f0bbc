// Trunk entries: the request URI built from the pattern, the replacement and
// the trunk's registrar, the variables, and the CO line the entry picks.
#include <gtest/gtest.h>

#include "accounts/dial_plans.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "dial_plan_fixture.h"
#include "sip/sip_uri.h"

namespace dial_plan_trunk_route_test {

// Checks what evaluate_dial_plan makes of dial plan entries that point at a trunk. A test writes
// its entries with add_entry, calls load() to bring them into the tables, then evaluates a dialled
// URI for account 1 and compares destination, trunk, preference and CO line of the route. Cells
// that must differ from the written rows are set after load(). The CO line tests also read
// coline_hook_calls, where the allocation requests are recorded.
struct route_case {
    const char* pattern;
    const char* replacement;
    const char* dialled;
    const char* destination;   // empty: no route
    const char* why;
};

class dial_plan_trunk_route : public dial_plan_test {};

TEST_F(dial_plan_trunk_route, simple_forms_build_the_request_uri)
{
    // The * in a pattern is the group that the * in the replacement puts back: "+49*" takes 30123
    // from +4930123, and "0*" makes 030123 of it. An empty replacement sends the whole number to
    // the registrar.
    const route_case cases[] = {
        {"*", "", "0123", "<sip:0123@REG;user=phone>", "the number at the registrar"},
        {"*", "", "+4930555", "<sip:+4930555@REG;user=phone>", "the + is part of the group"},
        {"9*", "*", "9555", "<sip:555@REG;user=phone>", "the dialled prefix is cut"},
        {"9*", "*", "8555", "", "another prefix does not match"},
        {"+49*", "0*", "+4930123", "<sip:030123@REG;user=phone>", "global to national"},
        {"1xx|2xx", "+4930*", "123", "<sip:+4930123@REG;user=phone>", "alternatives; +prefix before the group"},
        {"1xx|2xx", "", "1234", "", "four digits are not three"},
        {"^(1[0-9]*)@(.*)", "sip:\\1@\\2", "155", "<sip:155@example.org>", "a regular expression and its replacement"},
    };
    for (const route_case& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one fixture, so the tables and the entry counter start afresh each time;
        // an entry left from an earlier case could otherwise match in place of this one.
        reset_all_tables();
        next_entry = 1;
        add_entry(1, "10", "3", c.pattern, c.replacement);
        load();
        dial_plan_route r = evaluate_dial_plan(1, sip_uri(str("sip:") + c.dialled + "@example.org"), 0,
                                               dial_plan_first_preference, 0);
        EXPECT_EQ(text_of(r.destination), c.destination) << c.pattern << " " << c.dialled;
        // The trunk id is 3 even for the cases without a route, so only an empty destination tells
        // that nothing matched.
        EXPECT_EQ(r.trunk_id, 3);
        EXPECT_FALSE(r.loopback);
        // A match reports the preference of its entry, 10; without one the starting value passed
        // in comes back.
        EXPECT_EQ(r.preference, c.destination[0] ? 10 : dial_plan_first_preference);
    }
}

TEST_F(dial_plan_trunk_route, match_is_logged_with_plan_and_trunk)
{
    add_entry(1, "10", "3", "*", "");
    load();
    // The host is given in mixed case because the log lines below must show it in lower case.
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:0123@Example.ORG"), 0, dial_plan_first_preference, 0);
    ASSERT_EQ(text_of(r.destination), "<sip:0123@REG;user=phone>");
    EXPECT_EQ(count_lines_containing(
                  "Dialplan \"Main\": Match 0123@example.org to <sip:0123@REG;user=phone> on trunk Provider"),
              1);
    // The entry "*" without a replacement is logged in its expanded form: the group takes an
    // optional + and digits, \1 puts them back, and \r stands for the registrar, REG in the route
    // above.
    EXPECT_EQ(count_lines_containing("Dialplan: Evaluating !^(\\+?[0-9]*)@.*!sip:\\1@\\r;user=phone!i against "
                                     "0123@example.org"),
              1);
}

TEST_F(dial_plan_trunk_route, variables_fill_the_replacement)
{
    // "a" the caller number on this trunk, "x" the account's param1, "r" the
    // outbound proxy of a trunk without registrar.
    write_row("users", 1,
              {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}, {"dial_plan", "1"},
               {"param1", "pin42"}, {"ani", "Five:+4930111 +4930999"}});
    add_entry(1, "10", "5", "*", "sip:\\1;a=\\a;x=\\x@\\r");
    load();
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:0123@example.org"), 0, dial_plan_first_preference, 0);
    EXPECT_EQ(text_of(r.destination), "<sip:0123;a=+4930111;x=pin42@proxy5>");
    // Trunk 3 has no part of its own in the account's ani, so the number without a prefix answers
    // here, +4930999, where trunk 5 got +4930111. No CO line is involved, which leaves "c" empty.
    regex_variables v = build_dial_plan_variables(3, 1);
    EXPECT_EQ(text_of(v['r']), "REG");
    EXPECT_EQ(text_of(v['a']), "+4930999");
    EXPECT_EQ(text_of(v['c']), "");
    EXPECT_EQ(text_of(v['x']), "pin42");
}

TEST_F(dial_plan_trunk_route, unbound_call_takes_a_co_line_of_the_trunk)
{
    add_entry(1, "10", "2", "*", "sip:\\1;line=\\c@\\r");
    load();
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:0123@example.org"), 0, dial_plan_first_preference, 0);
    EXPECT_EQ(text_of(r.destination), "<sip:0123;line=line-a@line2.example>");
    EXPECT_EQ(text_of(r.coline_name), "line-a");
    // One evaluation must ask for a line once; a second request could take another line for the
    // same call.
    ASSERT_EQ(coline_hook_calls.size(), 1u);
    EXPECT_EQ(text_of(coline_hook_calls[0]), "allocate_coline 2, i, 1, ");
}

TEST_F(dial_plan_trunk_route, entry_for_trunk_zero_is_skipped)
{
    // "abc" reads as trunk 0, so this entry is passed over although its pattern matches. " 3 "
    // reads as 3 despite the blanks, and preference 20 shows that the second entry made the route.
    add_entry(1, "10", "abc", "*", "");
    add_entry(1, "20", " 3 ", "*", "");
    load();
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:0123@example.org"), 0, dial_plan_first_preference, 0);
    EXPECT_EQ(r.trunk_id, 3);
    EXPECT_EQ(r.preference, 20);
    EXPECT_EQ(text_of(r.destination), "<sip:0123@REG;user=phone>");
}

}  // namespace dial_plan_trunk_route_test

namespace dial_plan_trunk_route_test {

TEST_F(dial_plan_trunk_route, trunk_whose_co_lines_are_all_busy_still_routes_without_a_line)
{
    add_entry(1, "10", "2", "*", "sip:\\1;line=\\c@\\r");
    load();
    // A leg in the cell marks the CO line as taken.
    colines.set(1, column::leg, "9", false, false);
    dial_plan_route r = evaluate_dial_plan(1, sip_uri("sip:0123@example.org"), 0, dial_plan_first_preference, 0);
    // \c becomes empty but the text around it stays, so the URI keeps "line=" with nothing behind
    // it.
    EXPECT_EQ(text_of(r.destination), "<sip:0123;line=@line2.example>");
    EXPECT_EQ(text_of(r.coline_name), "");
    ASSERT_EQ(coline_hook_calls.size(), 1u);
    EXPECT_EQ(text_of(coline_hook_calls[0]), "allocate_coline 2, i, 1, ");
}

}  // namespace dial_plan_trunk_route_test
