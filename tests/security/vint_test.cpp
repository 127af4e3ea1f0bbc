// vint: construction and byte forms, signs of the arithmetic, comparisons,
// division, shifts, pow_mod and inverse_mod on the cases that pin them down.
#include <gtest/gtest.h>

#include <climits>

#include "security/vint.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace vint_test {

// Reads the text as big-endian bytes; the result is not negative, so negative values are made with
// neg.
vint from_hex_value(const char* hex)
{
    return vint(hex_bytes(hex));
}

// Takes its argument by value, so the caller's number keeps its sign.
vint neg(vint v)
{
    v.negate();
    return v;
}

// A digit is 32 bits, stored as 4 bytes. to_bytes strips leading zero bytes down to the given
// minimum, but adds none beyond the digits held: 0x100 gives 2 bytes for minimum 0, 3 for 3, and
// still 4 for 8.
TEST(vint_bytes, construction_and_to_bytes_minimum_rule)
{
    vint z(0);
    EXPECT_TRUE(z.magnitude.empty());
    EXPECT_EQ(z.negative, 0);
    for (int min : {0, 1, 4, 9})
        EXPECT_TRUE(z.to_bytes(min).empty()) << min;

    struct { const char* in; int min; const char* out; int digits; } cases[] = {
        {"00000100", 0, "0100", 1},
        {"00000100", 4, "00000100", 1},
        {"00000100", 8, "00000100", 1},   // never padded beyond the whole digits
        {"00000100", 3, "000100", 1},
        {"", 0, "", 0},
        {"000000", 5, "", 0},             // all zero bytes: zero
        {"0102030405", 0, "0102030405", 2},
        {"0102030405", 8, "0000000102030405", 2},
        {"0102030405", 6, "000102030405", 2},
        {"ffffffffffffffff", 0, "ffffffffffffffff", 2},
        {"0000000000000001ffffffff", 0, "01ffffffff", 2},
    };
    for (auto& c : cases) {
        vint v = from_hex_value(c.in);
        EXPECT_EQ(v.size(), c.digits) << c.in;
        // Leading zero digits are dropped on construction: the last row's 12 input bytes leave 2
        // digits, thus 8 bytes.
        EXPECT_EQ(v.magnitude.length(), 4 * c.digits) << c.in;
        EXPECT_EQ(to_hex(v.to_bytes(c.min)), c.out) << c.in << " min " << c.min;
    }
    EXPECT_EQ(vint(256), from_hex_value("00000100"));
}

TEST(vint_bytes, int_constructor_and_int_comparison)
{
    EXPECT_TRUE(vint(0).is_zero());
    EXPECT_EQ(vint(-7).negative, 1);
    EXPECT_TRUE(vint(-7) == -7);
    EXPECT_FALSE(vint(7) == -7);
    EXPECT_FALSE(vint(-7) == 7);
    // The magnitude of INT_MIN, 0x80000000, does not fit an int, so neither the constructor nor
    // the comparison may simply negate the int.
    EXPECT_TRUE(vint(INT_MIN) == INT_MIN);
    EXPECT_EQ(to_hex(vint(INT_MIN).to_bytes(0)), "80000000");
    EXPECT_TRUE(vint(INT_MAX) == INT_MAX);
    // The low digit of this value is 0, so a comparison that looked at that digit alone would call
    // it equal to 0.
    EXPECT_TRUE(from_hex_value("0100000000") != 0);
    EXPECT_FALSE(from_hex_value("0100000000") == 1);   // two digits never equal an int
    vint negative_zero = neg(vint(0));
    EXPECT_TRUE(negative_zero == 0);
    EXPECT_TRUE(negative_zero.is_zero());
}

TEST(vint_arith, signs_of_sums_and_differences)
{
    struct { int a, b; char op; int result; } cases[] = {
        {3, 5, '-', -2}, {5, 5, '-', 0}, {-2, 5, '+', 3}, {5, 3, '-', 2},
        {-3, -5, '-', 2}, {-5, -3, '-', -2}, {-5, -5, '-', 0}, {-3, 5, '-', -8},
        {3, -5, '-', 8}, {-3, -5, '+', -8}, {3, -5, '+', -2}, {-5, 5, '+', 0},
        {0, 0, '-', 0}, {0, 7, '-', -7}, {7, 0, '+', 7},
    };
    for (auto& c : cases) {
        vint r = c.op == '+' ? vint(c.a) + vint(c.b) : vint(c.a) - vint(c.b);
        EXPECT_TRUE(r == c.result) << c.a << c.op << c.b;
        // A comparison with 0 ignores the flag, so the flag needs its own check.
        if (c.result == 0) {
            EXPECT_EQ(r.negative, 0) << c.a << c.op << c.b;   // zero differences carry a clear flag
        }
    }
    vint x(10);
    // The compound operator changes x and yields the new value, so both hold 6.
    vint copy = (x -= vint(4));
    EXPECT_TRUE(x == 6);
    EXPECT_TRUE(copy == 6);
}

