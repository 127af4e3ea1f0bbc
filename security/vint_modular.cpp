// security/vint_modular.cpp -- modular exponentiation and inverses of vint.
//
// pow_mod works on the magnitudes. An odd modulus (every RSA modulus and
// prime) runs in Montgomery form on 64-bit limbs with a sliding window, which
// makes an RSA-1024 private operation a few hundred microseconds; an even
// modulus takes the Barrett path, which is also kept as pow_mod_barrett.
#include <vector>

#include "security/vint.h"
#include "security/vint_digits.h"

__extension__ typedef unsigned __int128 u128;
typedef uint64_t u64;

// ---------------------------------------------------------------- Montgomery

namespace {

struct montgomery;
typedef void (*mont_mul_function)(montgomery& m, u64* out, const u64* a, const u64* b);

struct montgomery {
    int limbs;              // L: 64-bit limbs of the modulus
    std::vector<u64> n;     // the modulus, L limbs
    u64 n0inv;              // -n^-1 mod 2^64
    std::vector<u64> t;     // scratch of L + 2 limbs
    mont_mul_function mul;  // mont_mul_limbs for this L
};

// a * b / 2^(64L) mod n for a, b < n; out may alias a or b. FixedL is L for
// the common RSA sizes, so the compiler can unroll the inner loops, and 0
// for any other size (L is then read from m).
template <int FixedL>
void mont_mul_limbs(montgomery& m, u64* out, const u64* a, const u64* b)
{
    const int L = FixedL ? FixedL : m.limbs;
    const u64* n = m.n.data();
    u64* t = m.t.data();
    for (int i = 0; i < L + 2; i++)
        t[i] = 0;
    // One pass per limb of b: t += a * b[i], then q * n is added so that the
    // lowest limb becomes zero, and t moves down a limb, all in one walk.
    for (int i = 0; i < L; i++) {
        u64 bi = b[i];
        u128 s = (u128)a[0] * bi + t[0];
        u64 product_carry = (u64)(s >> 64);
        u64 low = (u64)s;
        u64 q = low * m.n0inv;
        s = (u128)q * n[0] + low;
        u64 reduce_carry = (u64)(s >> 64);
        for (int j = 1; j < L; j++) {
            s = (u128)a[j] * bi + t[j] + product_carry;
            product_carry = (u64)(s >> 64);
            s = (u128)q * n[j] + (u64)s + reduce_carry;
            reduce_carry = (u64)(s >> 64);
            t[j - 1] = (u64)s;
        }
        s = (u128)t[L] + product_carry + reduce_carry;
        t[L - 1] = (u64)s;
        t[L] = (u64)(s >> 64);
    }
    // t < 2n: one conditional subtraction brings it below n.
    bool subtract = t[L] != 0;
    if (!subtract) {
        subtract = true;
        for (int i = L - 1; i >= 0; i--) {
            if (t[i] != n[i]) {
                subtract = t[i] > n[i];
                break;
            }
        }
    }
    if (subtract) {
        u64 borrow = 0;
        for (int i = 0; i < L; i++) {
            u128 d = (u128)t[i] - n[i] - borrow;
            out[i] = (u64)d;
            borrow = (u64)(d >> 64) & 1;
        }
    } else {
        for (int i = 0; i < L; i++)
            out[i] = t[i];
    }
}

void limbs_from_mag(const str& mag, u64* out, int limbs)
{
    for (int i = 0; i < limbs; i++)
        out[i] = 0;
    if (!mag.empty())
        memcpy(out, mag.bytes(), (size_t)mag.length());
}

mont_mul_function mont_mul_for(int limbs)
{
    switch (limbs) {
    case 8: return mont_mul_limbs<8>;      // 512-bit primes of RSA-1024
    case 16: return mont_mul_limbs<16>;    // RSA-1024, and the primes of RSA-2048
    case 32: return mont_mul_limbs<32>;    // RSA-2048
    default: return mont_mul_limbs<0>;
    }
}

void mont_mul(montgomery& m, u64* out, const u64* a, const u64* b)
{
    m.mul(m, out, a, b);
}

str mag_from_limbs(const u64* limbs, int count)
{
    return mag_trim(str(limbs, 8 * count));
}

bool exponent_bit(const u8* p, int bit)
{
    return (digit_at(p, bit / 32) >> (bit % 32)) & 1;
}

int window_bits(int exponent_bits)
{
    if (exponent_bits > 671)
        return 6;
    if (exponent_bits > 239)
        return 5;
    if (exponent_bits > 79)
        return 4;
    if (exponent_bits > 23)
        return 3;
    return 1;
}

// x^e mod n for an odd n and x < n, all as magnitudes.
str pow_mod_montgomery(const str& x, const vint& e, const str& n)
{
    montgomery m;
    m.limbs = (digit_count(n) + 1) / 2;
    const int L = m.limbs;
    m.n.resize(L);
    m.t.resize(L + 2);
    m.mul = mont_mul_for(L);
    limbs_from_mag(n, m.n.data(), L);
    u64 inv = m.n[0];   // correct to 3 bits for an odd n; each step doubles that
    for (int i = 0; i < 5; i++)
        inv *= 2 - m.n[0] * inv;
    m.n0inv = 0 - inv;

    // R^2 mod n with R = 2^(64L) brings values into Montgomery form.
    str q, r2;
    mag_divmod(mag_shift(mag_word(1), 128 * L), n, q, r2);
    std::vector<u64> rr(L), unit(L, 0), acc(L), x2(L);
    limbs_from_mag(r2, rr.data(), L);
    unit[0] = 1;

    int bits = e.bit_length();
    int w = window_bits(bits);
    int entries = 1 << (w - 1);
    std::vector<u64> table((size_t)entries * L);
    limbs_from_mag(x, table.data(), L);
    mont_mul(m, table.data(), table.data(), rr.data());
    if (entries > 1) {
        mont_mul(m, x2.data(), table.data(), table.data());
        for (int i = 1; i < entries; i++)
            mont_mul(m, &table[(size_t)i * L], &table[(size_t)(i - 1) * L], x2.data());
    }

    // Left to right over the exponent: runs of zero bits cost one squaring
    // each, every window of up to w bits that starts and ends with a one
    // costs its squarings and one multiplication by an odd power.
    const u8* ep = e.magnitude.bytes();
    bool started = false;
    int i = bits - 1;
    while (i >= 0) {
        if (!exponent_bit(ep, i)) {
            if (started)
                mont_mul(m, acc.data(), acc.data(), acc.data());
            i--;
            continue;
        }
        int j = i - w + 1 < 0 ? 0 : i - w + 1;
        while (!exponent_bit(ep, j))
            j++;
        int value = 0;
        for (int k = i; k >= j; k--)
            value = value << 1 | (int)exponent_bit(ep, k);
        const u64* power = &table[(size_t)(value >> 1) * L];
        if (started) {
            for (int k = i; k >= j; k--)
                mont_mul(m, acc.data(), acc.data(), acc.data());
            mont_mul(m, acc.data(), acc.data(), power);
        } else {
            for (int k = 0; k < L; k++)
                acc[k] = power[k];
            started = true;
        }
        i = j - 1;
    }
    mont_mul(m, acc.data(), acc.data(), unit.data());
    return mag_from_limbs(acc.data(), L);
}

// ---------------------------------------------------------------- Barrett

// The lowest count digits of a magnitude, trimmed.
str mag_low(const str& a, int count)
{
    return digit_count(a) <= count ? a : mag_trim(a.left(4 * count));
}

// The digits of a magnitude from index from up.
str mag_high(const str& a, int from)
{
    return digit_count(a) <= from ? str() : a.substr(4 * from);
}

// x mod m for 0 <= x < b^(2k), k = digits of m, mu = floor(b^(2k) / m).
str barrett_reduce(const str& x, const str& m, const str& mu)
{
    int k = digit_count(m);
    str q3 = mag_high(mag_mul(mag_high(x, k - 1), mu), k + 1);
    str r1 = mag_low(x, k + 1);

    // (q3 * m) mod b^(k+1), forming only the k + 1 lowest digits.
    std::vector<uint32_t> r2(k + 1, 0);
    const u8* pq = q3.bytes();
    const u8* pm = m.bytes();
    int nq = digit_count(q3);
    for (int i = 0; i < nq && i < k + 1; i++) {
        uint64_t qi = digit_at(pq, i), carry = 0;
        if (qi == 0)
            continue;
        int j = 0;
        for (; j < k && i + j < k + 1; j++) {
            uint64_t t = qi * digit_at(pm, j) + r2[i + j] + carry;
            r2[i + j] = (uint32_t)t;
            carry = t >> 32;
        }
        if (i + j < k + 1)
            r2[i + j] = (uint32_t)carry;
    }
    int n2 = k + 1;
    while (n2 > 0 && r2[n2 - 1] == 0)
        n2--;

    vint r;
    r.magnitude = r1;
    vint sub;
    sub.magnitude = str(r2.data(), 4 * n2);
    r = r - sub;
    if (r.negative) {
        vint wrap;
        wrap.magnitude = mag_shift(mag_word(1), 32 * (k + 1));
        r = r + wrap;
    }
    while (!mag_greater(m, r.magnitude))
        r.magnitude = mag_sub(r.magnitude, m);
    return r.magnitude;
}

} // namespace

