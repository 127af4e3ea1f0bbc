// vint against python3's integers: python draws the operands (random sizes and
// digit patterns that stress carries and the quotient estimate of long
// division) and prints each case with its expected result; we recompute it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/random.h"
#include "security/vint.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace {

// Prints one case per line: operation, operands, expected result. Numbers are signed big-endian
// hex with zero as "00"; shift counts are decimal. Python's // and >> round down, so the script
// works on magnitudes and sets the sign afterwards: -7 by 2 gives -3 remainder -1, and -5 shifted
// right by 1 gives -2. Division by zero expects 0 for both results, a missing inverse expects 0,
// and exponent 0 expects 1 whatever the modulus.
const char* cases_script = R"PY(
import random, sys
rng = random.Random(int(sys.argv[1]))
SPECIAL = [0, 1, 2, 0x7fffffff, 0x80000000, 0xfffffffe, 0xffffffff]

def number(max_bits):
    bits = rng.randint(0, max_bits)
    kind = rng.randint(0, 4)
    if kind == 0:
        return rng.getrandbits(bits) if bits else 0
    if kind == 1:
        digits = (bits + 31) // 32
        return sum(rng.choice(SPECIAL) << (32 * i) for i in range(digits))
    if kind == 2:
        return (1 << bits) - rng.choice([0, 1])
    if kind == 3:
        return (1 << bits) + rng.randint(0, 3)
    return rng.getrandbits(bits) | (1 << bits) if bits else 1

def signed(x):
    return -x if x and rng.random() < 0.4 else x

