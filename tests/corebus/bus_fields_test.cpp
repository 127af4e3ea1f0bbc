// Reading a command's fields: local names, the last repeat wins, entities
// decoded, booleans and numbers as the handlers take them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corebus/bus_envelope.h"
#include "corebus/bus_fields.h"
#include "corebus/command_dispatch.h"
#include "runtime/log.h"
#include "tests/common/log_capture.h"
#include "tests/common/text.h"

namespace {

// A command's inner text goes into bus_fields, and its getters are checked for lookup, decoding
// and conversion to booleans, numbers and conference keys. Awkward texts are kept in one table
// that is used twice: first read directly through the getters, then wrapped in a SetDialogState
// and sent through the dispatcher, where a captured log line reveals the value that the handler
// saw. Both passes therefore have to agree on the same expected values. Here the prefixed x:CallID
// counts as a second CallID, so get returns it while get_all still lists "1" first.
TEST(bus_fields, the_last_repeat_wins_and_entities_are_decoded)
{
    bus_fields f("<CallID>1</CallID><x:CallID>two &amp; &lt;3&gt; &quot;q&quot; &apos;a&apos;</x:CallID>");
    EXPECT_EQ(text_of(f.get("CallID")), "two & <3> \"q\" 'a'");
    std::list<str> all = f.get_all("CallID");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(text_of(all.front()), "1");
}

// The getters do not report a missing field: text comes back empty and a number as 0, the same as
// for a field that is there but empty. Only has tells the two apart.
TEST(bus_fields, names_compare_case_sensitively_and_a_missing_field_is_empty)
{
    bus_fields f("<callid>1</callid>");
    EXPECT_FALSE(f.has("CallID"));
    EXPECT_EQ(text_of(f.get("CallID")), "");
    EXPECT_EQ(f.get_int("CallID"), 0);
}

// The two readers differ only in letter case: "TRUE" is true for get_bool and false for
// get_exact_bool. Neither trims, so " true" with its leading blank is false for both.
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
    // A number is read as far as it goes: " 486abc" skips the blank, stops at the letter and gives
    // 486, and "x" gives 0. The CSeq 4000000000 is above 2147483647, the largest 32-bit signed
    // value, hence get_unsigned.
    bus_fields f("<Code> 486abc</Code><Expires>-5</Expires><CSeq>4000000000</CSeq><Speed>x</Speed>");
    EXPECT_EQ(f.get_int("Code"), 486);
    EXPECT_EQ(f.get_int("Expires"), -5);
    EXPECT_EQ(f.get_unsigned("CSeq"), 4000000000u);
    EXPECT_EQ(f.get_int("Speed"), 0);
}

// A conference key names one mixer: no two texts give the same one, and
// what is no plain number names none.
TEST(bus_fields, conference_keys)
{
    // An id of 0 means that the text was refused. "0042" is refused because it would otherwise
    // share the key 42 with "42", and " 7" and "+7" would likewise share 7. 2147483648 is one more
    // than a 32-bit int can hold and gives 0 instead of wrapping round.
    const struct {
        const char* text;
        int id;
    } cases[] = {
        {"42", 42},      {"-300", -300}, {"2147483647", 2147483647}, {"-2147483647", -2147483647},
        {"0042", 0},     {"000042", 0},  {"0", 0},                   {"0000", 0},
        {"-0", 0},       {"-", 0},       {"", 0},                    {"7x", 0},
        {" 7", 0},       {"+7", 0},      {"2147483648", 0},          {"99999999999", 0},
    };
    for (const auto& c : cases) {
        bus_fields f(str("<ConfDest>") + c.text + "</ConfDest>");
        EXPECT_EQ(f.get_conference_id("ConfDest"), c.id) << c.text;
    }
}

TEST(bus_fields, line_breaks_between_fields_and_a_self_closing_field)
{
    // A self-closing field is present with an empty value, so a flag such as Mute has to be tested
    // with has, not by its text.
    bus_fields f("\r\n  <Name>t1</Name>\r\n  <Mute/>\r\n");
    EXPECT_EQ(text_of(f.get("Name")), "t1");
    EXPECT_TRUE(f.has("Mute"));
    EXPECT_EQ(text_of(f.get("Mute")), "");
}

// What a handler reads from a command's inner text, for texts that a plain
// reader could get wrong: each row is the inner text, the field asked for,
// whether it is there, its last value and all its values ("|" between).
struct awkward_case {
    const char* why;
    std::string content;
    const char* name;
    bool present;
    std::string last;
    // An absent field and a single empty value both give an empty string here, so present is
    // needed beside it. "1|" means two values, the second one empty.
    std::string all;
};

