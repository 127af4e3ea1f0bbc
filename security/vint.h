// security/vint.h -- signed arbitrary-precision integers for RSA.
// Owns:    the constants vint::zero and vint::one (built before main, read-only after).
// Lock:    none; a vint belongs to the thread that computes with it.
// Runs on: any thread.
//
// The magnitude is a str of 32-bit digits, least significant first, each stored
// as 4 little-endian bytes; zero is the empty magnitude and the top digit of a
// non-empty one is never zero. Copies share the digit storage (str sharing).
// Nothing here logs or reports an error: division by zero gives zero.
#pragma once

#include <cstdint>

#include "runtime/str.h"

class vint {
public:
    u8 negative;    // 1 for a negative value; a zero magnitude may carry it too
    str magnitude;  // 4 * size() bytes

    static const vint zero;
    static const vint one;

    vint() : negative(0) {}
    vint(const vint& other) = default;
    vint& operator=(const vint& other) = default;
    ~vint() = default;
    vint(int n);
    // The value of a big-endian unsigned byte string (leading zero bytes allowed).
    explicit vint(const str& bytes);

    // Big-endian unsigned bytes of the magnitude; leading zero bytes are dropped
    // while the text is longer than min_length. Never padded: zero gives "".
    str to_bytes(int min_length) const;

    int size() const { return magnitude.length() / 4; }
    int bit_length() const;
    bool is_zero() const { return magnitude.empty(); }
    bool is_even() const;
    bool is_odd() const { return !is_even(); }
    void negate() { negative ^= 1; }
    void normalize() {}
};

vint abs(const vint& a);

bool operator==(const vint& a, int n);
bool operator!=(const vint& a, int n);
bool operator==(const vint& a, const vint& b);
bool operator>(const vint& a, const vint& b);
bool operator<(const vint& a, const vint& b);
bool operator>=(const vint& a, const vint& b);
bool operator<=(const vint& a, const vint& b);

vint operator+(const vint& a, const vint& b);
vint operator-(const vint& a, const vint& b);
vint operator-=(vint& a, const vint& b);
vint operator*(const vint& a, const vint& b);
// Quotient and remainder of the magnitudes; the flag is set when the operands'
// flags differ (so -7 % 2 is -1 and 7 % -2 is -1). Division by zero gives zero.
vint operator/(const vint& a, const vint& b);
vint operator%(const vint& a, const vint& b);
vint operator/(const vint& a, int n);   // n == 2 is a one-bit right shift
// Shift the magnitude, keep the flag; a count below 1 returns a unchanged.
vint operator<<(const vint& a, int bits);
vint operator>>(const vint& a, int bits);

// base^exponent mod modulus, for base >= 0, exponent >= 0, modulus > 0 (signs
// are ignored). An exponent of zero gives 1; a zero modulus gives zero.
// An odd modulus runs in Montgomery form with a fixed window; an even one by
// Barrett reduction.
vint pow_mod(const vint& base, const vint& exponent, const vint& modulus);
// The same by right-to-left square-and-multiply with Barrett reduction, for
// any positive modulus.
vint pow_mod_barrett(const vint& base, const vint& exponent, const vint& modulus);
// The inverse of a modulo m (a >= 0, m > 0), or zero when there is none. For an
// even m the result is congruent to the inverse but not reduced into [0, m).
vint inverse_mod(const vint& a, const vint& m);

// Magnitude operations on digit strings (the str form of vint::magnitude).
bool mag_greater(const str& a, const str& b);
str mag_add(const str& a, const str& b);
str mag_sub(const str& a, const str& b);        // a - b, a >= b
str mag_mul(const str& a, const str& b);
str mag_shift(const str& a, int bits);          // left for bits > 0, right for bits < 0
void mag_divmod(const str& a, const str& b, str& out_quotient, str& out_remainder);
str mag_trim(const str& a);
str mag_word(uint32_t digit);
