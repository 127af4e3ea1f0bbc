// security/vint.cpp -- the signed layer of vint: construction, byte
// conversion, comparison and the arithmetic operators over the magnitudes.
#include "security/vint.h"

#include "security/vint_digits.h"

// Implements signed integers as a sign flag beside an unsigned magnitude. The operators look at
// the flags to decide which magnitude routine to call and in which order, then join its result
// with a new flag through make_vint. They count on magnitudes having no zero digit at the top,
// since sizes, comparisons and bit lengths are read directly from the digit count.
const vint vint::zero;
const vint vint::one(1);

static vint make_vint(u8 negative, const str& magnitude)
{
    vint r;
    r.negative = negative;
    r.magnitude = magnitude;
    return r;
}

vint::vint(int n) : negative(n < 0 ? 1 : 0)
{
    // Negating as unsigned also covers the lowest int, whose positive value does not fit an int:
    // -2147483648 becomes 0x80000000.
    uint32_t m = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
    magnitude = mag_word(m);
}

vint::vint(const str& bytes) : negative(0)
{
    int len = bytes.length();
    if (len == 0)
        return;
    int n = (len + 3) / 4;
    const u8* src = bytes.bytes();
    u8* p;
    str mag = digits_new(n, &p);
    for (int i = 0; i < n; i++) {
        uint32_t d = 0;
        // Digit i holds the bytes len-1-4i (lowest) up to len-4-4i (highest).
        for (int k = 3; k >= 0; k--) {
            // Positions before the start of the string read as zero. The bytes 01 02 03 04 05 give
            // digit 0 as 0x02030405 and digit 1 as 0x00000001.
            int at = len - 1 - 4 * i - k;
            d = d << 8 | (at >= 0 ? src[at] : 0);
        }
        digit_put(p, i, d);
    }
    // Leading zero bytes can leave zero digits at the top; an all-zero input ends as the empty
    // magnitude.
    magnitude = mag_trim(mag);
}

str vint::to_bytes(int min_length) const
{
    int n = size();
    if (n == 0)
        return str();
    const u8* p = magnitude.bytes();
    str full(nullptr, 4 * n);
    u8* o = (u8*)full.buffer();
    for (int i = 0; i < n; i++) {
        uint32_t d = digit_at(p, n - 1 - i);
        o[4 * i] = (u8)(d >> 24);
        o[4 * i + 1] = (u8)(d >> 16);
        o[4 * i + 2] = (u8)(d >> 8);
        o[4 * i + 3] = (u8)d;
    }
    // The top digit is not zero, so at most three bytes are skipped. The value 0x010203 gives
    // three bytes for min_length 0 and 00 01 02 03 for min_length 4.
    int skip = 0;
    while (4 * n - skip > min_length && o[skip] == 0)
        skip++;
    return skip ? full.substr(skip) : full;
}

int vint::bit_length() const
{
    int n = size();
    if (n == 0)
        return 0;
    // The count of leading zeros is undefined for 0, so this needs a trimmed magnitude. For 2^32
    // the top digit is 1, giving 32 + (32 - 31) = 33.
    return (n - 1) * 32 + (32 - __builtin_clz(digit_at(magnitude.bytes(), n - 1)));
}

bool vint::is_even() const
{
    return is_zero() || (digit_at(magnitude.bytes(), 0) & 1) == 0;
}

vint abs(const vint& a)
{
    return make_vint(0, a.magnitude);
}

bool operator==(const vint& a, int n)
{
    // Zero is judged by the magnitude alone, because a zero may carry the negative flag.
    if (n == 0)
        return a.is_zero();
    uint32_t m = n < 0 ? 0u - (uint32_t)n : (uint32_t)n;
    return a.size() == 1 && digit_at(a.magnitude.bytes(), 0) == m && a.negative == (n < 0 ? 1 : 0);
}

bool operator!=(const vint& a, int n)
{
    return !(a == n);
}

bool operator==(const vint& a, const vint& b)
{
    return a.negative == b.negative && a.magnitude == b.magnitude;
}

bool operator>(const vint& a, const vint& b)
{
    if (a.negative != b.negative)
        return !a.negative;
    // Between two negatives the smaller magnitude is the greater value: -2 > -5 because 5 > 2.
    return a.negative ? mag_greater(b.magnitude, a.magnitude) : mag_greater(a.magnitude, b.magnitude);
}

bool operator<(const vint& a, const vint& b) { return b > a; }
bool operator>=(const vint& a, const vint& b) { return !(a < b); }
bool operator<=(const vint& a, const vint& b) { return b >= a; }

// |x| - |y| or |y| - |x|, whichever is not negative, flagged as negative when
// the swap happened (a zero result is never flagged).
static vint mag_difference(const str& x, const str& y)
{
    if (mag_greater(x, y))
        return make_vint(0, mag_sub(x, y));
    // Here y is at least x, as mag_sub requires; equal magnitudes also come this way and give an
    // empty d.
    str d = mag_sub(y, x);
    return make_vint(d.empty() ? 0 : 1, d);
}

vint operator-(const vint& a, const vint& b)
{
    if (!a.negative && !b.negative)
        return mag_difference(a.magnitude, b.magnitude);
    // -3 - (-5) is 5 - 3, hence the swapped operands.
    if (a.negative && b.negative)
        return mag_difference(b.magnitude, a.magnitude);
    // With differing signs the magnitudes add up and the result takes the sign of a: -3 - 5 is -8,
    // and 3 - (-5) is 8.
    str sum = mag_add(a.magnitude, b.magnitude);
    return make_vint(a.negative && !sum.empty() ? 1 : 0, sum);
}

vint operator+(const vint& a, const vint& b)
{
    if (a.negative == b.negative)
        return make_vint(a.negative, mag_add(a.magnitude, b.magnitude));
    // Both operands of these subtractions are non-negative, so -3 + 5 is worked out as 5 - 3.
    return a.negative ? b - abs(a) : a - abs(b);
}

vint operator-=(vint& a, const vint& b)
{
    a = a - b;
    return a;
}

vint operator*(const vint& a, const vint& b)
{
    return make_vint(a.negative != b.negative ? 1 : 0, mag_mul(a.magnitude, b.magnitude));
}

vint operator/(const vint& a, const vint& b)
{
    str q, r;
    mag_divmod(a.magnitude, b.magnitude, q, r);
    // The quotient is cut toward zero: -7 / 2 is -3.
    return make_vint(a.negative != b.negative ? 1 : 0, q);
}

vint operator%(const vint& a, const vint& b)
{
    str q, r;
    mag_divmod(a.magnitude, b.magnitude, q, r);
    // The sign does not follow the dividend as it does for int: -7 % -2 gives 1 here.
    return make_vint(a.negative != b.negative ? 1 : 0, r);
}

vint operator/(const vint& a, int n)
{
    if (n == 2)
        return make_vint(a.negative, mag_shift(a.magnitude, -1));
    return a / vint(n);
}

vint operator<<(const vint& a, int bits)
{
    if (bits < 1)
        return a;
    return make_vint(a.negative, mag_shift(a.magnitude, bits));
}

vint operator>>(const vint& a, int bits)
{
    if (bits < 1)
        return a;
    // Shifting the magnitude rounds toward zero, so -5 >> 1 is -2, where an arithmetic shift of an
    // int gives -3.
    return make_vint(a.negative, mag_shift(a.magnitude, -bits));
}