// Several rows pin down how lenient the reader is, so a stricter parser would change what handlers
// receive. Decoding runs once: "&amp;lt;" becomes "&lt;" and not "<". A raw "/>" inside a value
// ends the field as if it were self-closing, which leaves URI empty and loses the CallID after it;
// the first entity row shows that an escaped "&gt;" does no such harm.
std::vector<awkward_case> awkward_cases()
{
    return {
        {"missing among others", "<A>1</A><B>2</B>", "CallID", false, "", ""},
        {"empty text", "", "CallID", false, "", ""},
        {"repeated: the last wins, all in order", "<CallID>1</CallID><X>y</X><CallID>2</CallID><CallID>3</CallID>",
         "CallID", true, "3", "1|2|3"},
        {"repeated, the last empty", "<CallID>1</CallID><CallID></CallID>", "CallID", true, "", "1|"},
        {"entities decoded once", "<URI>&lt;sip:a@b&gt;;x=&amp;lt;</URI>", "URI", true, "<sip:a@b>;x=&lt;",
         "<sip:a@b>;x=&lt;"},
        {"numeric references and unknown entities stay", "<URI>&#65;&foo;&amp</URI>", "URI", true, "&#65;&foo;&amp",
         "&#65;&foo;&amp"},
        {"blanks inside the value are kept", "<CallID> 1 \t</CallID>", "CallID", true, " 1 \t", " 1 \t"},
        {"blanks and line ends between fields", "\r\n <A>1</A>\r\n\t<CallID>7</CallID>\r\n", "CallID", true,
         "7", "7"},
        {"a prefixed field", "<sns:CallID>5</sns:CallID>", "CallID", true, "5", "5"},
        {"two prefixes: the middle part is the name", "<a:CallID:x>5</a:CallID:x>", "CallID", true, "5", "5"},
        {"a leading colon is no prefix", "<:CallID>5</:CallID>", "CallID", false, "", ""},
        {"attributes, a quoted one with > and /", "<CallID a=\"x>/y\" b='1'>9</CallID>", "CallID", true, "9", "9"},
        {"self-closing", "<CallID/>", "CallID", true, "", ""},
        {"self-closing with a blank", "<CallID />", "CallID", true, "", ""},
        {"a child element stays raw, undecoded", "<CallID><x>&amp;</x></CallID>", "CallID", true, "<x>&</x>",
         "<x>&</x>"},
        {"a raw > in the value", "<CallID>a>b</CallID>", "CallID", true, "a>b", "a>b"},
        {"a raw /> in the value cuts the field short", "<URI>sip:x/>y</URI><CallID>4</CallID>", "URI", true, "",
         ""},
        {"...and the field after it is lost", "<URI>sip:x/>y</URI><CallID>4</CallID>", "CallID", false, "", ""},
        {"text before a field hides it", "junk<CallID>1</CallID><B>2</B>", "CallID", false, "", ""},
        {"...but not the next field", "junk<B>2</B><CallID>1</CallID>", "CallID", true, "1", "1"},
        {"a comment before a field", "<!-- c --><CallID>1</CallID>", "CallID", true, "1", "1"},
        {"an unterminated field", "<A>1</A><CallID>12", "CallID", true, "", ""},
        {"an unterminated start tag", "<CallID", "CallID", true, "", ""},
        {"the name compares case-sensitively", "<callid>1</callid>", "CallID", false, "", ""},
        {"a blank after the opening bracket", "< CallID>3</CallID>", "CallID", true, "3", "3"},
        {"CR and LF inside the value", "<CallID>a\r\nb</CallID>", "CallID", true, "a\r\nb", "a\r\nb"},
    };
}

std::string all_of(const bus_fields& f, const char* name)
{
    std::string out;
    // A flag is used rather than a test for an empty out, because the first value may itself be
    // empty: "" and "2" must give "|2", not "2".
    bool first = true;
    for (const str& v : f.get_all(name)) {
        out += (first ? "" : "|") + text_of(v);
        first = false;
    }
    return out;
}

TEST(bus_fields, awkward_texts)
{
    for (const awkward_case& c : awkward_cases()) {
        bus_fields f(str_of(c.content));
        EXPECT_EQ(f.has(c.name), c.present) << c.why;
        EXPECT_EQ(text_of(f.get(c.name)), c.last) << c.why;
        EXPECT_EQ(all_of(f, c.name), c.all) << c.why;
        // The expectation comes from the last value alone. Line ends between fields do not count,
        // so the row with "\r\n" around its fields expects null, while "a\r\nb" expects a pointer.
        EXPECT_EQ(f.first_line_break({c.name}) != nullptr, c.last.find_first_of("\r\n") != std::string::npos)
            << c.why;
    }
}

// The same texts as the body of a SetDialogState for a port that does not
// exist, through the whole dispatcher: its log line shows the CallID the
// handler read. A marker line before each row keeps equal lines apart.
TEST(bus_fields, awkward_texts_through_the_dispatcher)
{
    log_capture_start();
    set_log_category(0, true);
    const std::string line = "Not setting dialog state of non-existing call port (call-id=";
    int n = 0;
    for (const awkward_case& c : awkward_cases()) {
        // The log line shows the CallID only, so rows that ask for another field have nothing to
        // compare, and a value with a line break does not fit the single expected line.
        if (std::string(c.name) != "CallID" || c.last.find_first_of("\r\n") != std::string::npos)
            continue;
        std::string marker = "row " + std::to_string(++n);
        log_message(0, 0, str_of(marker), str::null);
        std::string body = "<sns:SetDialogState>" + c.content + "</sns:SetDialogState>";
        dispatch_sns_command(bus_command_envelope(str_of(body)));
        std::vector<std::string> lines = log_capture_lines();
        // Lines from earlier rows are dropped up to this row's marker. The test for an empty list
        // ends the loop if the marker never arrived, and the comparison below then fails.
        while (!lines.empty() && lines.front() != marker)
            lines.erase(lines.begin());
        // The whole list is compared, so an additional line logged during the dispatch fails the
        // row too. For a missing field the expected line ends in "(call-id=)".
        std::vector<std::string> want = {marker, line + c.last + ")"};
        EXPECT_EQ(lines, want) << c.why;
    }
}

}  // namespace