vint pow_mod_barrett(const vint& base, const vint& exponent, const vint& modulus)
{
    if (exponent.is_zero())
        return vint::one;
    if (modulus.is_zero())
        return vint::zero;
    const str& m = modulus.magnitude;
    int k = digit_count(m);
    str q, s, mu, rest;
    mag_divmod(base.magnitude, m, q, s);
    mag_divmod(mag_shift(mag_word(1), 64 * k), m, mu, rest);
    str r = mag_word(1);
    int bits = exponent.bit_length();
    const u8* ep = exponent.magnitude.bytes();
    for (int i = 0; i < bits; i++) {
        if (exponent_bit(ep, i))
            r = barrett_reduce(mag_mul(r, s), m, mu);
        s = barrett_reduce(mag_mul(s, s), m, mu);
        if (s.length() == 4 && digit_at(s.bytes(), 0) == 1)
            break;   // every later square is 1 as well
    }
    vint result;
    result.magnitude = r;
    return result;
}

vint pow_mod(const vint& base, const vint& exponent, const vint& modulus)
{
    if (exponent.is_zero())
        return vint::one;
    if (modulus.is_zero())
        return vint::zero;
    if (modulus.is_even())
        return pow_mod_barrett(base, exponent, modulus);
    str q, x;
    mag_divmod(base.magnitude, modulus.magnitude, q, x);
    vint result;
    result.magnitude = pow_mod_montgomery(x, exponent, modulus.magnitude);
    return result;
}

