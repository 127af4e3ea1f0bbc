// tests/media/ulaw_match.h -- finding known audio in a mu-law stream that an
// independent encoder (sox) made from the same samples.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

// The linear value of a mu-law byte (G.711, on the 16-bit scale).
inline int ulaw_linear(unsigned char b)
{
    int u = (unsigned char)~b;
    int exponent = (u >> 4) & 7;
    int magnitude = ((((u & 0x0F) << 3) + 0x84) << exponent) - 0x84;
    return (u & 0x80) ? -magnitude : magnitude;
}

// Mu-law bytes of the same sample may differ by one step of the quantiser
// between two encoders, and by their sign right beside zero.
inline bool ulaw_close(unsigned char a, unsigned char b)
{
    int x = ulaw_linear(a), y = ulaw_linear(b);
    return std::abs(x - y) <= 16 + std::max(std::abs(x), std::abs(y)) / 8;
}

// Where the whole of expected stands in stream from from on, each byte
// close; -1 when nowhere.
inline long ulaw_find(const std::string& stream, const std::string& expected, size_t from = 0)
{
    for (size_t at = from; at + expected.size() <= stream.size(); at++) {
        size_t i = 0;
        while (i < expected.size() && ulaw_close((unsigned char)stream[at + i], (unsigned char)expected[i]))
            i++;
        if (i == expected.size())
            return (long)at;
    }
    return -1;
}

// Whether every byte of a mu-law block is within a few steps of silence, so
// that it would match any quiet stretch.
inline bool ulaw_quiet(const std::string& block)
{
    for (char c : block)
        if (((unsigned char)c & 0x7F) < 0x70)
            return false;
    return true;
}
