// The CSV line, field and quoting helpers that the rates import and export use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/web_text.h"

namespace rates_csv_fields_test {

// Drives the CSV helpers with small tables and turns their results into std::string for
// comparison. Splitting works by consumption: each take call removes a piece from the front of the
// string it is given, and the loops collect pieces until nothing is left. Quoting is checked
// separately.
std::string text(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

std::vector<std::string> lines_of(const char* csv)
{
    str rest = csv;
    std::vector<std::string> out;
    // Tests before taking, so a final line end adds no empty last line: "z" with CR LF gives one
    // line.
    while (!rest.empty())
        out.push_back(text(take_csv_line(rest, ',')));
    return out;
}

std::vector<std::string> fields_of(const char* line_text)
{
    str line = line_text;
    std::vector<std::string> out;
    // Takes before testing, so even an empty line yields one field.
    do
        out.push_back(text(take_csv_field(line, ',')));
    while (!line.empty());
    return out;
}

TEST(csv_fields, lines)
{
    // For lines, each double quote flips between inside and outside. A doubled quote flips twice,
    // so a line feed after it is still inside.
    struct {
        const char* csv;
        std::vector<std::string> lines;
        const char* why;
    } cases[] = {
        {"a,b\r\nc\nd", {"a,b", "c", "d"}, "CR LF and LF end lines"},
        {"\"x\r\ny\",1\r\nz\r\n", {"\"x\r\ny\",1", "z"}, "a line break inside quotes stays"},
        {"\"a\"\"\nb\",1\nc", {"\"a\"\"\nb\",1", "c"}, "a doubled quote does not close"},
        {"ab\"c,d\ne", {"ab\"c,d\ne"}, "any double quote opens a quoted part, also inside a field"},
        {"ab\"c\"d\ne", {"ab\"c\"d", "e"}, "and the next one closes it"},
        {"a\rb\n", {"a\rb"}, "a lone CR is a byte"},
        {"\"open\nto the end", {"\"open\nto the end"}, "an unclosed quote takes the rest"},
        {"\n\nx", {"", "", "x"}, "empty lines"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lines_of(c.csv), c.lines) << c.why;
}

TEST(csv_fields, fields)
{
    // For fields, a quote opens a quoted part only as the first byte; after a blank it is plain
    // text.
    struct {
        const char* line;
        std::vector<std::string> fields;
        const char* why;
    } cases[] = {
        {"a,b,,d", {"a", "b", "", "d"}, "plain"},
        {"\"a,b\",c", {"a,b", "c"}, "a separator inside quotes"},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}, "doubled quotes"},
        {"\"ab\"cd,e", {"ab", "e"}, "bytes after the closing quote are dropped"},
        {" \"a\",b", {" \"a\"", "b"}, "a quote after a blank is a byte"},
        {"\"unclosed,b", {"unclosed,b"}, "an unclosed quote takes the rest"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fields_of(c.line), c.fields) << c.why;
}

TEST(csv_fields, quote_only_where_needed)
{
    // A lone CR is quoted too, although line splitting treats it as an ordinary byte.
    struct {
        const char* field;
        const char* quoted;
    } cases[] = {
        {"Berlin", "Berlin"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"cr\ronly", "\"cr\ronly\""},
        {"a;b", "a;b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(csv_quote(c.field, ',')), c.quoted) << c.field;
    // The same text stayed bare in the table, where the separator was a comma.
    EXPECT_EQ(text(csv_quote("a;b", ';')), "\"a;b\"") << "the separator given";
}

}  // namespace rates_csv_fields_test
