// The template language on the fixture tables: directives found as the
// innermost braces, the output switch, the two loops, parameters, the plain
// variable expansion of profile URLs, and the bounds that keep cycles, deep
// nesting and huge templates finite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "provisioning/template_syntax.h"
#include "sip/braced_variables.h"
#include "tests/provisioning/template_fixture.h"

namespace template_processor_test {

using namespace template_fixture;

// Runs templates through the fixture's expand and compares the text and the number of log lines. A
// table of short cases covers the language itself; the later tests feed in cycles, deep nesting
// and large input to show that the nesting and directive limits end the work with a single log
// line, while wide or long input below the limits comes out whole. The expander for profile URLs
// is checked separately, as its rules for keys differ.
class template_processor : public template_test {};

// One case: the template, the accounts it is expanded for, and the outcome. The last field is how
// many log lines this case alone adds.
struct vector_row {
    const char* why;
    const char* text;
    std::vector<int> ids;
    const char* p;            // the value of parameter p; null: no parameter p
    const char* expected;
    int not_found_lines;      // "PnP parameter ... not found"
};

TEST_F(template_processor, vectors)
{
    // x is "0", so {if_parm x 1} turns the output off in the cases below; y is not set at all.
    variables[str("x")] = str("0");
    variables[str("mac")] = str("0004F2ABCDEF");
    // In "conditions do not nest", both ifs turn the output off and the first {fi_parm} turns it
    // on again, hence "CD". "loop bounds" asks for 2 to 4 but has three ids, so the count runs 2,
    // 3. {loop-count 10} adds 10 to the count of 1, giving "1" and then "11". if_button prints its
    // body when the key's type differs from the word given, ifn_button when it is the same: key 1
    // is a line, so "park" prints A and "line" prints nothing.
    const vector_row rows[] = {
        {"no braces", "plain <text/> }{", {}, "5", "plain <text/> }{", 0},
        {"the innermost pair", "{a{b}c}", {}, "5", "{ac}", 0},
        {"blanks around the key", "{ MAC }", {}, "5", "0004F2ABCDEF", 0},
        {"extra words ignored", "{mac extra}", {}, "5", "0004F2ABCDEF", 0},
        {"if_gt above", "{if_gt p 3}A{fi_gt}B", {}, "5", "AB", 0},
        {"if_gt equal", "{if_gt p 3}A{fi_gt}B", {}, "3", "B", 0},
        {"if_gt missing", "{if_gt p 3}A{fi_gt}B", {}, nullptr, "B", 1},
        {"conditions do not nest", "{if_parm x 1}A{if_parm y 2}B{fi_parm}C{fi_parm}D", {}, "5", "CD", 0},
        {"if_parm equal", "{if_parm x 0}A{fi_parm}", {}, "5", "A", 0},
        {"an unclosed if drops the tail", "A{if_parm x 1}B{account}C", {5}, "5", "A", 0},
        {"a loop over the ids", "{loop-start}{id};{loop-end}", {7, 9}, "5", "7;9;", 0},
        {"loop bounds", "{loop-start 2 4}{lc}{loop-end}", {7, 9, 11}, "5", "23", 0},
        {"the count after the loop", "{loop-start 2 4}{lc}{loop-end}{lc}", {7, 9, 11}, "5", "232", 0},
        {"a limit above the count", "{loop-start 1 50}{lc}{loop-end}", {7, 9}, "5", "12", 0},
        {"bounds that allow nothing", "{loop-start 5 3}x{loop-end}", {7}, "5", "", 0},
        {"LOOP-END never closes", "{loop-start}{id}{LOOP-END}x", {7, 9}, "5", "79x", 0},
        {"the opening key in capitals", "{LOOP-START}{id}{loop-end}", {7}, "5", "7", 0},
        {"a body collected while off", "{if_parm x 1}{loop-start}{id}{loop-end}{fi_parm}E", {7}, "5", "E", 0},
        {"id inside an address-book loop", "{adrbook-start}{id},{adrbook-end}", {5}, "5", "4,6,", 0},
        {"address-book values",
         "{adrbook-start}{adrbook-name}/{adrbook-number}/{adrbook-speed};{adrbook-end}", {5}, "5",
         "Ann Lee/300/12;Shop/301/;", 0},
        {"address-book values outside the loop", "[{adrbook-first-name}{adrbook-number}{adrbook-name}]", {5}, "5",
         "[]", 0},
        {"no account inside the address-book loop", "{adrbook-start}[{password}{account}]{adrbook-end}", {5}, "5",
         "[][]", 0},
        {"account values need an id", "[{account}{password}{id}]", {}, "5", "[]", 0},
        {"unknown keys and password markers", "a{password-start}b{nonsense x}c{password-end}", {5}, "5", "abc", 0},
        {"a parameter is a template", "{parameter nested}", {5}, "5", "<201>", 0},
        {"a missing parameter", "[{parameter none}]", {5}, "5", "[]", 1},
        {"loop count and offset", "{lc}{loop-count 10}", {}, "5", "111", 0},
        {"if_button: key 1 is a line", "{if_button 1 park}A{fi_button}{if_button 1 line}B{fi_button}", {5}, "5",
         "A", 0},
        {"ifn_button: key 2 ends as blf", "{ifn_button 2 blf}A{fin_button}{ifn_button 2 speed}B{fin_button}", {5},
         "5", "A", 0},
        {"button switches need an id", "{if_button 1 line}A{fi_button}", {}, "5", "A", 0},
    };
    for (const vector_row& r : rows) {
        SCOPED_TRACE(r.why);
        // The fixture already has a parameter p; it is removed by name so that each case starts
        // with its own value, or with none when p is null.
        pnp_parms.delete_rows(column::name, "p");
        if (r.p)
            set_cells(pnp_parms, 50, {{"name", "p"}, {"value", r.p}});
        // The log keeps growing over the cases, so only the difference belongs to this one.
        int before = count_logged("PnP parameter");
        EXPECT_EQ(expand(r.text, r.ids), r.expected);
        EXPECT_EQ(count_logged("PnP parameter") - before, r.not_found_lines);
    }
    // The differences above count lines for any parameter; this one checks that p itself was
    // missed once, in the case where p is null.
    EXPECT_EQ(count_logged("PnP parameter p not found"), 1);
}

// Keys are trimmed and matched whatever their case, and unknown ones become empty. Unlike in a
// template, the words between the braces form one key: "{two words}" is looked up whole. The
// result is not scanned again, so "{a{user}c}" ends as "{aac}".
TEST_F(template_processor, braced_variables_of_profile_urls)
{
    struct {
        const char* text;
        const char* expected;
    } rows[] = {{"pre-{User}-post", "pre-a-post"},      {"pre-{nobody}-post", "pre--post"},
                {"{a{user}c}", "{aac}"},                {"{ user }", "a"},
                {"{two words}", "2"},                    {"{unclosed", "{unclosed"}};
    std::map<str, str> names = {{str("user"), str("a")}, {str("two words"), str("2")}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(text_of(expand_braced_variables(str(r.text), names)), r.expected);
    }
}

// a and b insert each other, and each insertion goes one level deeper. With a limit of 16 that
// makes 16 letters, eight times "AB"; the next insertion gives nothing, and the text after the
// directive still follows.
TEST_F(template_processor, a_cycle_of_parameters_ends_with_one_log_line)
{
    set_cells(pnp_parms, 10, {{"name", "a"}, {"value", "A{parameter b}"}});
    set_cells(pnp_parms, 11, {{"name", "b"}, {"value", "B{parameter a}"}});
    std::string out = expand("[{parameter a}]", {5});
    std::string expected = "[";
    for (int i = 0; i < template_nesting_limit / 2; i++)
        expected += "AB";
    EXPECT_EQ(out, expected + "]");
    EXPECT_EQ(count_logged("nested deeper than 16 levels"), 1);
}

// Four references per level would make 4^16, over four billion, expansions before the nesting
// limit could end them all, so the total number of directives has to be bounded as well. The
// values hold nothing but directives, so the output is empty.
TEST_F(template_processor, a_doubling_cycle_stops_at_the_directive_limit)
{
    std::string twice = "{parameter a}{parameter a}{parameter a}{parameter a}";
    set_cells(pnp_parms, 10, {{"name", "a"}, {"value", twice}});
    std::string out = expand("{parameter a}", {5});
    EXPECT_EQ(out, "");
    EXPECT_EQ(count_logged("more than 200000 directives"), 1);
}

TEST_F(template_processor, deep_nesting_and_a_megabyte_stay_finite)
{
    const int deep = 100000;
    std::string braces = std::string(deep, '{') + "account" + std::string(deep, '}');
    // Only the innermost pair is a directive. The other 99,999 pairs stay as text, since the
    // inserted 201 is not joined with the braces around it and read again.
    EXPECT_EQ(expand(braces, {5}), std::string(deep - 1, '{') + "201" + std::string(deep - 1, '}'));

    // Each nested loop collects the rest of the text again: the directive
    // limit ends this long before the nesting limit would.
    std::string loops;
    for (int i = 0; i < deep; i++)
        loops += "{loop-start}";
    EXPECT_EQ(expand(loops + "x", {7}), "x");
    EXPECT_EQ(count_logged("more than 200000 directives"), 1);
    std::string twenty;
    for (int i = 0; i < 20; i++)
        twenty += "{loop-start}";
    // Twenty open loops exceed the nesting limit of 16, so the innermost {id} is never reached and
    // nothing comes out.
    EXPECT_EQ(expand(twenty + "{id}", {7}), "");
    // Two loops that are properly closed do nest: one id outside times one inside prints a single
    // "7".
    EXPECT_EQ(expand("{loop-start}{loop-start}{id}{loop-end}{loop-end}", {7}), "7");
    // The one line is from the twenty loops; neither the hundred thousand before them nor the
    // closed pair after them adds another.
    EXPECT_EQ(count_logged("nested deeper than 16 levels"), 1);

    // Width is not depth: 25,000 references side by side stay far below both limits. Each becomes
    // "<201>", five bytes, so 125,000 in all.
    std::string parameters;
    for (int i = 0; i < deep / 4; i++)
        parameters += "{parameter nested}";
    set_cells(pnp_parms, 10, {{"name", "deep"}, {"value", parameters}});
    EXPECT_EQ(expand("{parameter deep}", {5}).size(), 5u * deep / 4);

    std::string line = "line {account} of {domain}\n";
    std::string big, expected;
    // The line has 27 bytes, so 38,837 copies pass one megabyte; at two directives each that is
    // 77,674, below the limit of 200,000. A longer text or more directives per line could reach
    // it.
    while (big.size() < 1024 * 1024) {
        big += line;
        expected += "line 201 of dom.test\n";
    }
    EXPECT_EQ(expand(big, {5}), expected);
}

}  // namespace template_processor_test