def fmt(x):
    if x == 0:
        return "00"
    m = abs(x)
    return ("-" if x < 0 else "") + m.to_bytes((m.bit_length() + 7) // 8, "big").hex()

def trunc_div(a, b):
    if b == 0:
        return 0, 0
    q, r = abs(a) // abs(b), abs(a) % abs(b)
    if (a < 0) != (b < 0):
        q, r = -q, -r
    return q, r

pairs = [
    (0x7fffffff800000000000000000000000, 0x800000000000000000000001),
    (0x80000000000000000000000000000003, 0x200000000000000000000001),
    (0xffffffffffffffffffffffffffffffff, 0xffffffffffffffff),
    (0x1000000000000000000000000, 0xffffffff00000001),
]
for _ in range(600):
    pairs.append((signed(number(2100)), signed(number(rng.choice([64, 700, 2100])))))
for a, b in pairs:
    q, r = trunc_div(a, b)
    print("add", fmt(a), fmt(b), fmt(a + b))
    print("sub", fmt(a), fmt(b), fmt(a - b))
    print("mul", fmt(a), fmt(b), fmt(a * b))
    print("div", fmt(a), fmt(b), fmt(q))
    print("mod", fmt(a), fmt(b), fmt(r))
    s = rng.randint(1, 200)
    sign = -1 if a < 0 else 1
    print("shl", fmt(a), s, fmt(sign * (abs(a) << s)))
    print("shr", fmt(a), s, fmt(sign * (abs(a) >> s)))

for _ in range(120):
    m = number(rng.choice([64, 512, 1100, 2048])) or 1
    a = number(2 * m.bit_length() + 8)
    e = number(rng.choice([17, 64, 600]))
    expected = 1 if e == 0 else pow(a, e, m)
    print("pow", fmt(a), fmt(e), fmt(m), fmt(expected))

# Odd moduli filling exactly 8, 16 and 32 limbs of 64 bits, near the top and
# near the bottom of their size, with full-size exponents.
for bits in (512, 1024, 2048):
    for m in ((1 << bits) - 1 - 2 * rng.randrange(1 << 20), (1 << (bits - 1)) + 1 + 2 * rng.randrange(1 << 20)):
        a = rng.getrandbits(bits) % m
        e = rng.getrandbits(bits // 2)
        print("pow", fmt(a), fmt(e), fmt(m), fmt(pow(a, e, m)))

for _ in range(150):
    m = number(rng.choice([16, 200, 600])) or 1
    a = number(m.bit_length() + 40)
    try:
        inv = pow(a, -1, m)
    except ValueError:
        inv = 0
    print("inv", fmt(a), fmt(m), fmt(inv))
)PY";

// The sign has to be taken off and applied separately, because hex_bytes skips characters that are
// not hex digits: "-07" would otherwise quietly become 7.
vint parse(const std::string& text)
{
    bool negative = !text.empty() && text[0] == '-';
    vint v(hex_bytes(negative ? text.substr(1) : text));
    if (negative)
        v.negate();
    return v;
}

// Has to match the script's fmt character for character, since results are compared as text.
std::string show(const vint& v)
{
    // Zero is handled first because to_bytes(0) gives no bytes for it, and because a zero may
    // carry the negative flag, which would print as "-".
    if (v.is_zero())
        return "00";
    return (v.negative ? "-" : "") + to_hex(v.to_bytes(0));
}

TEST(vint_python, arithmetic_pow_mod_and_inverse_agree_with_python)
{
    temp_dir dir;
    {
        // The inner scope closes the stream, so the script is completely on disk before python
        // opens it.
        std::ofstream f(dir.file("cases.py"));
        f << cases_script;
    }
    // A new seed for each run widens the coverage over time; the failure messages name it so that
    // a failing run can be repeated.
    int seed = random_int();
    int status = 0;
    std::string out = run("python3 '" + dir.file("cases.py") + "' " + std::to_string(seed), &status);
    ASSERT_EQ(status, 0);
    std::istringstream lines(out);
    std::string line;
    int checked = 0, failures = 0;
    // Ten failures end the loop, which keeps a broken operation from flooding the log.
    while (std::getline(lines, line) && failures < 10) {
        std::istringstream in(line);
        // Four tokens after the operation occur in "pow" lines alone; elsewhere d stays empty, and
        // the failed read does no harm because the stream is not used again.
        std::string op, a, b, c, d;
        in >> op >> a >> b >> c >> d;
        vint x = parse(a);
        std::string got, expected = c;
        if (op == "add") {
            got = show(x + parse(b));
        } else if (op == "sub") {
            got = show(x - parse(b));
        } else if (op == "mul") {
            got = show(x * parse(b));
        } else if (op == "div") {
            got = show(x / parse(b));
        } else if (op == "mod") {
            got = show(x % parse(b));
        } else if (op == "shl") {
            // The count is decimal text, so it must not go through parse, which would read it as
            // hex.
            got = show(x << std::stoi(b));
        } else if (op == "shr") {
            got = show(x >> std::stoi(b));
        } else if (op == "pow") {
            vint m = parse(c);
            expected = d;
            got = show(pow_mod(x, parse(b), m));
            // The Barrett variant is checked against the same expected value. A line on which both
            // variants are wrong counts as two failures.
            std::string barrett = show(pow_mod_barrett(x, parse(b), m));
            EXPECT_EQ(barrett, expected) << "seed " << seed << ": barrett " << line;
            failures += barrett != expected;
        } else if (op == "inv") {
            vint m = parse(b);
            vint r = inverse_mod(x, m);
            got = show(r);
            // Applies when both sides found an inverse, so a wrongly missing or wrongly found one
            // still fails. For 3 modulo 8 python gives 3; a result of -5 differs by -8, a multiple
            // of 8, and is accepted.
            if (m.is_even() && expected != "00" && !r.is_zero()) {
                // Even moduli give a congruent value, not a reduced one.
                vint diff = (r - parse(expected)) % m;
                got = diff.is_zero() ? expected : got;
            }
        } else {
            ADD_FAILURE() << "unknown case " << line;
            continue;
        }
        EXPECT_EQ(got, expected) << "seed " << seed << ": " << line;
        failures += got != expected;
        checked++;
    }
    // A full run has 604 pairs with 7 lines each, 126 powers and 150 inverses, 4504 lines in all.
    // The bound catches output that was cut short.
    EXPECT_GT(checked, 4000);
}

} // namespace