TEST(vint_arith, products_and_quotients_take_the_flag_from_the_operands)
{
    // Quotients round towards zero and the remainder takes the dividend's sign, so quotient times
    // divisor plus remainder gives the dividend back: for 7 and -2, -3 times -2 plus 1 is 7.
    struct { int a, b, product, quotient, remainder; } cases[] = {
        {7, 2, 14, 3, 1}, {-7, 2, -14, -3, -1}, {7, -2, -14, -3, -1}, {-7, -2, 14, 3, 1},
        {6, 3, 18, 2, 0}, {2, 7, 14, 0, 2},
    };
    for (auto& c : cases) {
        EXPECT_TRUE(vint(c.a) * vint(c.b) == c.product) << c.a << "*" << c.b;
        EXPECT_TRUE(vint(c.a) / vint(c.b) == c.quotient) << c.a << "/" << c.b;
        EXPECT_TRUE(vint(c.a) % vint(c.b) == c.remainder) << c.a << "%" << c.b;
    }
    // A zero product of a negative operand keeps the flag and still behaves as zero.
    vint z = vint(-3) * vint(0);
    EXPECT_TRUE(z.is_zero());
    EXPECT_TRUE(z == 0);
    // Addition and subtraction must not let the flag left on a zero turn the result into -4.
    EXPECT_TRUE(z + vint(4) == 4);
    EXPECT_TRUE(vint(4) - z == 4);
}

TEST(vint_arith, division_edge_cases)
{
    vint x = from_hex_value("0123456789abcdef0123456789abcdef01");
    vint q = x / x, r = x % x;
    EXPECT_TRUE(q == 1);
    EXPECT_TRUE(r.is_zero());
    // Shifting by one whole digit makes the quotient exactly 2^32, whose low digit is zero; that
    // digit has to be kept.
    vint shifted = x << 32;
    EXPECT_EQ(to_hex((shifted / x).to_bytes(0)), "0100000000");
    EXPECT_TRUE((shifted % x).is_zero());
    // Division by zero raises nothing: quotient and remainder are both zero, so a caller who must
    // tell this from a real zero has to check the divisor first.
    EXPECT_TRUE((x / vint(0)).is_zero());
    EXPECT_TRUE((x % vint(0)).is_zero());
    // A dividend smaller than the divisor gives quotient 0 and comes back unchanged as the
    // remainder.
    EXPECT_TRUE((vint(5) / x).is_zero());
    EXPECT_TRUE(vint(5) % x == 5);
    EXPECT_TRUE(x / 2 == x >> 1);
    EXPECT_TRUE(vint(-9) / 2 == -4);   // a shift: towards zero
    EXPECT_TRUE(vint(100) / 7 == 14);
}

TEST(vint_order, comparisons)
{
    struct { int a, b; bool greater; } cases[] = {
        {3, -5, true}, {-5, 3, false}, {-5, -3, false}, {-3, -5, true}, {3, 3, false}, {-3, -3, false},
        {4, 3, true}, {0, -1, true},
    };
    // One expected flag serves four operators; the rows with equal operands make sure that <= and
    // >= hold where > and < do not.
    for (auto& c : cases) {
        vint a(c.a), b(c.b);
        EXPECT_EQ(a > b, c.greater) << c.a << " > " << c.b;
        EXPECT_EQ(b < a, c.greater) << c.b << " < " << c.a;
        EXPECT_EQ(a <= b, !c.greater) << c.a << " <= " << c.b;
        EXPECT_EQ(b >= a, !c.greater) << c.b << " >= " << c.a;
    }
    vint big = from_hex_value("010000000000000000");
    EXPECT_TRUE(big > vint(INT_MAX));
    EXPECT_TRUE(neg(big) < vint(-1));
    // Both texts denote 2^64; the extra leading zero byte must not matter.
    EXPECT_TRUE(big == from_hex_value("00010000000000000000"));
    EXPECT_FALSE(big == neg(big));
}

