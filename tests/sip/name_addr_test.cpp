// Name-addrs: display names, bare addresses, header parameters, the canonical
// print and the rebuild after a change.
#include <gtest/gtest.h>

#include <string>

#include "sip/name_addr.h"
#include "tests/sip/sip_test_util.h"

namespace {

// Joins the parameters in list order, so one string comparison checks names, values, order and
// duplicates: two parameters named x give "x=1|x=2". A parameter without a value shows as "lr=",
// the same as one whose value is empty.
std::string pairs_of(const uri_param_list& list)
{
    std::string out;
    for (const uri_param& p : list)
        out += (out.empty() ? "" : "|") + text_of(p.name) + "=" + text_of(p.value);
    return out;
}

// One input and what each accessor must return for it. The tag is expected on its own and never
// among the params, and print is the canonical form, which may differ from the input in spacing,
// quoting and the place of the tag.
struct parse_case {
    std::string text;
    std::string display_name;
    // For empty text quoted is true and angle is false, so quoted alone does not prove that the
    // text had a quote in it.
    bool quoted, angle;
    std::string uri, tag, params, print;
};

TEST(name_addr_parse, parts_and_print_of_the_examples)
{
    // Without angle brackets, what follows the first semicolon belongs to the header and not to
    // the URI: "sip:b@h;tag=x;lr" gives the URI "sip:b@h", the tag "x" and the parameter lr.
    // Broken input still gives parts: the value a:b stops at the colon, "a b=c" becomes a=c, and a
    // value whose quote never closes keeps that quote as a character, which print then escapes.
    const parse_case cases[] = {
        {R"("Bob \"the\" B" <sip:bob@h;transport=tcp>;tag=a1;expires=60)", R"(Bob "the" B)", true, true,
         "sip:bob@h;transport=tcp", "a1", "expires=60", R"("Bob \"the\" B" <sip:bob@h;transport=tcp>;tag=a1;expires=60)"},
        {"Bob <sip:b@h>", "Bob", false, true, "sip:b@h", "", "", "Bob <sip:b@h>"},
        {"sip:b@h;tag=x;lr", "", false, false, "sip:b@h", "x", "lr=", "<sip:b@h>;tag=x;lr="},
        {R"(<sip:b@h>;audio;+sip.instance="<urn:uuid:1>")", "", false, true, "sip:b@h", "", "audio=|+sip.instance=<urn:uuid:1>",
         R"(<sip:b@h>;audio=;+sip.instance="<urn:uuid:1>")"},
        {"<sip:b@h>;x=a:b;y=1", "", false, true, "sip:b@h", "", "x=a|y=1", "<sip:b@h>;x=a;y=1"},
        {"", "", true, false, "", "", "", "<>"},
        {"  < sip:a@h > ; tag = 9 ;Expires=3", "", false, true, "sip:a@h", "9", "Expires=3", "<sip:a@h>;tag=9;Expires=3"},
        {R"(<sip:a@h>;q="a\"b")", "", false, true, "sip:a@h", "", "q=a\"b", R"(<sip:a@h>;q="a\"b")"},
        {R"(<sip:a@h>;p="abc)", "", false, true, "sip:a@h", "", "p=\"abc", R"(<sip:a@h>;p="\"abc")"},
        {R"(<sip:a@h>;p="a\)", "", false, true, "sip:a@h", "", "p=a", "<sip:a@h>;p=a"},
        {"<sip:a@h>;x=", "", false, true, "sip:a@h", "", "x=", "<sip:a@h>;x="},
        {"<sip:a@h>;x;y=2;TAG=t", "", false, true, "sip:a@h", "t", "x=|y=2", "<sip:a@h>;tag=t;x=;y=2"},
        {"Alice<sip:a@h>", "Alice", false, true, "sip:a@h", "", "", "Alice <sip:a@h>"},
        {R"("" <sip:a@h>)", "", true, true, "sip:a@h", "", "", "<sip:a@h>"},
        {R"("a\\b" <sip:a@h>)", "a\\b", true, true, "sip:a@h", "", "", R"("a\\b" <sip:a@h>)"},
        {R"("Al Ice"<sip:a@h>)", "Al Ice", true, true, "sip:a@h", "", "", R"("Al Ice" <sip:a@h>)"},
        {"<sip:a@h", "", false, true, "sip:a@h", "", "", "<sip:a@h>"},
        {R"("Unclosed <sip:a@h>)", "Unclosed <sip:a@h>", true, true, R"("Unclosed <sip:a@h>)", "", "",
         R"("Unclosed <sip:a@h>" <"Unclosed <sip:a@h>>)"},
        {"sip:a@h ; ; x = 1", "", false, false, "sip:a@h", "", "x=1", "<sip:a@h>;x=1"},
        {"<tel:+123>;tag=z", "", false, true, "tel:+123", "z", "", "<tel:+123>;tag=z"},
        {"<sip:a@h>;a b=c;", "", false, true, "sip:a@h", "", "a=c", "<sip:a@h>;a=c"},
        {"\r\n\t\"Q\" \t<sip:q@h>\t;\t;tag=1\r\n", "Q", true, true, "sip:q@h", "1", "", "\"Q\" <sip:q@h>;tag=1"},
        {"sip:a@h;", "", false, false, "sip:a@h", "", "", "<sip:a@h>"},
        {"Bob <>;tag=2", "Bob", false, true, "", "2", "", "Bob <>;tag=2"},
        {"<sip:a@h>x;tag=3", "", false, true, "sip:a@h", "3", "x=", "<sip:a@h>;tag=3;x="},
    };
    for (const parse_case& c : cases) {
        name_addr na(str_of(c.text));
        EXPECT_EQ(text_of(na.display_name()), c.display_name) << c.text;
        EXPECT_EQ(na.is_quoted(), c.quoted) << c.text;
        EXPECT_EQ(na.is_angle(), c.angle) << c.text;
        EXPECT_EQ(text_of(na.uri().get_text()), c.uri) << c.text;
        EXPECT_EQ(text_of(na.tag()), c.tag) << c.text;
        EXPECT_EQ(pairs_of(na.params()), c.params) << c.text;
        EXPECT_EQ(text_of(na.print()), c.print) << c.text;
        // Reading changed nothing: the text comes back as given.
        EXPECT_EQ(text_of(na.get_text()), c.text) << c.text;
        // A header value is a slice of its message: the same parts.
        std::string line = "From: " + c.text + "\r\nTo: x";
        // "From: " is six characters long, so the slice is exactly the case text, with another
        // header right behind it. Parsing has to stop at the slice's length: for the unclosed
        // "<sip:a@h", reading on would pull the next line into the URI.
        name_addr sliced(str_of(line).substr(6, (int)c.text.size()));
        EXPECT_EQ(text_of(sliced.display_name()), c.display_name) << c.text;
        EXPECT_EQ(text_of(sliced.uri().get_text()), c.uri) << c.text;
        EXPECT_EQ(text_of(sliced.tag()), c.tag) << c.text;
        EXPECT_EQ(pairs_of(sliced.params()), c.params) << c.text;
    }
}

