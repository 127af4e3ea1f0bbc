// accounts/decimals.cpp -- arithmetic on decimal texts (see the header).
//
// Each operand becomes one scaled integer: value * 10^n, n being the longer
// fraction of the two. 18 integer digits and 9 fraction digits need at most
// 10^27, so the sum or difference of two fits a 128-bit integer with room.
#include "accounts/decimals.h"

#include <cstdint>

static const int max_fraction_digits = 9;

struct decimal_parts {
    bool negative = false;
    uint64_t integer = 0;       // saturated at 18 nines
    uint64_t fraction = 0;      // the fraction digits as an integer
    int fraction_digits = 0;    // how many of them were read
};

static bool decimal_is_digit(int c)
{
    return c >= '0' && c <= '9';
}

static decimal_parts decimal_read(const str& text)
{
    static const uint64_t integer_limit = 999999999999999999ull;
    decimal_parts d;
    int n = text.length();
    int i = 0;
    while (i < n && (text.at(i) == ' ' || text.at(i) == '\t'))
        i++;
    if (i < n && (text.at(i) == '-' || text.at(i) == '+'))
        d.negative = text.at(i++) == '-';
    for (; i < n && decimal_is_digit(text.at(i)); i++) {
        uint64_t digit = (uint64_t)(text.at(i) - '0');
        d.integer = d.integer > (integer_limit - digit) / 10 ? integer_limit : d.integer * 10 + digit;
    }
    if (i < n && text.at(i) == '.')
        for (i++; i < n && decimal_is_digit(text.at(i)); i++)
            if (d.fraction_digits < max_fraction_digits) {
                d.fraction = d.fraction * 10 + (uint64_t)(text.at(i) - '0');
                d.fraction_digits++;
            }
    return d;
}

static __int128 power_of_ten(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The value times 10^digits (digits at least d.fraction_digits).
static __int128 decimal_scaled(const decimal_parts& d, int digits)
{
    __int128 v = (__int128)d.integer * power_of_ten(digits) +
                 (__int128)d.fraction * power_of_ten(digits - d.fraction_digits);
    return d.negative ? -v : v;
}

static str decimal_digits(unsigned __int128 v, int min_digits)
{
    char buf[48];
    int len = 0;
    do {
        buf[len++] = (char)('0' + (int)(v % 10));
        v /= 10;
    } while (v != 0 || len < min_digits);
    str out;
    for (int i = len - 1; i >= 0; i--)
        out.append(buf[i]);
    return out;
}

static str decimal_write(__int128 scaled, int digits)
{
    unsigned __int128 magnitude = scaled < 0 ? (unsigned __int128)-scaled : (unsigned __int128)scaled;
    unsigned __int128 scale = (unsigned __int128)power_of_ten(digits);
    str out = scaled < 0 ? "-" : "";
    out.append(decimal_digits(magnitude / scale, 1));
    if (digits > 0) {
        out.append('.');
        out.append(decimal_digits(magnitude % scale, digits));
    }
    return out;
}

// a + sign * b.
static str decimal_combine(const str& a, const str& b, int sign)
{
    decimal_parts da = decimal_read(a);
    decimal_parts db = decimal_read(b);
    int digits = da.fraction_digits > db.fraction_digits ? da.fraction_digits : db.fraction_digits;
    return decimal_write(decimal_scaled(da, digits) + sign * decimal_scaled(db, digits), digits);
}

str decimal_add(const str& a, const str& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return decimal_combine(a, b, 1);
}

str decimal_subtract(const str& a, const str& b)
{
    if (b.empty())
        return a;
    return decimal_combine(a, b, -1);
}

bool decimal_less(const str& a, const str& b)
{
    return decimal_combine(a, b, -1).at(0) == '-';
}
