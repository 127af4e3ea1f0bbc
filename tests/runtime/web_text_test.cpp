// The web text conversions: attribute escaping, CSV quoting and splitting,
// URL encoding and the decoding of queries and form bodies, edge by edge.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/path_confinement.h"
#include "runtime/web_text.h"
#include "tests/common/text.h"

namespace web_text_test {

TEST(web_text, escaping_and_encoding_follow_their_character_rules)
{
    // One signature, str from const str&, lets a single table drive three converters. In "c=%zz"
    // each z counts 32, so the pair makes 32 * 16 + 32 = 544, whose low byte is 32, a blank: the
    // expected line is "c: ".
    struct conversion_case {
        str (*convert)(const str&);
        const char* text;
        const char* expected;
        const char* why;
    } cases[] = {
        {escape_html_entities, "a\"b'c<d>e&f", "a&#34;b&#39;c&#60;d&#62;e&#38;f", "five characters as references"},
        {escape_html_entities, "x\r\n \xE9", "x\r\n \xE9", "other bytes copied"},
        {url_encode, "a b", "a+b", "a blank is a plus"},
        {url_encode, "a/b", "a%2Fb", "a slash in upper-case hex"},
        {url_encode, "Az09_.-", "Az09_.-", "plain characters stay"},
        {url_encode, "\xE9%", "%E9%25", "bytes above 127 and the percent sign"},
        {decode_query_to_lines, "a=1&b=x+y%41", "a:1\nb:x yA", "pairs as lines"},
        {decode_query_to_lines, "c=%zz&d=%4", "c: \nd:%4", "non-hex digits count 32; a short escape stays"},
    };
    for (const conversion_case& c : cases)
        EXPECT_EQ(text_of(c.convert(c.text)), c.expected) << c.why;
    // 0xE9 is 233. Held in a signed char it is -23, so the conversion must go through an unsigned
    // byte before the digits are written.
    EXPECT_EQ(text_of(html_numeric_entity(0xE9)), "&#233;");
    EXPECT_EQ(text_of(html_numeric_entity((char)0xE9)), "&#233;") << "a signed byte is taken unsigned";
}

TEST(web_text, csv_quote_only_quotes_fields_that_need_it)
{
    // Quoting depends on the separator in use: "a,b" is quoted for ',' but stays bare for ';'. A
    // double quote, a CR or an LF calls for quotes whatever the separator, and inner quotes are
    // doubled. An empty field stays empty rather than becoming a pair of quotes.
    struct quote_case {
        const char* field;
        char sep;
        const char* expected;
    } cases[] = {
        {"plain", ',', "plain"},         {"a,b", ',', "\"a,b\""},          {"a,b", ';', "a,b"},
        {"say \"hi\"", ',', "\"say \"\"hi\"\"\""}, {"two\nlines", ';', "\"two\nlines\""}, {"cr\r", ';', "\"cr\r\""},
        {"", ',', ""},
    };
    for (const quote_case& c : cases)
        EXPECT_EQ(text_of(csv_quote(c.field, c.sep)), c.expected) << c.field;
}

TEST(web_text, query_pairs_are_decoded_lowered_and_trimmed)
{
    // In "a+b%2Bc" the plus must become a blank before %2B is decoded; the other way round the
    // decoded plus would be lost to a blank as well. "a=1?b=2&a=3" gives three pairs, and the
    // second a overwrites the first, leaving a=3 and b=2.
    struct query_case {
        const char* query;
        std::map<std::string, std::string> expected;
        const char* why;
    } cases[] = {
        {"Name=a+b%2Bc", {{"name", "a b+c"}}, "name lowered, value decoded"},
        {"empty=&none&x=1", {{"empty", ""}, {"x", "1"}}, "a name without '=' is dropped"},
        {"a=b=c", {{"a", "b=c"}}, "a pair splits at its first '='"},
        {"a=1?b=2&a=3", {{"a", "3"}, {"b", "2"}}, "'?' separates too; a later pair replaces"},
        {"t=%20%09x%0D%0A", {{"t", "x"}}, "values trimmed of blanks, tabs, CR and LF"},
        {"p=%4", {{"p", "%4"}}, "a short escape stays"},
        {"=v", {}, "an empty name is dropped"},
    };
    for (const query_case& c : cases) {
        // A fresh map for each query keeps the pairs of an earlier case out of the comparison.
        std::map<str, str> parameters;
        parse_query_into_map(c.query, parameters);
        // Comparing whole maps makes a missing name fail as well as one that should have been
        // dropped.
        std::map<std::string, std::string> got;
        for (auto& p : parameters)
            got[text_of(p.first)] = text_of(p.second);
        EXPECT_EQ(got, c.expected) << c.why;
    }
}

// The fields whose values a log line masks: credentials by any of their names.
TEST(web_text, secret_field_names_are_recognised_whatever_their_case)
{
    for (const char* name : {"auth", "Authorization", "pass", "login_password", "WEB_PASS", "pw_pass", "mpin", "pin"})
        EXPECT_TRUE(is_secret_field_name(name)) << name;
    // "authority" and "pinned" begin with words that count as secret above, so neither a prefix
    // match nor a plain substring search would pass here.
    for (const char* name : {"name", "authority", "pinned", "domain", "upload", ""})
        EXPECT_FALSE(is_secret_field_name(name)) << name;
}

TEST(web_text, csv_lines_and_fields_are_cut_from_the_front)
{
    // Each call removes the line it returns from text, so these checks depend on their order. The
    // CR LF after d goes with its line, and the last line, which has no line end, leaves text
    // empty.
    str text = "a,\"b\nc\",d\r\nsecond line\nthird";
    EXPECT_EQ(text_of(take_csv_line(text, ',')), "a,\"b\nc\",d") << "a line break inside quotes stays";
    EXPECT_EQ(text_of(take_csv_line(text, ',')), "second line");
    EXPECT_EQ(text_of(take_csv_line(text, ',')), "third");
    EXPECT_TRUE(text.empty());
    // The quotes after x are a doubled pair, so the LF behind them is still inside the field. The
    // line ends only at the LF after y's closing quote.
    str escaped = "\"x\"\"\ny\"\nrest";
    EXPECT_EQ(text_of(take_csv_line(escaped, ',')), "\"x\"\"\ny\"") << "a doubled quote does not close";
    str bare_cr = "one\rtwo\nthree";
    EXPECT_EQ(text_of(take_csv_line(bare_cr, ',')), "one\rtwo") << "a bare CR is no line end";

    // field is the unquoted value and rest is what stays in the line once the field and its
    // separator are gone. Separators inside quotes do not cut: the fifth case yields a,"b",c and
    // leaves d.
    struct field_case {
        const char* line;
        char sep;
        const char* field;
        const char* rest;
        const char* why;
    } cases[] = {
        {"", ',', "", "", "empty line"},
        {"a,b", ',', "a", "b", "unquoted"},
        {" a ;b", ';', " a ", "b", "unquoted fields are not trimmed"},
        {"last", ',', "last", "", "no separator"},
        {"\"a,\"\"b\"\",c\",d", ',', "a,\"b\",c", "d", "quoted with doubled quotes"},
        {"\"a\"junk,d", ',', "a", "d", "text after the closing quote is dropped"},
        {"\"open,d", ',', "open,d", "", "no closing quote"},
        {"\"a\"", ',', "a", "", "quoted, no separator"},
    };
    for (const field_case& c : cases) {
        // A copy of its own, because taking a field shortens the string it is given.
        str line = c.line;
        EXPECT_EQ(text_of(take_csv_field(line, c.sep)), c.field) << c.why;
        EXPECT_EQ(text_of(line), c.rest) << c.why;
    }
}

TEST(web_text, the_separator_is_found_in_the_first_line)
{
    // The first separator outside quotes wins, so "a,b;c" gives ',' and "a;b,c" gives ';'. After a
    // quoted field the separator must follow the closing quote directly: in "a"x,b the x stands
    // there, and the answer falls back to ';'. The fallback also serves empty text, a first line
    // without a separator and a quote left open.
    struct separator_case {
        const char* text;
        char sep;
    } cases[] = {
        {"a,b;c", ','},         {"a\tb,c", '\t'},        {"a;b,c", ';'},         {"abc\na,b", ';'},
        {"abc", ';'},           {"\"a\",b", ','},        {"\"a\"\tb", '\t'},     {"\"a\\\",b\",c", ','},
        {"\"a\"x,b", ';'},      {"\"abc\nd,e", ';'},     {"", ';'},
    };
    for (const separator_case& c : cases)
        EXPECT_EQ(detect_csv_separator(c.text), c.sep) << c.text;
}

TEST(web_text, safe_file_names_stay_relative_and_below_their_directory)
{
    // Two dots in a row are refused wherever they stand, even in "a..b", which names no parent
    // directory. A single leading dot is refused only at the start of the whole name, so "dir/.x"
    // passes.
    struct name_case {
        const char* name;
        bool safe;
    } cases[] = {
        {"tftp/a.cfg", true},  {"images/x.png", true}, {"a..b", false},      {"tftp/../pbx.xml", false},
        {"/etc/passwd", false}, {"\\share", false},     {".hidden", false},  {"c:x", false},
        {"dir/.x", true},       {"x/..", false},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(is_safe_file_name(c.name), c.safe) << c.name;
}

}  // namespace web_text_test
