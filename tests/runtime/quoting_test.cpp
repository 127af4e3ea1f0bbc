// Lists and parameters that respect quotes, quoting, unquoting and byte classes.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "runtime/quoting.h"
#include "tests/common/text.h"

namespace {

// A null pointer stands for str::null.
struct lookup_case {
    const char* text;
    const char* key;
    char sep;
    // Null asks for empty(), whereas "" is compared as text: "a=" has a value without bytes, "lr"
    // without an equals sign has none.
    const char* expected;
};

// State 0 is outside quotes and 1 inside; 2 and 3 follow a backslash outside and inside. A
// backslash covers exactly one character, so 2 falls back to 0 and 3 to 1 whatever comes next,
// even a quote.
TEST(quoting_state, follows_the_table)
{
    struct {
        int state;
        char c;
        int next;
    } cases[] = {
        {0, '"', 1}, {0, '\\', 2}, {0, 'a', 0}, {1, '\\', 3}, {1, '"', 0}, {1, 'a', 1},
        {2, '"', 0}, {2, '\\', 0}, {2, 'a', 0}, {3, '"', 1}, {3, '\\', 1}, {3, 'a', 1},
    };
    for (auto& c : cases) {
        // The step changes its argument in place; working on a copy keeps the starting state for
        // the failure message.
        int state = c.state;
        quote_state_step(state, c.c);
        EXPECT_EQ(state, c.next) << c.state << " " << c.c;
    }
}

// Only separators outside quotes count. In a, "b,c", d the second comma is quoted, so item 1 is
// "b,c" with its quotes and item 2 is d. Blanks around an item are cut, an empty item between two
// separators keeps its index, and an index out of range or an item with an unclosed quote gives
// nothing.
TEST(quoting_list_item, items_outside_quotes)
{
    struct {
        const char* text;
        int index;
        char sep;
        const char* expected;
    } cases[] = {
        {"a, \"b,c\", d", 0, ',', "a"},
        {"a, \"b,c\", d", 1, ',', "\"b,c\""},
        {"a, \"b,c\", d", 2, ',', "d"},
        {"a, \"b,c\", d", 3, ',', nullptr},
        {"a, \"b", 0, ',', "a"},
        {"a, \"b", 1, ',', nullptr},
        {"", 0, ',', ""},
        {" a ;; b ", 1, ';', ""},
        {" a ;; b ", 2, ';', "b"},
        {"x\\,y,z", 0, ',', "x\\"},      // the byte after a backslash outside quotes still separates
        {"\"a\\\",b\",c", 0, ',', "\"a\\\",b\""},
        {"\"a\\\",b\",c", 1, ',', "c"},
        {"a,b", -1, ',', nullptr},
        {"a\"b", 0, '"', "a\"b"},         // the closing position counts as sep, here a quote
    };
    for (auto& c : cases) {
        str item = str(c.text).get_list_item(c.index, c.sep);
        if (!c.expected)
            EXPECT_TRUE(item.empty()) << c.text << " " << c.index;
        else
            EXPECT_EQ(text_of(item), c.expected) << c.text << " " << c.index;
    }
}

TEST(quoting_list_item, shares_the_text)
{
    str text("alpha, beta");
    str item = text.get_list_item(1, ',');
    // The same block means the item refers to part of the original text and no bytes were copied.
    EXPECT_EQ(item.block, text.block);
}

// Keys match without regard to case, and blanks around key and value are cut. The last equals sign
// divides the two, so a=b=c has the key a=b. A quoted value loses its quotes, but an unclosed one
// yields nothing. A leading scheme word stays part of the first key, as in "Digest username".
TEST(quoting_param, lookup_table)
{
    lookup_case cases[] = {
        {"transport=udp; TAG = abc ;lr", "tag", ';', "abc"},
        {"transport=udp; TAG = abc ;lr", "transport", ';', "udp"},
        {"transport=udp; TAG = abc ;lr", "lr", ';', nullptr},
        {"transport=udp; TAG = abc ;lr", "maddr", ';', nullptr},
        {"realm=\"a,b\", nonce=\"x\\\"y\"", "realm", ',', "a,b"},
        {"realm=\"a,b\", nonce=\"x\\\"y\"", "nonce", ',', "x\"y"},
        {"a=b=c", "a", ';', nullptr},
        {"a=b=c", "a=b", ';', "c"},
        {"a=", "a", ';', ""},
        {"a=\"open", "a", ';', nullptr},
        {"Digest username=\"bob\", realm=\"x\"", "Digest username", ',', "bob"},
        {"", "a", ';', nullptr},
        {"q=\"a\\\\b\"", "q", ';', "a\\\\b"},
    };
    for (auto& c : cases) {
        str value = str(c.text).get_param(str(c.key), c.sep);
        if (!c.expected)
            EXPECT_TRUE(value.empty()) << c.text << " " << c.key;
        else
            EXPECT_EQ(text_of(value), c.expected) << c.text << " " << c.key;
    }
}

// Both forms put a backslash before quotes and backslashes; quote also does so for control
// characters and 0x7f. Bytes from 0x80 up pass unchanged.
TEST(quoting_quote, escapes)
{
    struct {
        std::string text;
        std::string quoted;
        std::string simple;
    } cases[] = {
        {"say \"hi\"", "\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
        {"\t", "\"\\\t\"", "\"\t\""},
        {"caf\xc3\xa9", "\"caf\xc3\xa9\"", "\"caf\xc3\xa9\""},
        {"a\\b", "\"a\\\\b\"", "\"a\\\\b\""},
        {std::string("\x7f\x1f\x20", 3), "\"\\\x7f\\\x1f\x20\"", "\"\x7f\x1f\x20\""},
        {std::string("\0", 1), std::string("\"\\\0\"", 4), std::string("\"\0\"", 3)},
        {"", "\"\"", "\"\""},
    };
    for (auto& c : cases) {
        // The length is passed along because one case is a single zero byte, which would otherwise
        // read as empty text.
        str text(c.text.data(), (int)c.text.size());
        EXPECT_EQ(text_of(text.quote()), c.quoted) << c.text;
        EXPECT_EQ(text_of(text.quote_simple()), c.simple) << c.text;
    }
}

// The first byte is dropped unseen, even if it is no quote, and the text runs to the next
// unescaped quote or to the end. A doubled backslash stays doubled.
TEST(quoting_unquote, only_escaped_quotes_lose_their_backslash)
{
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"\"abc\"def", "abc"},
        {"\"a\\\"b\"", "a\"b"},
        {"\"a\\\\b\"", "a\\\\b"},
        {"\"abc", "abc"},
        {"\"\\\"\"", "\""},
        {"\"\\\"a\"", "\"a"},
        {"xab\"c", "ab"},
        {"\"", ""},
        {"", ""},
        {"\"a\\", "a\\"},
        {"\"a\\\\\"b\"", "a\\\"b"},   // the second backslash escapes the quote
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(str(c.text).unquote()), c.expected) << c.text;
}

