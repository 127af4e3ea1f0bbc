// security/vint_mag.cpp -- arithmetic on vint magnitudes (unsigned digit strings).
// Every result is trimmed: no zero digit at the top.
#include <vector>

#include "security/vint.h"
#include "security/vint_digits.h"

// Does unsigned arithmetic on strings of 32-bit digits, lowest digit first, using 64-bit
// intermediates to hold carries and borrows. Each routine sizes its result for the largest
// possible outcome and then cuts zero digits from the top. That trimming is a shared contract:
// mag_greater compares lengths before digits, and mag_divmod relies on the divisor's top digit
// being nonzero. Inputs therefore have to be trimmed too, with zero as the empty string. An
// operand may be returned as it is when the operation changes nothing.
str mag_trim(const str& a)
{
    const u8* p = a.bytes();
    int n = digit_count(a);
    while (n > 0 && digit_at(p, n - 1) == 0)
        n--;
    return n * 4 == a.length() ? a : a.left(n * 4);
}

str mag_word(uint32_t digit)
{
    if (digit == 0)
        return str();
    u8* p;
    str r = digits_new(1, &p);
    digit_put(p, 0, digit);
    return r;
}

bool mag_greater(const str& a, const str& b)
{
    int na = digit_count(a), nb = digit_count(b);
    // Without zero digits at the top, the longer number is the greater one.
    if (na != nb)
        return na > nb;
    const u8* pa = a.bytes();
    const u8* pb = b.bytes();
    for (int i = na - 1; i >= 0; i--) {
        uint32_t x = digit_at(pa, i), y = digit_at(pb, i);
        if (x != y)
            return x > y;
    }
    return false;
}

str mag_add(const str& a, const str& b)
{
    int na = digit_count(a), nb = digit_count(b);
    // The longer operand goes first, so the loop only has to guard reads of b; the swap happens at
    // most once.
    if (na < nb)
        return mag_add(b, a);
    if (nb == 0)
        return a;
    const u8* pa = a.bytes();
    const u8* pb = b.bytes();
    u8* pr;
    // One extra digit takes the final carry: 0xffffffff + 1 gives the digits 0 and 1. Without a
    // carry it stays zero and is trimmed.
    str r = digits_new(na + 1, &pr);
    uint64_t carry = 0;
    for (int i = 0; i < na; i++) {
        carry += (uint64_t)digit_at(pa, i) + (i < nb ? digit_at(pb, i) : 0);
        digit_put(pr, i, (uint32_t)carry);
        carry >>= 32;
    }
    digit_put(pr, na, (uint32_t)carry);
    return mag_trim(r);
}

str mag_sub(const str& a, const str& b)
{
    int na = digit_count(a), nb = digit_count(b);
    if (nb == 0)
        return a;
    const u8* pa = a.bytes();
    const u8* pb = b.bytes();
    u8* pr;
    str r = digits_new(na, &pr);
    uint32_t borrow = 0;
    for (int i = 0; i < na; i++) {
        // A negative difference wraps around in 64 bits and sets bit 63, which becomes the next
        // borrow. For 2^32 - 1, digit 0 is 0 - 1, stored as 0xffffffff with borrow 1, and digit 1
        // is 1 - 0 - 1 = 0. A borrow left after the last digit is dropped, hence the need for a >=
        // b.
        uint64_t d = (uint64_t)digit_at(pa, i) - (i < nb ? digit_at(pb, i) : 0) - borrow;
        digit_put(pr, i, (uint32_t)d);
        borrow = (uint32_t)(d >> 63);
    }
    return mag_trim(r);
}

// Row by row: each digit product plus the digit below and the carry fits in
// 64 bits, so every row propagates its carry once.
str mag_mul(const str& a, const str& b)
{
    int na = digit_count(a), nb = digit_count(b);
    if (na == 0 || nb == 0)
        return str();
    std::vector<uint32_t> x(na), y(nb), r(na + nb, 0);
    memcpy(x.data(), a.bytes(), 4 * (size_t)na);
    memcpy(y.data(), b.bytes(), 4 * (size_t)nb);
    for (int i = 0; i < na; i++) {
        uint64_t xi = x[i], carry = 0;
        if (xi == 0)
            continue;
        uint32_t* row = r.data() + i;
        for (int j = 0; j < nb; j++) {
            // The largest case is (2^32 - 1)^2 + 2 * (2^32 - 1), exactly 2^64 - 1.
            uint64_t t = xi * y[j] + row[j] + carry;
            row[j] = (uint32_t)t;
            carry = t >> 32;
        }
        // Assigned rather than added, since earlier rows end one digit lower and this one is still
        // zero.
        row[nb] = (uint32_t)carry;
    }
    int n = na + nb;
    while (n > 0 && r[n - 1] == 0)
        n--;
    return str(r.data(), 4 * n);
}

