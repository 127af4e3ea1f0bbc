// security/vint_digits.h -- reading and writing the 32-bit digits of a vint
// magnitude in place. Private to the vint units.
// Owns:    nothing.  Lock: none.  Runs on: any thread.
//
// Digits are 4 little-endian bytes at any byte offset of a str; the loads and
// stores go through memcpy, which compiles to plain moves without assuming
// alignment. The digit format equals the host's uint32_t layout on the
// little-endian machines we build for.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/str.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "vint digits assume a little-endian host");

inline uint32_t digit_at(const u8* p, int i)
{
    uint32_t v;
    memcpy(&v, p + 4 * i, 4);
    return v;
}

inline void digit_put(u8* p, int i, uint32_t v)
{
    memcpy(p + 4 * i, &v, 4);
}

inline int digit_count(const str& mag)
{
    return mag.length() / 4;
}

// A new magnitude of n digits for the caller to fill; *out_p points at its bytes.
inline str digits_new(int n, u8** out_p)
{
    str s(nullptr, 4 * n);
    *out_p = n > 0 ? (u8*)s.buffer() : nullptr;
    return s;
}

// A trimmed magnitude from n host digits.
inline str digits_to_mag(const uint32_t* d, int n)
{
    while (n > 0 && d[n - 1] == 0)
        n--;
    return str(d, 4 * n);
}
