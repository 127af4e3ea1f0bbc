// Word lists, counters held as text, the element search and character references.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runtime/text_tools.h"
#include "tests/common/text.h"

namespace text_tools_test {

// Checks small text helpers on tables of input and expected output: word lists, counters, element
// lookup, character references and a hash. Many rows fix results for malformed or empty input,
// which a change to the helpers must keep.
TEST(text_words, list_contains_word)
{
    // Words match whole and with their case, and runs of blanks do not matter. An empty list
    // contains any word asked for in these rows.
    struct {
        const char* word;
        const char* list;
        bool contained;
    } cases[] = {
        {"b", "a b c", true}, {"b", "a  b", true}, {"d", "a b c", false}, {"x", "", true},
        {"", "", true}, {"B", "a b", false}, {"ab", "a b", false}, {"c", "  a b c  ", true},
        {"a", "aa", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(list_contains_word(str(c.word), str(c.list)), c.contained) << c.word << "|" << c.list;
}

TEST(text_words, join_and_split)
{
    EXPECT_EQ(text_of(join_words(std::list<str>{"a", "b", "c"})), "a b c");
    // An empty first word leaves no leading blank, whereas an empty word in the middle leaves two
    // blanks in a row.
    EXPECT_EQ(text_of(join_words(std::list<str>{"", "b"})), "b");
    EXPECT_EQ(text_of(join_words(std::list<str>{"a", "", "c"})), "a  c");
    EXPECT_EQ(text_of(join_words(std::list<str>{})), "");
    EXPECT_EQ(text_of(join_words(std::set<str>{"c", "a", "b"})), "a b c");

    // Empty parts are dropped when splitting, so ",a,,b," yields just a and b, and a text of
    // separators alone yields an empty list.
    struct {
        const char* text;
        char sep;
        const char* joined;
    } cases[] = {
        {",a,,b,", ',', "a b"}, {"", ',', ""}, {",,,", ',', ""}, {"one", ',', "one"},
        {"b a b", ' ', "b a b"}, {"x;y", ',', "x;y"},
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(join_words(split_to_list(str(c.text), c.sep))), c.joined) << c.text;
    // Only the blank separates here, so "b,,c" stays one word; the set then sorts the words and
    // removes doubles.
    EXPECT_EQ(text_of(join_words(split_to_set(str("b a b,,c"), ' '))), "a b b,,c");
    EXPECT_EQ(split_to_set(str(",b,a,b,"), ',').size(), 2u);
}

TEST(text_numbers, increment_and_seconds)
{
    // A carry may lengthen a text of digits only: "999" becomes "1000". Behind a prefix there is
    // no room for another digit, so "ext9" and "a99" stay as they are, while "ext19" still becomes
    // "ext20". Empty text counts as 0.
    struct {
        const char* text;
        const char* next;
    } cases[] = {
        {"129", "130"}, {"99", "100"}, {"ext19", "ext20"}, {"ext9", "ext9"}, {"abc", "abc"},
        {"999", "1000"}, {"", "1"}, {"a99", "a99"}, {"0", "1"}, {"x0", "x1"}, {"7a", "7a"},
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(increment_number_text(str(c.text))), c.next) << c.text;

    // Rounds to the nearest second, halves upwards: 1499 gives 1 and 1500 gives 2. The last row is
    // the largest int, where adding 500 in an int would overflow.
    struct {
        const char* text;
        int seconds;
    } ms[] = {{"1499", 1}, {"1500", 2}, {"0", 0}, {"", 0}, {"499", 0}, {"-400", 0}, {"2147483647", 2147484}};
    for (auto& c : ms)
        EXPECT_EQ(ms_text_to_seconds(str(c.text)), c.seconds) << c.text;
}

TEST(text_element, first_element_lower_cased)
{
    // The whole text is lower-cased before the search, so the inner text comes back in lower case
    // too. Attributes are skipped up to the ">", and an end tag counts only after the start tag.
    struct {
        const char* text;
        const char* tag;
        const char* inner;   // null: str::null
    } cases[] = {
        {"<a><B>Hello</B></a>", "b", "hello"},
        {"<x:Status code=\"1\">OK</x:Status>", "x:status", "ok"},
        {"<bb>long</bb>", "b", nullptr},                 // no "</b>"
        {"<bb>x</b>", "b", "x"},                         // a longer tag name matches
        {"<B>x</B>", "B", nullptr},                      // the tag is not lower-cased
        {"<b>open", "b", nullptr},
        {"</b><b>x", "b", nullptr},
        {"<b", "b", nullptr},
        {"<b</b>", "b", nullptr},                        // no ">" before the end tag
        {"<b></b>", "b", ""},
    };
    for (auto& c : cases) {
        str inner = get_element_text(str(c.text), str(c.tag));
        if (c.inner)
            EXPECT_EQ(text_of(inner), c.inner) << c.text;
        else
            EXPECT_TRUE(inner.empty()) << c.text;
    }
}

TEST(text_html, utf8_references)
{
    // The lead byte's low bits and six bits of each following byte make the number: C3 A9 is 3 *
    // 64 + 41 = 233. With the last byte missing, E2 82 is 2 * 4096 + 2 * 64 + 0 = 8320. Forms of
    // five and six bytes are decoded as well.
    struct {
        std::string text;
        std::string html;
    } cases[] = {
        {"\xc3\xa9", "&#233;"},
        {"\xe2\x82\xac", "&#8364;"},
        {"\xf0\x9f\x98\x80", "&#128512;"},
        {"a\xc3\xa9z", "a&#233;z"},
        {"\xc3" "A", ""},                     // broken pair: both bytes dropped
        {"\xc3", ""},
        {"\x80\xfe\xff", "\x80\xfe\xff"},     // stray continuation, FE, FF copied
        {"\xe2\x82", "&#8320;"},              // missing bytes count as 0
        {"\xf8\x88\x80\x80\x80", "&#2097152;"},
        {"\xfc\x84\x80\x80\x80\x80", "&#67108864;"},
        {"plain", "plain"},
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(html_encode_utf8(str(c.text.data(), (int)c.text.size()))), c.html) << c.text;
}

TEST(text_hash, is_fnv1a_of_the_slice_bytes_alone)
{
    // Known FNV-1a (32 bits) values; a slice hashes its own bytes only.
    struct row {
        const char* text;
        uint32_t hash;
    };
    const row rows[] = {{"", 0x811c9dc5u}, {"a", 0xe40c292cu}, {"foobar", 0xbf9cf968u}};
    for (const row& r : rows) {
        EXPECT_EQ(text_hash(str(r.text)), r.hash) << r.text;
        // Puts other bytes on both sides, so a hash that ran past the slice or began at the start
        // of the block would differ.
        str around = str("xx") + str(r.text) + str("yy");
        EXPECT_EQ(text_hash(around.substr(2, (int)strlen(r.text))), r.hash) << r.text;
    }
}

} // namespace