// The round trip holds for this text because it has no backslash: a\b is quoted with two, and
// unquote keeps both.
TEST(quoting_unquote, undoes_quote_of_escaped_quotes)
{
    str text("he said \"no\" twice");
    EXPECT_EQ(text_of(text.quote().unquote()), text_of(text));
}

TEST(quoting_charset, token_class_and_bit_layout)
{
    struct {
        const char* text;
        bool token;
    } cases[] = {
        {"INVITE", true}, {"z9hG4bK-1.2", true}, {"a b", false}, {"a:b", false}, {"", true},
        {"-.!%*_+`'~", true}, {"a\"b", false}, {"\xc3\xa9", false}, {"a/b", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(is_token(str(c.text)), c.token) << c.text;

    // Each word holds 32 characters, the lowest in the highest bit: 65 is 2 * 32 + 1, hence word 2
    // and bit 31 - 1.
    charset cls("A\x80");
    EXPECT_EQ(cls.words[2], 1u << (31 - 1));   // 'A' is 65: word 2, bit 30
    EXPECT_EQ(cls.words[4], 1u << 31);         // 0x80 is 128: word 4, bit 31
    EXPECT_TRUE(char_class_contains(cls, 'A'));
    EXPECT_FALSE(char_class_contains(cls, 'B'));
    EXPECT_FALSE(char_class_contains(charset(), 'A'));
    for (int c = 0; c < 256; c++) {
        // strchr also finds the terminating zero, so without the test for 0 the zero byte would be
        // expected in the class.
        bool expected = isalnum(c) || (c != 0 && strchr("-.!%*_+`'~", c));
        EXPECT_EQ(char_class_contains(token_class, (u8)c), expected) << c;
    }
}

// The first digit counts 16 times, in either case. A character that is no hex digit counts as 0,
// so g1 gives 1 just like 01 and the result does not reveal bad input.
TEST(quoting_hex_digit, pairs)
{
    struct {
        char high, low;
        int value;
    } cases[] = {{'4', '1', 0x41}, {'f', 'F', 0xFF}, {'g', '1', 0x01}, {'0', 'z', 0x00}, {'A', '9', 0xA9}};
    for (auto& c : cases)
        EXPECT_EQ(hex_digit_value(c.high, c.low), c.value) << c.high << c.low;
}

} // namespace
