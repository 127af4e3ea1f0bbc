// Reading a command's fields: local names, the last repeat wins, entities
// decoded, booleans and numbers as the handlers take them.
#include <gtest/gtest.h>

#include "corebus/bus_fields.h"
#include "tests/common/text.h"

namespace {

TEST(bus_fields, the_last_repeat_wins_and_entities_are_decoded)
{
    bus_fields f("<CallID>1</CallID><x:CallID>two &amp; &lt;3&gt; &quot;q&quot; &apos;a&apos;</x:CallID>");
    EXPECT_EQ(text_of(f.get("CallID")), "two & <3> \"q\" 'a'");
    std::list<str> all = f.get_all("CallID");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(text_of(all.front()), "1");
}

TEST(bus_fields, names_compare_case_sensitively_and_a_missing_field_is_empty)
{
    bus_fields f("<callid>1</callid>");
    EXPECT_FALSE(f.has("CallID"));
    EXPECT_EQ(text_of(f.get("CallID")), "");
    EXPECT_EQ(f.get_int("CallID"), 0);
}

struct bool_case {
    const char* text;
    bool any_case;   // get_bool
    bool exact;      // get_exact_bool
};

TEST(bus_fields, booleans)
{
    const bool_case cases[] = {
        {"true", true, true},   {"TRUE", true, false}, {"True", true, false},
        {"false", false, false}, {"", false, false},   {"yes", false, false},
        {" true", false, false},
    };
    for (const bool_case& c : cases) {
        bus_fields f(str("<Found>") + c.text + "</Found>");
        EXPECT_EQ(f.get_bool("Found"), c.any_case) << c.text;
        EXPECT_EQ(f.get_exact_bool("Found"), c.exact) << c.text;
    }
}

TEST(bus_fields, numbers)
{
    bus_fields f("<Code> 486abc</Code><Expires>-5</Expires><CSeq>4000000000</CSeq><Speed>x</Speed>");
    EXPECT_EQ(f.get_int("Code"), 486);
    EXPECT_EQ(f.get_int("Expires"), -5);
    EXPECT_EQ(f.get_unsigned("CSeq"), 4000000000u);
    EXPECT_EQ(f.get_int("Speed"), 0);
}

TEST(bus_fields, line_breaks_between_fields_and_a_self_closing_field)
{
    bus_fields f("\r\n  <Name>t1</Name>\r\n  <Mute/>\r\n");
    EXPECT_EQ(text_of(f.get("Name")), "t1");
    EXPECT_TRUE(f.has("Mute"));
    EXPECT_EQ(text_of(f.get("Mute")), "");
}

}  // namespace