// Every display name survives print and a fresh parse, quoted or not.
TEST(name_addr_print, display_names_round_trip)
{
    // The names hold the characters that delimit a name-addr (quotes, backslashes, angle brackets,
    // semicolons, commas, @), alone and combined, and one holds UTF-8 bytes. A name written
    // without the right escaping would come back cut short or spill into the URI.
    const std::string names[] = {
        "Bob",      "Bob Smith", R"(a"b)", R"(a\b)", "\\",    "\"",   R"("")", "a<b>",   "a;b,c",
        "x\\\"y",    "J\xc3\xbcrgen", "<",  ">",     "a@b",  "tag=1", "\"\\\"",
    };
    // The starting texts cover an unquoted name, a quoted name and a bare address. The bare one
    // has to gain angle brackets once it has a name, or the name would be read as part of the URI.
    for (const char* start : {"Bob <sip:a@h>", "\"Bob\" <sip:a@h>", "sip:a@h"}) {
        for (const std::string& name : names) {
            // The braces matter: with parentheses, this line would declare a function taking a str
            // called start.
            name_addr na{str(start)};
            na.set_display_name(str_of(name));
            name_addr back(na.get_text());
            EXPECT_EQ(text_of(back.display_name()), name) << start << " / " << name;
            EXPECT_EQ(text_of(back.uri().get_text()), "sip:a@h") << start << " / " << name;
            // The text from print has to parse back to the same name as the rebuilt text does, so
            // both outputs are checked.
            name_addr printed(na.print());
            EXPECT_EQ(text_of(printed.display_name()), name) << start << " / " << name;
        }
    }
}