// ---------------------------------------------------------------- inverses

// Fixed-width digit arrays for the odd-modulus inversion: every value lives
// in n digits, so the loop never allocates.
namespace {

bool digits_zero(const uint32_t* a, int n)
{
    for (int i = 0; i < n; i++)
        if (a[i])
            return false;
    return true;
}

bool digits_ge(const uint32_t* a, const uint32_t* b, int n)
{
    for (int i = n - 1; i >= 0; i--)
        if (a[i] != b[i])
            return a[i] > b[i];
    return true;
}

// a -= b modulo 2^(32n); the borrow out.
uint32_t digits_sub(uint32_t* a, const uint32_t* b, int n)
{
    uint32_t borrow = 0;
    for (int i = 0; i < n; i++) {
        uint64_t d = (uint64_t)a[i] - b[i] - borrow;
        a[i] = (uint32_t)d;
        borrow = (uint32_t)(d >> 63);
    }
    return borrow;
}

// a += b modulo 2^(32n); the carry out.
uint32_t digits_add(uint32_t* a, const uint32_t* b, int n)
{
    uint64_t carry = 0;
    for (int i = 0; i < n; i++) {
        carry += (uint64_t)a[i] + b[i];
        a[i] = (uint32_t)carry;
        carry >>= 32;
    }
    return (uint32_t)carry;
}

// a = (a + top * 2^(32n)) / 2.
void digits_half(uint32_t* a, int n, uint32_t top)
{
    for (int i = 0; i < n - 1; i++)
        a[i] = a[i] >> 1 | a[i + 1] << 31;
    a[n - 1] = a[n - 1] >> 1 | top << 31;
}

// x / 2 modulo the odd m, for x < m.
void mod_half(uint32_t* x, const uint32_t* m, int n)
{
    uint32_t carry = (x[0] & 1) ? digits_add(x, m, n) : 0;
    digits_half(x, n, carry);
}

// x - y modulo m, for x, y < m.
void mod_sub(uint32_t* x, const uint32_t* y, const uint32_t* m, int n)
{
    if (digits_sub(x, y, n))
        digits_add(x, m, n);
}

} // namespace

