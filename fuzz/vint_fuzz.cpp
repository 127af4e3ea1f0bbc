// libFuzzer target: vint arithmetic from arbitrary bytes.
// Input: four length bytes (a, b, modulus, exponent; the exponent is cut to 32
// bytes), a flags byte (bit 0: a negative, bit 1: b negative) and a shift
// byte, then the big-endian bytes of the four numbers one after the other.
// The checks tie the operations together: sums undo differences, quotient and
// remainder rebuild the dividend, shifts undo each other, the Montgomery and
// Barrett exponentiations agree and an inverse really inverts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "security/vint.h"

namespace {

void check(bool ok)
{
    if (!ok)
        abort();
}

// Equal values, whatever the flag of a zero.
bool same(const vint& x, const vint& y)
{
    if (x.is_zero() || y.is_zero())
        return x.is_zero() && y.is_zero();
    return x == y;
}

vint take(const uint8_t*& p, size_t& left, size_t want)
{
    size_t n = want < left ? want : left;
    vint v(str(p, (int)n));
    p += n;
    left -= n;
    return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    size_t la = data[0], lb = data[1], lm = data[2], le = data[3] & 31;
    int flags = data[4], shift = data[5];
    const uint8_t* p = data + 6;
    size_t left = size - 6;
    vint a = take(p, left, la), b = take(p, left, lb), m = take(p, left, lm), e = take(p, left, le);
    check(vint(a.to_bytes(0)) == a);
    if (flags & 1)
        a.negate();
    if (flags & 2)
        b.negate();

    check(same((a + b) - b, a));
    check(same((a - b) + b, a));
    vint d = a;
    d -= b;
    check(same(d, a - b));
    check(same(a * b, b * a));

    vint q = a / b, r = a % b;
    if (b.is_zero()) {
        check(q.is_zero() && r.is_zero());
    } else {
        check(same(abs(q) * abs(b) + abs(r), abs(a)));
        check(abs(r) < abs(b));
    }
    check(same((a << shift) >> shift, a));
    check((a >> shift).bit_length() == (a.bit_length() > shift ? a.bit_length() - shift : 0));

    if (!m.is_zero()) {
        vint x = abs(a);
        vint fast = pow_mod(x, e, m), slow = pow_mod_barrett(x, e, m);
        check(same(fast, slow));
        check(e.is_zero() || fast < m);
        vint inv = inverse_mod(x, m);
        if (!inv.is_zero() && m.is_odd())
            check(same((x * inv) % m, vint::one) && inv < m);
    }
    return 0;
}
