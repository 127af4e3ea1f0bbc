// codecs/g711.cpp -- the G.711 tables, computed at compile time from the
// segment rules of ITU-T G.711 rather than typed in.
#include "codecs/g711.h"

#include <array>

namespace {

constexpr int top_bit(int v)
{
    int n = -1;
    while (v > 0) {
        v >>= 1;
        n++;
    }
    return n;
}

// Mu-law: bias 33 on the 14-bit magnitude, eight segments, all bits inverted.
constexpr uint8_t ulaw_code(int value)
{
    int mask = value < 0 ? 0x7F : 0xFF;
    int biased = (value < 0 ? -value : value) + 33;
    if (biased > 8191)
        biased = 8191;                       // clip at magnitude 8158 and above
    int segment = top_bit(biased) - 5;
    int mantissa = (biased >> (segment + 1)) & 15;
    return (uint8_t)(((segment << 4) | mantissa) ^ mask);
}

// A-law: 13-bit magnitude, segment 0 and 1 share the step, even bits inverted.
constexpr uint8_t alaw_code(int value)
{
    int mask = value < 0 ? 0x55 : 0xD5;
    int magnitude = value < 0 ? -value : value;
    if (magnitude > 4095)
        magnitude = 4095;
    int segment = magnitude < 32 ? 0 : top_bit(magnitude) - 4;
    int mantissa = (magnitude >> (segment == 0 ? 1 : segment)) & 15;
    return (uint8_t)(((segment << 4) | mantissa) ^ mask);
}

constexpr int16_t ulaw_value(int code)
{
    int u = ~code & 0xFF;
    int segment = (u >> 4) & 7;
    int magnitude = (((2 * (u & 15) + 33) << segment) - 33) * 4;
    return (int16_t)((u & 0x80) ? -magnitude : magnitude);
}

constexpr int16_t alaw_value(int code)
{
    int a = code ^ 0x55;
    int segment = (a >> 4) & 7;
    int step = 2 * (a & 15);
    int magnitude = (segment == 0 ? step + 1 : (step + 33) << (segment - 1)) * 8;
    return (int16_t)((a & 0x80) ? magnitude : -magnitude);
}

template <typename T, int N, typename F>
constexpr std::array<T, N> make_table(F f, int offset)
{
    std::array<T, N> table{};
    for (int i = 0; i < N; i++)
        table[i] = f(i - offset);
    return table;
}

} // namespace

// Constant-initialised from the rules above: no code runs at start-up.
constinit const std::array<uint8_t, 16384> g711_ulaw_from_14bit = make_table<uint8_t, 16384>(ulaw_code, 8192);
constinit const std::array<uint8_t, 8192> g711_alaw_from_13bit = make_table<uint8_t, 8192>(alaw_code, 4096);
constinit const std::array<int16_t, 256> g711_ulaw_to_linear = make_table<int16_t, 256>(ulaw_value, 0);
constinit const std::array<int16_t, 256> g711_alaw_to_linear = make_table<int16_t, 256>(alaw_value, 0);
