// Money texts: fixed vectors, limits, and 10 000 random pairs against
// python3's decimal module.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/decimals.h"
#include "tests/common/command_output.h"

namespace decimals_test {

// Checks addition, subtraction and comparison of money held as decimal text. Fixed cases cover
// notation, limits and empty operands; random pairs are written to a file, computed by Python and
// compared line by line with the results here. Results are compared as text, so the number of
// fraction digits counts as well as the value.
std::string text(const str& s)
{
    return std::string(s.data(), (size_t)s.length());
}

TEST(decimals, vectors)
{
    // A result has as many fraction digits as the longer operand, counted after the cut at nine:
    // "5" and "0.25" give "5.25". Integer parts too long to hold are taken as 999999999999999999,
    // so adding 1 to the 23-digit number gives 1 followed by 18 zeros.
    struct {
        const char* a;
        const char* b;
        const char* sum;
        const char* difference;
    } cases[] = {
        {"1.5", "0.25", "1.75", "1.25"},
        {"0.75", "0.50", "1.25", "0.25"},
        {"3", "4", "7", "-1"},
        {"-1.50", "2.00", "0.50", "-3.50"},     // "-1.50" is -1.5
        {"1.00", "1.50", "2.50", "-0.50"},
        {"0.10", "0.25", "0.35", "-0.15"},
        {"5", "0.25", "5.25", "4.75"},
        {".5", "1", "1.5", "-0.5"},             // ".5" is 0.5
        {"-.5", "0", "-0.5", "-0.5"},
        {"0.50", "0.50", "1.00", "0.00"},       // no "-0.00"
        {"-0.25", "-0.25", "-0.50", "0.00"},
        {"+2.5", "007", "9.5", "-4.5"},
        {" 1.5", "1", "2.5", "0.5"},
        {"1.2x", "1", "2.2", "0.2"},            // reading stops at the first other byte
        {"0.1234567891234", "0", "0.123456789", "0.123456789"},   // fraction cut at 9 digits
        {"999999999999999999.999999999", "999999999999999999.999999999", "1999999999999999999.999999998",
         "0.000000000"},
        {"99999999999999999999999", "1", "1000000000000000000", "999999999999999998"},   // saturated
        {"-999999999999999999.999999999", "999999999999999999.999999999", "0.000000000",
         "-1999999999999999999.999999998"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(decimal_add(c.a, c.b)), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(text(decimal_subtract(c.a, c.b)), c.difference) << c.a << " - " << c.b;
        // The expected order comes from the difference: a is less than b exactly when a - b starts
        // with a minus. This works because a zero difference is never written as "-0.00".
        EXPECT_EQ(decimal_less(c.a, c.b), c.difference[0] == '-') << c.a << " < " << c.b;
    }
}

TEST(decimals, empty_operands)
{
    // An empty first operand counts as 0 in a subtraction, while an empty second one returns the
    // first text unchanged.
    EXPECT_EQ(text(decimal_subtract("", "0.10")), "-0.10");
    EXPECT_EQ(text(decimal_subtract("1.5", "")), "1.5");
    EXPECT_EQ(text(decimal_subtract("-1.50", "")), "-1.50") << "taken as it stands";
    EXPECT_EQ(text(decimal_add("", "0.10")), "0.10");
    EXPECT_EQ(text(decimal_add("2.5", "")), "2.5");
    // Two empty operands stay empty instead of becoming "0", so an unset amount is still unset
    // after adding nothing.
    EXPECT_EQ(text(decimal_add("", "")), "");
    // In comparisons empty equals zero on either side: it is below 0.01, not below 0.00, and above
    // -0.01.
    EXPECT_TRUE(decimal_less("", "0.01"));
    EXPECT_FALSE(decimal_less("0.00", ""));
    EXPECT_TRUE(decimal_less("-0.01", ""));
}

TEST(decimals, credit_equal_to_the_cost_is_not_less)
{
    EXPECT_FALSE(decimal_less("0.50", "0.50"));
    EXPECT_TRUE(decimal_less("0.50", "0.51"));
    // Values are compared, not texts: "0.5" would sort before "0.50" as a string.
    EXPECT_FALSE(decimal_less("0.5", "0.50"));
}

// A decimal within the limits: up to 15 integer digits, up to 9 fraction
// digits, sometimes negative, sometimes without integer digits.
std::string random_decimal(std::mt19937& draw)
{
    std::string s;
    // Zero to 15 integer digits and zero to 9 fraction digits stay inside the limits, so neither
    // saturation nor cutting can cause a difference from Python.
    int integer_digits = (int)(draw() % 16);
    int fraction_digits = (int)(draw() % 10);
    for (int i = 0; i < integer_digits; i++)
        s += (char)('0' + draw() % 10);
    if (fraction_digits > 0) {
        s += '.';
        for (int i = 0; i < fraction_digits; i++)
            s += (char)('0' + draw() % 10);
    }
    // An empty text would have its own rules, as the empty operand cases show, so a draw without
    // digits becomes "0".
    if (integer_digits == 0 && fraction_digits == 0)
        s = "0";
    // Zero never gets a sign here: Python's Decimal keeps a negative zero and can print "-0.00",
    // where these functions print "0.00".
    bool zero = s.find_first_not_of("0.") == std::string::npos;
    if (!zero && draw() % 2)
        s = "-" + s;
    return s;
}

TEST(decimals, random_pairs_equal_python_decimal)
{
    // The fixed seed gives the same numbers in each run.
    std::mt19937 draw(20261213);
    std::vector<std::pair<std::string, std::string>> pairs;
    char path[] = "/tmp/pbx_decimals_XXXXXX";
    // mkstemp() replaces the X's in path and creates the file; only the name is needed, so the
    // descriptor is closed at once.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The stream lives in its own block, so it is flushed and closed before Python opens the
        // file.
        std::ofstream out(path);
        for (int i = 0; i < 10000; i++) {
            // C++ does not fix which argument is drawn first. The line is therefore written from
            // the stored pair, which keeps file and pairs in step.
            pairs.emplace_back(random_decimal(draw), random_decimal(draw));
            out << pairs.back().first << ' ' << pairs.back().second << '\n';
        }
    }
    // Format "f" avoids exponents such as 0E-9. Sums need at most 25 digits, within Decimal's
    // default precision of 28, so Python does not round.
    std::string results = command_output(
        "/usr/bin/python3 -c 'import sys, decimal\n"
        "for line in open(sys.argv[1]):\n"
        "    a, b = map(decimal.Decimal, line.split())\n"
        "    print(format(a + b, \"f\"), format(a - b, \"f\"), int(a < b))' " +
        std::string(path));
    unlink(path);
    std::istringstream in(results);
    int compared = 0;
    for (const auto& p : pairs) {
        std::string sum, difference;
        int less = 0;
        // Stops at the first missing line, for example when python3 could not run, instead of
        // reporting thousands of false differences.
        ASSERT_TRUE(in >> sum >> difference >> less) << "python3 gave " << compared << " lines";
        EXPECT_EQ(text(decimal_add(p.first.c_str(), p.second.c_str())), sum) << p.first << " + " << p.second;
        EXPECT_EQ(text(decimal_subtract(p.first.c_str(), p.second.c_str())), difference)
            << p.first << " - " << p.second;
        EXPECT_EQ(decimal_less(p.first.c_str(), p.second.c_str()), less == 1) << p.first << " < " << p.second;
        compared++;
    }
    EXPECT_EQ(compared, 10000);
}

}  // namespace decimals_test