// Binary inversion modulo an odd m, for a in [0, m). The cofactors are kept
// reduced modulo m (halving adds m when odd, differences wrap by adding m),
// which gives the same inverse as carrying signed cofactors and reducing once.
// Invariants: u = B * a and v = D * a modulo m.
static vint inverse_mod_odd(const vint& a, const vint& m)
{
    if (a.is_zero())
        return vint::zero;
    int n = m.size();
    std::vector<uint32_t> mod(n, 0), u(n, 0), v(n, 0), b(n, 0), d(n, 0);
    memcpy(mod.data(), m.magnitude.bytes(), 4 * (size_t)n);
    memcpy(u.data(), m.magnitude.bytes(), 4 * (size_t)n);
    memcpy(v.data(), a.magnitude.bytes(), (size_t)a.magnitude.length());
    d[0] = 1;
    while (!digits_zero(u.data(), n)) {
        while ((u[0] & 1) == 0) {
            digits_half(u.data(), n, 0);
            mod_half(b.data(), mod.data(), n);
        }
        while ((v[0] & 1) == 0) {
            digits_half(v.data(), n, 0);
            mod_half(d.data(), mod.data(), n);
        }
        if (digits_ge(u.data(), v.data(), n)) {
            digits_sub(u.data(), v.data(), n);
            mod_sub(b.data(), d.data(), mod.data(), n);
        } else {
            digits_sub(v.data(), u.data(), n);
            mod_sub(d.data(), b.data(), mod.data(), n);
        }
    }
    v[0] ^= 1;
    if (!digits_zero(v.data(), n))   // gcd(a, m) is v: no inverse unless it is 1
        return vint::zero;
    vint result;
    result.magnitude = digits_to_mag(d.data(), n);
    return result;
}

// Halves w while it is even and not zero, keeping w = s * x + t * y: when s
// or t is odd, first s += y and t -= x, which makes both even.
static void halve_with_cofactors(vint& w, vint& s, vint& t, const vint& x, const vint& y)
{
    while (w.is_even() && !w.is_zero()) {
        w = w / 2;
        if (s.is_odd() || t.is_odd()) {
            s = s + y;
            t = t - x;
        }
        s = s / 2;
        t = t / 2;
    }
}

// Binary extended Euclid for an even m; the result is congruent to the
// inverse but not reduced.
static vint inverse_mod_even(const vint& x, const vint& y)
{
    if (x.is_even())
        return vint::zero;
    vint u = x, v = y, a = vint::one, b = vint::zero, c = vint::zero, d = vint::one;
    do {
        halve_with_cofactors(u, a, b, x, y);
        halve_with_cofactors(v, c, d, x, y);
        if (u >= v) {
            u = u - v;
            a = a - c;
            b = b - d;
        } else {
            v = v - u;
            c = c - a;
            d = d - b;
        }
    } while (!u.is_zero());
    return v == 1 ? c : vint::zero;
}

vint inverse_mod(const vint& a, const vint& m)
{
    if (m.is_zero() || m.negative)
        return vint::zero;
    vint x = abs(a) % m;
    x.negative = 0;
    return m.is_odd() ? inverse_mod_odd(x, m) : inverse_mod_even(x, m);
}
