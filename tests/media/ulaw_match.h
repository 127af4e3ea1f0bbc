// tests/media/ulaw_match.h -- finding known audio in a mu-law stream that an
// independent encoder (sox) made from the same samples.
#pragma once

#include <cstdlib>
#include <string>

// Mu-law bytes of the same sample may differ by one step of the quantiser
// between two encoders; +0 and -0 are the same silence.
inline bool ulaw_close(unsigned char a, unsigned char b)
{
    if (a == 0x7F)
        a = 0xFF;
    if (b == 0x7F)
        b = 0xFF;
    return (a & 0x80) == (b & 0x80) && std::abs((int)a - (int)b) <= 1;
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
