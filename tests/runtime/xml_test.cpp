// The lenient XML element tree: cutting elements, parsing names, attribute
// pieces and content, entities, and writing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/xml.h"

namespace {

// Copies by length rather than up to a NUL, so a str needs no terminator and embedded zero bytes
// would show in a comparison.
std::string s(const str& v)
{
    return std::string(v.data(), (size_t)v.length());
}

// Returns the raw attribute pieces, quotes included, in the order they were parsed; comparing the
// vectors checks their number and order too.
std::vector<std::string> pieces(const xml_tag& t)
{
    std::vector<std::string> out;
    for (const str& p : t.attributes)
        out.push_back(s(p));
    return out;
}

TEST(xml_parse, document_mode_skips_declaration_and_comment)
{
    // With 1 as second argument the parser looks for the root element behind the prolog; with 0,
    // as in later tests, the text starts at the tag itself. The piece keeps its quotes, while
    // attribute() returns the bare value.
    xml_tag t("<?xml version=\"1.0\"?>\n<!-- note -->\n<root a=\"1\"><x/></root>", 1);
    EXPECT_EQ(s(t.name()), "root");
    EXPECT_EQ(pieces(t), std::vector<std::string>{"a=\"1\""});
    EXPECT_EQ(s(t.content()), "<x/>");
    EXPECT_EQ(s(t.attribute("a")), "1");
}

TEST(xml_parse, document_cases)
{
    // An element that is never closed keeps its name but gets no content, as "<a><b/>" shows.
    // Blanks before the root are skipped, other text there leaves no name, and a namespace prefix
    // stays part of the name.
    struct case_t {
        const char* text;
        const char* name;
        const char* content;
    };
    const case_t cases[] = {
        {"x<a/>", "", ""},
        {"  <a>t</a>", "a", "t"},
        {"<?pi x?>\r\n<env:Envelope>b</env:Envelope>", "env:Envelope", "b"},
        // A DOCTYPE's '>' closes no level, and a stray closing tag pulls the
        // next opening tag into its piece: both leave no named element.
        {"<!DOCTYPE d><r/>", "", ""},
        {"</stray> <b>1</b>", "", ""},
        {"", "", ""},
        {"<a><b/>", "a", ""},
        {"<a>unclosed", "a", ""},
    };
    for (const case_t& c : cases) {
        xml_tag t(c.text, 1);
        EXPECT_EQ(s(t.name()), c.name) << c.text;
        EXPECT_EQ(s(t.content()), c.content) << c.text;
    }
}

TEST(xml_cut, next_and_first_element)
{
    // The two cutters differ when no element is complete: xml_next_element hands out the whole
    // remaining text, while xml_first_element returns nothing and leaves its argument alone. In
    // the CDATA case "<!" raises the depth and "]]>" does not lower it, so the depth never comes
    // back to 0 and even <b/> is swallowed.
    struct case_t {
        const char* text;
        const char* next;       // xml_next_element's piece
        const char* rest;       // what it leaves
        bool complete;          // xml_first_element finds one
    };
    const case_t cases[] = {
        {"<a/><b>t</b>", "<a/>", "<b>t</b>", true},
        {"<a><b/>", "<a><b/>", "", false},
        {"<b>t</b>", "<b>t</b>", "", true},
        {"pre<a>x</a>post", "pre<a>x</a>", "post", true},
        {"<?xml v?><r/>", "<?xml v?>", "<r/>", true},
        {"<!-- c --><r/>", "<!-- c -->", "<r/>", true},
        {"<a>x->y</a>", "<a>x->", "y</a>", true},
        {"<a><![CDATA[z]]></a><b/>", "<a><![CDATA[z]]></a><b/>", "", false},
        // Brackets in a comment do not count.
        {"<!-- *71<number> --><r/>", "<!-- *71<number> -->", "<r/>", true},
        {"<c><!-- <x> --><s/></c><d/>", "<c><!-- <x> --><s/></c>", "<d/>", true},
        {"", "", "", false},
    };
    for (const case_t& c : cases) {
        str text = c.text;
        EXPECT_EQ(s(xml_next_element(text)), c.next) << c.text;
        EXPECT_EQ(s(text), c.rest) << c.text;
        // The first call has already shortened text, so the second cutter needs a new copy.
        str again = c.text;
        str first = xml_first_element(again);
        if (c.complete) {
            EXPECT_EQ(s(first), c.next) << c.text;
            EXPECT_EQ(s(again), c.rest) << c.text;
        } else {
            EXPECT_TRUE(first.empty()) << c.text;
            EXPECT_EQ(s(again), c.text) << c.text;
        }
    }
}

// The element's end found by jumping between angle brackets is the one a
// walk over every byte finds: the depth rules of the header, byte by byte.
int element_end_byte_by_byte(const char* b, int from, int to)
{
    // Tags opened and not yet closed. In "<a>x</a>" the a raises it to 1, the '/' lowers it to 0,
    // and the last '>' finds 0 and gives 8, the index just behind it. A stray closing tag takes it
    // to -1, so the next opening tag brings it to 0 and its '>' ends the piece.
    int depth = 0;
    // Starts at 0 instead of the byte before from: the result may depend only on the bytes from
    // from up to, but not including, to.
    char prev = 0;
    for (int i = from; i < to; i++) {
        char c = b[i];
        // A comment: to its "-->", the end when it is a whole piece.
        if (c == '<' && to - i >= 4 && b[i + 1] == '!' && b[i + 2] == '-' && b[i + 3] == '-') {
            // The search begins behind the opening dashes, so they cannot serve as the closing
            // ones too: "<!---->" ends at 7, while "<!-->" stays open.
            int stop = -1;
            for (int j = i + 4; j + 2 < to && stop < 0; j++)
                if (b[j] == '-' && b[j + 1] == '-' && b[j + 2] == '>')
                    stop = j + 3;
            // An open comment hides whatever follows it, so no end can be found later either.
            if (stop < 0)
                return -1;
            if (depth == 0)
                return stop;
            // The loop's own step then lands on the byte behind the comment. prev becomes '>' so
            // that a '/' before the comment cannot pair with a '>' after it.
            i = stop - 1;
            prev = '>';
            continue;
        }
        // The byte after '<' decides the direction, so the depth changes one byte late. This must
        // come before the test for '>': in "<>" the '>' itself raises the depth to 1 and therefore
        // ends nothing.
        if (prev == '<')
            depth += c == '/' ? -1 : 1;
        if (c == '>') {
            // "/>", "?>" and "->" close a level by themselves. That is why "<a>x->y</a>" is cut
            // after "x->": the arrow takes the depth from 1 to 0. At depth 0 an arrow leads to -1
            // and ends nothing.
            if (prev == '/' || prev == '?' || prev == '-') {
                if (--depth == 0)
                    return i + 1;
            } else if (depth == 0) {
                return i + 1;
            }
        }
        prev = c;
    }
    return -1;
}

TEST(xml_cut, element_end_is_the_byte_walks)
{
    const char* cases[] = {
        "<a>x</a>",        "<a/>",           "<?xml v?><r/>", "<!-- c --><r/>", "<<a>>",         "<>",
        "x>",              "<a><b/></a>tail", "</a>",          "<a",             "<",             ">",
        "<a>>b</a>",       "<a/-><b>",        "<-->",          "<a></>",         "<s:E><s:B><C>1</C></s:B></s:E>",
        "<!-- <n> --><r/>", "<a><!-- <b> -> --></a>x", "<!-- <open", "<!---->",     "<a><!--x--><b/></a>",
    };
    for (const char* c : cases) {
        // The comparison prints only the two bounds, so the trace adds the text to a failure.
        SCOPED_TRACE(c);
        int n = (int)strlen(c);
        // Each text is tried over every range, also those that start or stop inside a tag. For
        // "<a/>", with length 4, that makes 5 + 4 + 3 + 2 + 1 = 15 ranges, the empty ones
        // included.
        for (int from = 0; from <= n; from++)
            for (int to = from; to <= n; to++)
                EXPECT_EQ(xml_element_end(c, from, to), element_end_byte_by_byte(c, from, to)) << from << " " << to;
    }
    // Random texts of the bytes that count and others between them.
    const char alphabet[] = "<>/?-a <<>>";
    // A fixed seed gives the same texts on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition, and the draws use the upper bits because the low bits of
    // such a generator repeat after short periods.
    unsigned seed = 12345;
    std::string text;
    for (int round = 0; round < 20000; round++) {
        seed = seed * 1103515245u + 12345u;
        int length = (int)(seed >> 16) % 24;
        text.clear();
        for (int i = 0; i < length; i++) {
            seed = seed * 1103515245u + 12345u;
            // The - 1 leaves out the terminating NUL. Of the 11 characters, 3 are '<' and 3 are
            // '>', so brackets come up often enough to nest and collide.
            text.push_back(alphabet[(seed >> 16) % (sizeof alphabet - 1)]);
        }
        seed = seed * 1103515245u + 12345u;
        // from can equal length, which tests an empty range as well.
        int from = length == 0 ? 0 : (int)(seed >> 16) % (length + 1);
        // Stops at the first mismatch instead of reporting up to 20000 of them.
        ASSERT_EQ(xml_element_end(text.data(), from, length), element_end_byte_by_byte(text.data(), from, length))
            << text << " from " << from;
    }
}

TEST(xml_parse, attribute_pieces)
{
    // Pieces split at blanks outside double quotes only: single quotes do not hold x='a b'
    // together, and its value keeps the unmatched quote. Entities are decoded in a properly quoted
    // value but left as they are in an unquoted one. Names are matched with their case.
    struct case_t {
        const char* text;
        std::vector<std::string> pieces;
        const char* attribute;
        const char* value;
        bool present;
    };
    const case_t cases[] = {
        {"<t x=\"1 2\" y=\"3\"/>", {"x=\"1 2\"", "y=\"3\""}, "x", "1 2", true},
        {"<t x=\"1 2\" y=\"3\"/>", {"x=\"1 2\"", "y=\"3\""}, "y", "3", true},
        {"<t x = \"1\"/>", {"x", "=", "\"1\""}, "x", "", true},
        {"<t x='a b'/>", {"x='a", "b'"}, "x", "'a", true},
        {"<t x='ab'/>", {"x='ab'"}, "x", "ab", true},
        {"<t X=\"1\"/>", {"X=\"1\""}, "x", "", false},
        {"<t a=\"&lt;&amp;&quot;\">c</t>", {"a=\"&lt;&amp;&quot;\""}, "a", "<&\"", true},
        {"<t a=unquoted&amp;>c</t>", {"a=unquoted&amp;"}, "a", "unquoted&amp;", true},
        {"<t a=\"1\" b=\"2", {"a=\"1\"", "b=\"2"}, "b", "\"2", true},
        {"<t a=\"x/y\">c</t>", {"a=\"x/y\""}, "a", "x/y", true},
    };
    for (const case_t& c : cases) {
        xml_tag t(c.text, 0);
        EXPECT_EQ(s(t.name()), "t") << c.text;
        EXPECT_EQ(pieces(t), c.pieces) << c.text;
        str v = t.attribute(c.attribute);
        EXPECT_EQ(s(v), c.value) << c.text;
        if (!c.present) {
            EXPECT_TRUE(v.empty());
        }
    }
}

TEST(xml_parse, unterminated_tag_has_no_content)
{
    // The end of the text closes the attribute list here, so the name and the attribute are still
    // available although no '>' was found.
    xml_tag t("<t a=\"1\"", 0);
    EXPECT_EQ(s(t.name()), "t");
    EXPECT_EQ(pieces(t), std::vector<std::string>{"a=\"1\""});
    EXPECT_TRUE(t.content().empty());
}

TEST(xml_parse, closing_name_is_not_compared)
{
    // Any closing tag lowers the depth by its '/', so "</b>" ends the element a.
    xml_tag t("<a>text</b>", 0);
    EXPECT_EQ(s(t.name()), "a");
    EXPECT_EQ(s(t.content()), "text");
}

TEST(xml_escape, unescape_cases)
{
    // Decoding is a single pass whose output is not read again: "&amp;lt;" becomes "&lt;" and not
    // "<". An ampersand that starts no known, terminated entity is copied as it is. In "&&lt;" the
    // first one is copied and the second still starts an entity.
    struct case_t {
        const char* in;
        const char* out;
    };
    const case_t cases[] = {
        {"a &amp;lt; b &#65;", "a &lt; b &#65;"},
        {"&apos;&quot;&amp;&lt;&gt;", "'\"&<>"},
        {"&aquot;", "\""},
        {"no entity", "no entity"},
        {"& alone", "& alone"},
        {"&unknown; &lt", "&unknown; &lt"},
        {"&&lt;", "&<"},
        {"x&gt;", "x>"},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(s(xml_unescape(c.in)), c.out) << c.in;
}

TEST(xml_escape, escape_each_special_once)
{
    // The ampersands that the escaping itself adds must not be escaped again, or "'" would end up
    // as "&amp;apos;".
    EXPECT_EQ(s(xml_escape("'\"&<>")), "&apos;&quot;&amp;&lt;&gt;");
    // Text that already looks escaped is escaped once more, so callers must pass raw text, and
    // only once.
    EXPECT_EQ(s(xml_escape("&amp;")), "&amp;amp;");
    EXPECT_EQ(s(xml_escape("plain text")), "plain text");
}

TEST(xml_escape, quoted_attribute_always_escapes)
{
    // The value always stands in double quotes, so an apostrophe can stay as it is, unlike in
    // xml_escape. An empty value still yields the pair of quotes.
    struct case_t {
        const char* value;
        const char* quoted;
    };
    const case_t cases[] = {
        {"v", "\"v\""},
        {"a&b", "\"a&amp;b\""},
        {"<x>", "\"&lt;x&gt;\""},
        {"say \"hi\"", "\"say &quot;hi&quot;\""},
        {"it's", "\"it's\""},
        {"", "\"\""},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(s(xml_quote_attribute(c.value)), c.quoted) << c.value;
}

TEST(xml_escape, unquote_cases)
{
    // Quotes go only as a matching pair, and entities are decoded only when such a pair was
    // removed. A single '"' is not a pair with itself and stays.
    struct case_t {
        const char* in;
        const char* out;
    };
    const case_t cases[] = {
        {"\"a&lt;b\"", "a<b"}, {"'x'", "x"}, {"plain&lt;", "plain&lt;"}, {"\"", "\""}, {"\"mixed'", "\"mixed'"},
        {"\"\"", ""},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(s(xml_unquote_attribute(c.in)), c.out) << c.in;
    EXPECT_TRUE(xml_unquote_attribute("").empty());
}

TEST(xml_write, to_text)
{
    // The same element is written before and after it gets content: while raw_content is empty the
    // short form "/>" is used. An element without a name yields nothing, not even the declaration
    // that was asked for.
    xml_tag e(false);
    e.set_name("e");
    e.add_attribute("k", "v");
    EXPECT_EQ(s(e.to_text(false)), "<e k=\"v\"/>");
    e.raw_content = "t";
    EXPECT_EQ(s(e.to_text(false)), "<e k=\"v\">t</e>");
    EXPECT_EQ(s(e.to_text(true)), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<e k=\"v\">t</e>");
    xml_tag nameless(false);
    EXPECT_TRUE(nameless.to_text(true).empty());
}

TEST(xml_write, children_and_escaped_text)
{
    xml_tag root(false);
    root.set_name("r");
    // The text is escaped when the child is made. Adding and writing it must not escape it again,
    // or "<" would arrive as "&amp;lt;".
    root.add_child(xml_tag("a", "1 < 2"));
    root.add_child(xml_tag("b", ""));
    EXPECT_EQ(s(root.to_text(false)), "<r><a>1 &lt; 2</a><b/></r>");
}

TEST(xml_write, any_value_survives_write_and_read)
{
    const char* values[] = {"'\"&<>", "&amp;", "a\"b c", "&lt;&gt;", "tab\there", "", "x'y\"z"};
    for (const char* v : values) {
        xml_tag e(false);
        e.set_name("e");
        e.add_attribute("k", v);
        e.add_child(xml_tag("c", v));
        // to_text(true) puts a declaration in front, so reading back needs document mode to reach
        // e.
        xml_tag back(e.to_text(true), 1);
        EXPECT_EQ(s(back.attribute("k")), v);
        // A named copy, since xml_next_element cuts the child out of the string it is given.
        // text() then has to undo the escaping done when c was made.
        str content = back.content();
        xml_tag child(xml_next_element(content), 0);
        EXPECT_EQ(s(child.text()), v);
    }
}

TEST(xml_write, only_characters_of_xml_survive_valid_chars)
{
    // Each byte of an invalid sequence becomes its own '?', so the length in bytes is kept; after
    // a broken lead byte a good character such as x survives. The limit is exact: F4 90 80 80
    // would encode 0x100000 + 0x10000 = 0x110000, one above the highest code point.
    struct valid_case {
        std::string in, out;
        const char* why;
    } cases[] = {
        {"plain <&> text", "plain <&> text", "markup is left to the escaping"},
        {"tab\there\r\n", "tab\there\r\n", "tab, CR and LF are characters"},
        {std::string("a\001b\000c", 5), "a?b?c", "other control bytes are not"},
        {"\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80", "2, 3, 4 byte forms"},
        {"\xc3", "?", "cut short at the end"},
        {"\xc3x", "?x", "a lead byte without its continuation"},
        {"\x80", "?", "a lone continuation byte"},
        {"\xc0\xaf", "??", "an overlong form"},
        {"\xed\xa0\x80", "???", "a surrogate"},
        {"\xef\xbf\xbe", "???", "U+FFFE"},
        {"\xf4\x90\x80\x80", "????", "above U+10FFFF"},
        {"\xf8\x88\x80\x80\x80", "?????", "five-byte forms"},
    };
    // The length is passed explicitly because one input holds a NUL, at which a plain C string
    // would end.
    for (const valid_case& c : cases)
        EXPECT_EQ(s(xml_valid_chars(str(c.in.data(), (int)c.in.size()))), c.out) << c.why;
}

} // namespace