TEST(name_addr_print, quote_display_name_cases)
{
    // A quote, a backslash or an angle bracket brings quotes without force, and quotes and
    // backslashes inside get a backslash: a"b becomes "a\"b". A space alone does not, so "a b"
    // stays bare. With force, even an empty name gives a pair of quotes.
    struct {
        const char* text;
        bool force;
        const char* out;
    } cases[] = {
        {"Bob", false, "Bob"},          {"Bob", true, "\"Bob\""},        {"a\"b", false, "\"a\\\"b\""},
        {"a\\b", false, "\"a\\\\b\""},  {"a<b", false, "\"a<b\""},       {"", true, "\"\""},
        {"a b", false, "a b"},
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(quote_display_name(str(c.text), c.force)), c.out) << c.text;
}

TEST(name_addr_build, from_a_uri_bare_text_and_angle_print)
{
    name_addr plain{sip_uri(str("sip:a@h"))};
    EXPECT_EQ(text_of(plain.get_text()), "sip:a@h");
    EXPECT_EQ(text_of(plain.print()), "<sip:a@h>");
    // The URI has a parameter of its own, so its text needs the angle brackets. Written bare,
    // user=phone would be read back as a header parameter.
    name_addr phone{sip_uri(str("sip:a@h;user=phone"))};
    EXPECT_EQ(text_of(phone.get_text()), "<sip:a@h;user=phone>");
    EXPECT_EQ(text_of(phone.print()), "<sip:a@h;user=phone>");
    name_addr named{sip_uri(str("sip:a@h"))};
    // Bob needs no quotes by its characters, yet a name set on an object built from a URI is
    // written quoted.
    named.set_display_name(str("Bob"));
    EXPECT_EQ(text_of(named.get_text()), "\"Bob\" <sip:a@h>");
    EXPECT_FALSE(plain.empty());
    EXPECT_TRUE(name_addr{sip_uri()}.empty());
}

TEST(name_addr_build, default_empty_and_cleared_flags)
{
    name_addr fresh;
    EXPECT_TRUE(fresh.is_angle());
    EXPECT_TRUE(fresh.is_quoted());
    EXPECT_TRUE(fresh.empty());
    EXPECT_EQ(text_of(fresh.get_text()), "");
    // Parsing empty text is not the same as default construction: both are empty and quoted, but
    // only the default object has the angle flag set.
    name_addr blank(str(""));
    EXPECT_FALSE(blank.is_angle());
    EXPECT_TRUE(blank.is_quoted());
    EXPECT_TRUE(blank.empty());
    name_addr na(str("Bob <sip:a@h>;tag=1;x=2"));
    // This leaves a change not yet written to the text, so clear has to drop that as well as the
    // parsed parts. Otherwise get_text would rebuild a value from leftovers.
    na.set_tag(str("3"));
    na.clear();
    EXPECT_FALSE(na.is_angle());
    EXPECT_TRUE(na.is_quoted());
    EXPECT_EQ(text_of(na.get_text()), "");
    EXPECT_EQ(text_of(na.tag()), "");
    EXPECT_TRUE(na.params().empty());
    EXPECT_EQ(text_of(na.display_name()), "");
}

TEST(name_addr_params, tag_lives_in_its_own_field)
{
    name_addr na(str("<sip:a@h>;tag=1;x=2"));
    // An absent parameter gives an empty value, so the result cannot tell it from one present
    // without a value. Parameter names are matched without regard to case, as the lookup of X
    // shows.
    EXPECT_TRUE(na.get_param(str("tag")).empty());
    EXPECT_EQ(text_of(na.get_param(str("X"))), "2");
    EXPECT_TRUE(na.get_param(str("y")).empty());
    // Setting a parameter called tag, in any case, writes the tag field instead of adding to the
    // list. The rebuilt text puts the tag ahead of the other parameters.
    na.set_param(str("TAG"), str("9"));
    EXPECT_EQ(text_of(na.tag()), "9");
    EXPECT_EQ(text_of(na.get_text()), "<sip:a@h>;tag=9;x=2");
    na.set_param(str("x"), str("3"));
    na.set_param(str("y"), str("a b"));
    EXPECT_EQ(text_of(na.get_text()), "<sip:a@h>;tag=9;x=3;y=\"a b\"");
    // This form leaves out the tag and puts no quotes around values, so "y=a b" cannot be split
    // back reliably at the spaces.
    EXPECT_EQ(text_of(na.params_text()), "x=3 y=a b");
}

