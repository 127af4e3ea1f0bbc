// str::format conversions, argument kinds and str::hex.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/str.h"
#include "tests/runtime/raw_text.h"

namespace {

// One conversion check. The expected text is a std::string because some results contain a zero
// byte, which would end a C string early.
struct format_case {
    const char* pattern;
    std::vector<format_value> values;
    std::string expected;
};

// Runs each case through format_list, the form that takes an argument array and a count. The
// result is read with raw_text_of, so the comparison covers its full length, zero bytes included.
void run_cases(const std::vector<format_case>& cases)
{
    for (const format_case& c : cases) {
        str out = str::format_list(c.pattern, c.values.data(), (int)c.values.size());
        EXPECT_EQ(raw_text_of(out), c.expected) << "pattern '" << c.pattern << "'";
    }
}

TEST(str_format, decimal_width_and_zero_flag)
{
    // Width pads on the left and never cuts. The zero flag puts its zeros after the sign, so -42
    // in width 5 becomes -0042. It pads at width 10 but not at 12, where the bare number comes
    // out, while space padding still works at 20. An unsigned argument is read as signed:
    // 4294967295 prints as -1.
    run_cases({
        {"%d", {-42}, "-42"},
        {"%05d", {-42}, "-0042"},
        {"%02d", {7}, "07"},
        {"%02d", {123}, "123"},
        {"%2d", {9}, " 9"},
        {"%4d", {-5}, "  -5"},
        {"%2d", {123}, "123"},
        {"%012d", {5}, "5"},
        {"%010d", {5}, "0000000005"},
        {"%0d", {5}, "5"},
        {"%20d", {5}, std::string(19, ' ') + "5"},
        {"%d", {0}, "0"},
        {"%d", {INT_MIN}, "-2147483648"},
        {"%d", {INT_MAX}, "2147483647"},
        {"%d", {4294967295u}, "-1"},
    });
}

TEST(str_format, unsigned_hex_and_char)
{
    // Width has no effect on these conversions. %x always writes four upper-case digits of the low
    // 16 bits, so 0xABCDE gives BCDE and 10 gives 000A. %c writes the low byte: 0x141 gives 0x41,
    // the letter A.
    run_cases({
        {"%u", {-1}, "4294967295"},
        {"%u", {3000000000u}, "3000000000"},
        {"%08u", {7}, "7"},
        {"%5u", {7}, "7"},
        {"%x", {0xABCDE}, "BCDE"},
        {"%x", {10}, "000A"},
        {"%x", {-1}, "FFFF"},
        {"%8x", {1}, "0001"},
        {"%c", {'A'}, "A"},
        {"%c", {0x141}, "A"},
        {"%c", {(char)-1}, std::string(1, '\xFF')},
        {"%c", {0}, std::string(1, '\0')},
        {"%5c", {'z'}, "z"},
    });
}

TEST(str_format, strings_texts_and_hex_bytes)
{
    // The explicit lengths carry the zero bytes into the strings; without them the text would end
    // at the first zero.
    str with_zero("a\0b", 3);
    str hex_bytes("\x00\xAB\x10", 3);
    str empty;
    str word("word");
    // %s copies by length, so a zero byte passes through, and it ignores a width. A null text adds
    // nothing. %h and %H write two digits per byte, in lower and upper case.
    run_cases({
        {"%s", {with_zero}, std::string("a\0b", 3)},
        {"[%s]", {empty}, "[]"},
        {"%8s", {word}, "word"},
        {"%S", {"text"}, "text"},
        {"%S", {(const char*)nullptr}, ""},
        {"%h", {hex_bytes}, "00ab10"},
        {"%H", {hex_bytes}, "00AB10"},
        {"%h", {empty}, ""},
        {"%H", {empty}, ""},
    });
}

TEST(str_format, percent_unknown_and_end_of_pattern)
{
    // An unknown letter writes nothing and takes no argument, so in "%q%d" the 7 is still there
    // for %d. In "%ld" the l is the unknown letter and the d after it is plain text. A pattern
    // that ends inside a conversion drops the unfinished part.
    run_cases({
        {"100%%", {}, "100%"},
        {"%5%", {}, "%"},
        {"%q", {}, ""},
        {"%q%d", {7}, "7"},
        {"%ld", {5}, "d"},
        {"%ld%d", {5}, "d5"},
        {"abc%", {}, "abc"},
        {"abc%0", {1}, "abc"},
        {"abc%12", {1}, "abc"},
        {"", {}, ""},
        {"plain text", {}, "plain text"},
        {"a%db%sc", {1, "no"}, "a1bnoc"},
    });
}

// A missing argument or one of the wrong kind produces nothing; the argument
// is still taken, so later conversions keep their arguments.
TEST(str_format, missing_and_mismatched_arguments)
{
    str s("xy");
    // The last three cases are no mismatch: %S also takes a str, %s also takes a plain text, and
    // %H accepts a text as its bytes.
    run_cases({
        {"%d %s", {5}, "5 "},
        {"%d", {}, ""},
        {"[%s]", {7}, "[]"},
        {"[%d]", {s}, "[]"},
        {"[%x][%u][%c]", {s, "t", s}, "[][][]"},
        {"[%h]", {7}, "[]"},
        {"[%d][%d]", {s, 3}, "[][3]"},
        {"%S", {s}, "xy"},
        {"%s", {"text"}, "text"},
        {"%H", {"\x01\xFE"}, "01FE"},
    });
}

TEST(str_format, variadic_call_sites)
{
    str name("alice");
    char c = 'Z';
    unsigned u = 4000000000u;
    // Arguments may be wrapped in format_arg, as here, or passed plainly, as in the calls below.
    str out = str::format("%s has %d items, %u bytes, %c, %S, %x", format_arg(name), format_arg(3),
                          format_arg(u), format_arg(c), format_arg("txt"), format_arg(255));
    EXPECT_EQ(raw_text_of(out), "alice has 3 items, 4000000000 bytes, Z, txt, 00FF");
    EXPECT_EQ(raw_text_of(str::format("no conversions")), "no conversions");
    // The second %d has no argument, so only the space before it remains.
    EXPECT_EQ(raw_text_of(str::format("%d %d", 1)), "1 ");
    // The surplus argument is ignored.
    EXPECT_EQ(raw_text_of(str::format("%s", name, name)), "alice");
}

TEST(str_format, null_pattern_gives_empty)
{
    str out = str::format_list(nullptr, nullptr, 0);
    EXPECT_TRUE(out.empty());
}

// Long arguments cross the class sizes of the result's block and the hex chunking.
TEST(str_format, long_arguments_match_reference)
{
    std::string raw;
    // 37 is odd, so the first 256 steps give every byte value once, zero included. The 300 bytes
    // become 600 hex digits, more than the 416-byte class holds.
    for (int i = 0; i < 300; i++)
        raw.push_back((char)(i * 37 + 11));
    str bytes(raw.data(), (int)raw.size());
    std::string lower, upper;
    // Unsigned, because a negative char would reach snprintf as a negative int and print as eight
    // digits.
    for (unsigned char b : raw) {
        char two[3];
        snprintf(two, sizeof(two), "%02x", b);
        lower += two;
        snprintf(two, sizeof(two), "%02X", b);
        upper += two;
    }
    std::string pattern(1000, 'p');
    EXPECT_EQ(raw_text_of(str::format("%h", bytes)), lower);
    EXPECT_EQ(raw_text_of(str::format("%H", bytes)), upper);
    EXPECT_EQ(raw_text_of(str::format((pattern + "%s" + pattern).c_str(), bytes)), pattern + raw + pattern);
}

// Decimal conversions agree with the C library over a spread of values and widths.
TEST(str_format, decimal_agrees_with_snprintf)
{
    const int values[] = {0, 1, -1, 9, -9, 10, 99, 9999, 10000, -10000, 123456, -2000000000, INT_MAX, INT_MIN};
    for (int v : values) {
        // Width 0 makes the pattern "%0d", a zero flag with no width, which both sides print
        // without padding.
        for (int width = 0; width <= 12; width++) {
            char expect[64];
            std::string pat = "%" + std::to_string(width) + "d";
            snprintf(expect, sizeof(expect), pat.c_str(), v);
            EXPECT_EQ(raw_text_of(str::format(pat.c_str(), v)), expect) << pat << " " << v;
            // Zero padding is compared only up to width 10, because str::format stops padding with
            // zeros for larger widths such as 12 while the C library goes on.
            if (width >= 1 && width <= 10) {
                pat = "%0" + std::to_string(width) + "d";
                snprintf(expect, sizeof(expect), pat.c_str(), v);
                EXPECT_EQ(raw_text_of(str::format(pat.c_str(), v)), expect) << pat << " " << v;
            }
        }
        char expect[32];
        // str::format gets the signed value and must convert it itself; the cast does the same for
        // the C library, so -1 gives 4294967295 on both sides.
        snprintf(expect, sizeof(expect), "%u", (unsigned)v);
        EXPECT_EQ(raw_text_of(str::format("%u", v)), expect);
    }
}

struct hex_case {
    unsigned value;
    int digits;
    const char* expected;
};

TEST(str_hex, digits)
{
    // A positive count sets the exact number of low digits, cutting or padding with zeros: 0xABC
    // gives BC for 2 and 000ABC for 6. A count of 12 yields only 11 digits. Zero or a negative
    // count gives the shortest form, with at least one digit, so 0 prints as "0".
    const hex_case cases[] = {
        {0, 0, "0"},
        {0xABC, 2, "BC"},
        {0xABC, 6, "000ABC"},
        {0xABC, 12, "00000000ABC"},
        {0xABC, 0, "ABC"},
        {0xABC, -3, "ABC"},
        {0, 4, "0000"},
        {0, 1, "0"},
        {0, 9, "000000000"},
        {0x10, 0, "10"},
        {0xF, 0, "F"},
        {0xFFFFFFFF, 0, "FFFFFFFF"},
        {0xFFFFFFFF, 3, "FFF"},
        {0x12345678, 8, "12345678"},
        {0x80000000, 0, "80000000"},
        {0x0BAD0, 5, "0BAD0"},
        {0x1000000, 0, "1000000"},
    };
    for (const hex_case& c : cases)
        EXPECT_EQ(raw_text_of(str::hex(c.value, c.digits)), c.expected) << c.value << " " << c.digits;
}

} // namespace