str mag_shift(const str& a, int bits)
{
    int na = digit_count(a);
    if (bits == 0 || na == 0)
        return a;
    const u8* pa = a.bytes();
    u8* pr;
    if (bits > 0) {
        int w = bits / 32, s = bits % 32;
        str r = digits_new(na + w + 1, &pr);
        for (int i = 0; i < w; i++)
            digit_put(pr, i, 0);
        uint32_t below = 0;
        for (int i = 0; i < na; i++) {
            uint32_t d = digit_at(pa, i);
            // A shift by 32 is undefined for a 32-bit value, so whole-digit shifts are handled
            // apart. Shifting 0x80000001 left by 33 has w = 1 and s = 1 and gives the digits 0, 2
            // and 1.
            digit_put(pr, w + i, s ? (d << s | below >> (32 - s)) : d);
            below = d;
        }
        digit_put(pr, w + na, s ? below >> (32 - s) : 0);
        return mag_trim(r);
    }
    // Widened before negating, so that the lowest int does not overflow.
    long long right = -(long long)bits;
    int w = (int)(right / 32), s = (int)(right % 32);
    if (w >= na)
        return str();
    int n = na - w;
    str r = digits_new(n, &pr);
    for (int i = 0; i < n; i++) {
        uint32_t d = digit_at(pa, w + i);
        // Each digit takes its upper bits from the next higher one; above the top digit there are
        // only zeros.
        uint32_t above = w + i + 1 < na ? digit_at(pa, w + i + 1) : 0;
        digit_put(pr, i, s ? (d >> s | above << (32 - s)) : d);
    }
    return mag_trim(r);
}

// Long division with one 32-bit quotient digit per step (Knuth, TAOCP 4.3.1,
// algorithm D): the divisor is normalized so its top bit is set, which makes
// the estimated quotient digit at most two too large.
void mag_divmod(const str& a, const str& b, str& out_quotient, str& out_remainder)
{
    int m = digit_count(a), n = digit_count(b);
    if (n == 0) {
        out_quotient = str();
        out_remainder = str();
        return;
    }
    // Past this point m >= n holds, which the size of q depends on. The quotient is written before
    // a is read, so out_quotient must not be the same object as a.
    if (mag_greater(b, a)) {
        out_quotient = str();
        out_remainder = a;
        return;
    }
    std::vector<uint32_t> u(m + 1, 0), v(n), q(m - n + 1, 0);
    memcpy(u.data(), a.bytes(), 4 * (size_t)m);
    memcpy(v.data(), b.bytes(), 4 * (size_t)n);
    // The general steps below read v[n - 2], so a single-digit divisor is handled here. As rem
    // stays below v[0], each quotient digit fits 32 bits.
    if (n == 1) {
        uint64_t rem = 0;
        for (int i = m - 1; i >= 0; i--) {
            uint64_t cur = rem << 32 | u[i];
            q[i] = (uint32_t)(cur / v[0]);
            rem = cur % v[0];
        }
        out_quotient = digits_to_mag(q.data(), m);
        uint32_t r32 = (uint32_t)rem;
        out_remainder = digits_to_mag(&r32, 1);
        return;
    }
    int s = __builtin_clz(v[n - 1]);
    if (s) {
        // Going from the top down lets each digit read its lower neighbour before that one is
        // shifted. Bits pushed out of the dividend land in the extra digit u[m]. Scaling both
        // numbers leaves the quotient unchanged.
        for (int i = n - 1; i > 0; i--)
            v[i] = v[i] << s | v[i - 1] >> (32 - s);
        v[0] <<= s;
        u[m] = u[m - 1] >> (32 - s);
        for (int i = m - 1; i > 0; i--)
            u[i] = u[i] << s | u[i - 1] >> (32 - s);
        u[0] <<= s;
    }
    const uint64_t base = 1ull << 32;
    for (int j = m - n; j >= 0; j--) {
        uint64_t top = (uint64_t)u[j + n] << 32 | u[j + n - 1];
        uint64_t qhat = top / v[n - 1];
        uint64_t rhat = top % v[n - 1];
        // The divisor's second digit corrects the estimate. Dividing 2^64 by 2^32 + 1, the step
        // for j = 0 first estimates 2^32, too big for a digit, and lowers it to 0xffffffff, which
        // is right.
        while (qhat >= base || qhat * v[n - 2] > (rhat << 32 | u[j + n - 2])) {
            qhat--;
            rhat += v[n - 1];
            // Once rhat reaches 2^32 the comparison can no longer hold, and shifting rhat would
            // lose bits.
            if (rhat >= base)
                break;
        }
        // u[j .. j+n] -= qhat * v
        uint64_t carry = 0;
        int64_t borrow = 0;
        for (int i = 0; i < n; i++) {
            uint64_t p = qhat * v[i] + carry;
            carry = p >> 32;
            int64_t t = (int64_t)u[i + j] - (int64_t)(uint32_t)p + borrow;
            u[i + j] = (uint32_t)t;
            // The borrow is 0 or -1, so it is added in the next step.
            borrow = t >> 32;
        }
        int64_t t = (int64_t)u[j + n] - (int64_t)carry + borrow;
        u[j + n] = (uint32_t)t;
        if (t < 0) {
            // The estimate was one too large: add the divisor back once.
            qhat--;
            uint64_t c = 0;
            for (int i = 0; i < n; i++) {
                c += (uint64_t)u[i + j] + v[i];
                u[i + j] = (uint32_t)c;
                c >>= 32;
            }
            // The carry from adding back cancels the borrow left in the top digit.
            u[j + n] += (uint32_t)c;
        }
        q[j] = (uint32_t)qhat;
    }
    out_quotient = digits_to_mag(q.data(), m - n + 1);
    // The remainder is still scaled by 2^s. In the example above s is 31 and 2^31 is left, which
    // shifts back to 1. This loop runs upward so that each digit reads its higher neighbour
    // unshifted.
    if (s) {
        for (int i = 0; i < n - 1; i++)
            u[i] = u[i] >> s | u[i + 1] << (32 - s);
        u[n - 1] >>= s;
    }
    out_remainder = digits_to_mag(u.data(), n);
}