TEST(name_addr_params, add_param_appends_without_marking_modified)
{
    name_addr na(str("<sip:a@h>;x=1"));
    // add_param appends even when the name is there already, where set_param replaces the value.
    na.add_param(str("x"), str("2"));
    na.add_param(str("Tag"), str("t"));
    EXPECT_EQ(pairs_of(na.params()), "x=1|x=2");
    EXPECT_EQ(text_of(na.tag()), "t");
    EXPECT_EQ(text_of(na.get_text()), "<sip:a@h>;x=1");
    // Even an empty display name counts as a change. It makes the next get_text rebuild from the
    // fields, and only then do the added tag and the second x appear.
    na.set_display_name(str());
    EXPECT_EQ(text_of(na.get_text()), "<sip:a@h>;tag=t;x=1;x=2");
}

TEST(name_addr_params, set_replaces_tag_and_params)
{
    name_addr na(str("<sip:a@h>;tag=1;x=2"));
    // Reading the tag first makes sure there are parsed parts that set must replace, not just
    // text.
    EXPECT_EQ(text_of(na.tag()), "1");
    na.set(str("Carol <sip:c@h>"));
    EXPECT_EQ(text_of(na.tag()), "");
    EXPECT_TRUE(na.params().empty());
    EXPECT_EQ(text_of(na.display_name()), "Carol");
    na.set(str("sip:d@h;tag=5"));
    EXPECT_EQ(text_of(na.tag()), "5");
    EXPECT_EQ(text_of(na.display_name()), "");
    EXPECT_FALSE(na.is_angle());
}

TEST(name_addr_rebuild, bare_and_angle_forms)
{
    // A bare address stays bare when rebuilt, without gaining brackets, and the valueless lr is
    // written as "lr=".
    name_addr bare(str("sip:b@h;tag=x;lr"));
    bare.set_tag(str("y"));
    EXPECT_EQ(text_of(bare.get_text()), "sip:b@h;tag=y;lr=");
    name_addr bare_value(str("sip:b@h;p=q"));
    bare_value.set_param(str("p"), str("a b"));
    EXPECT_EQ(text_of(bare_value.get_text()), "sip:b@h;p=a b");
    name_addr angle(str("<sip:b@h>;tag=x"));
    // clear_tag empties the field without causing a rebuild: print, made from the fields, drops
    // the tag at once, while get_text still returns the old text. The set_param below forces the
    // rebuild that removes it there too.
    angle.clear_tag();
    EXPECT_EQ(text_of(angle.get_text()), "<sip:b@h>;tag=x");
    EXPECT_EQ(text_of(angle.print()), "<sip:b@h>");
    angle.set_param(str("lr"), str());
    EXPECT_EQ(text_of(angle.get_text()), "<sip:b@h>;lr=");
}

TEST(name_addr_rebuild, uri_changes_show_in_print_then_in_text)
{
    name_addr na(str("<sip:a@h>"));
    // A change made through the uri() reference is not noticed by the name_addr. print shows the
    // new host at once, but get_text keeps the old one until a setter of the name_addr itself,
    // here set_tag, causes a rebuild.
    na.uri().set_host(str("x"));
    EXPECT_EQ(text_of(na.print()), "<sip:a@x>");
    EXPECT_EQ(text_of(na.get_text()), "<sip:a@h>");
    na.set_tag(str("t"));
    EXPECT_EQ(text_of(na.get_text()), "<sip:a@x>;tag=t");
    // Unlike a change through uri(), set_uri itself causes the rebuild, and the braces of the
    // placeholders come through unaltered.
    na.set_uri(sip_uri(str("sip:{x-pre-trans}@{x-pre-adr}")));
    EXPECT_EQ(text_of(na.get_text()), "<sip:{x-pre-trans}@{x-pre-adr}>;tag=t");
}

} // namespace