TEST(vint_shift, counts_and_flag)
{
    vint x = from_hex_value("80000001");
    EXPECT_TRUE((x << 0) == x);
    // A negative count leaves the value alone; it does not shift the other way.
    EXPECT_TRUE((x << -5) == x);
    EXPECT_TRUE((x >> 0) == x);
    EXPECT_TRUE((x >> -1) == x);
    EXPECT_TRUE((x >> 32).is_zero());
    EXPECT_TRUE((x >> 100).is_zero());
    EXPECT_EQ(to_hex((x << 1).to_bytes(0)), "0100000002");
    // 36 is one whole digit plus 4 bits: 0x80000001 becomes 0x800000010, followed by four zero
    // bytes.
    EXPECT_EQ(to_hex((x << 36).to_bytes(0)), "080000001000000000");
    EXPECT_EQ(to_hex((x >> 31).to_bytes(0)), "01");
    // The magnitude is shifted and the sign kept, so 5 >> 1 = 2 gives -2, where an arithmetic
    // shift of a two's complement int would give -3.
    EXPECT_TRUE((vint(-5) >> 1) == -2);
    EXPECT_TRUE((vint(-5) << 2) == -20);
    EXPECT_EQ(x.bit_length(), 32);
    EXPECT_EQ(vint(0).bit_length(), 0);
    EXPECT_EQ(vint(1).bit_length(), 1);
    EXPECT_EQ((x << 36).bit_length(), 68);
    EXPECT_TRUE(vint(0).is_even());
    EXPECT_TRUE(vint(3).is_odd());
    EXPECT_TRUE(vint(-4).is_even());
}

TEST(vint_modular, pow_mod_cases)
{
    vint m = from_hex_value("fffffffffffffffffffffffffffffffeffffffffffffffff");   // odd
    // The neighbour of the odd modulus, so that the loop below puts the same identities to an odd
    // and an even one.
    vint even_m = m + vint(1);
    EXPECT_TRUE(pow_mod(vint(12345), vint(0), m) == 1);
    // Exponent 0 is decided before the modulus, hence 1 even for modulus 0; with another exponent,
    // modulus 0 gives 0.
    EXPECT_TRUE(pow_mod(vint(12345), vint(0), vint(0)) == 1);   // the modulus is not looked at
    EXPECT_TRUE(pow_mod(vint(12345), vint(7), vint(0)).is_zero());
    for (const vint& mod : {m, even_m}) {
        EXPECT_TRUE(pow_mod(vint(1), m, mod) == 1);
        // mod - 1 is congruent to -1, so an even exponent gives 1 and an odd one gives mod - 1
        // again.
        EXPECT_TRUE(pow_mod(mod - vint(1), vint(1000), mod) == 1);
        EXPECT_TRUE(pow_mod(mod - vint(1), vint(1001), mod) == mod - vint(1));
        EXPECT_TRUE(pow_mod(vint(0), vint(5), mod).is_zero());
        EXPECT_TRUE(pow_mod(mod, vint(5), mod).is_zero());
        EXPECT_TRUE(pow_mod_barrett(vint(1), m, mod) == 1);
        EXPECT_TRUE(pow_mod_barrett(mod - vint(1), vint(1000), mod) == 1);
    }
    // 3^4 is 81, which is 11 * 7 + 4 and 10 * 8 + 1.
    EXPECT_TRUE(pow_mod(vint(3), vint(4), vint(7)) == 4);
    EXPECT_TRUE(pow_mod(vint(3), vint(4), vint(8)) == 1);
    EXPECT_TRUE(pow_mod(vint(5), vint(3), vint(1)).is_zero());
    EXPECT_TRUE(pow_mod(vint(5), vint(3), vint(2)) == 1);
}

TEST(vint_modular, inverse_mod_cases)
{
    // An inverse of 0 means there is none: the operands share a factor, as 4 and 6 do, or the
    // modulus is zero or negative. A value above the modulus is reduced first: 10 is 3 modulo 7,
    // and 3 * 5 = 15 = 2 * 7 + 1.
    struct { int a, m, inverse; } cases[] = {
        {3, 7, 5}, {2, 4, 0}, {0, 7, 0}, {1, 7, 1}, {6, 7, 6}, {10, 7, 5}, {7, 7, 0},
        {4, 6, 0}, {3, 0, 0}, {3, -7, 0},
    };
    for (auto& c : cases)
        EXPECT_TRUE(inverse_mod(vint(c.a), vint(c.m)) == c.inverse) << c.a << " mod " << c.m;
    // Even modulus: congruent to the inverse.
    vint r = inverse_mod(vint(3), vint(8));
    // The remainder follows the dividend's sign, so both forms must pass: r = 3 gives 9 % 8 = 1,
    // and r = -5 gives -15 % 8 = -7.
    EXPECT_TRUE(((r * vint(3)) % vint(8) == 1) || ((r * vint(3)) % vint(8) == -7));
}

} // namespace
