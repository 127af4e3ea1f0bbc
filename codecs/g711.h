// codecs/g711.h -- G.711 mu-law and A-law, by the rules of ITU-T G.711.
// Owns:    four constant tables built before main (mu-law and A-law coding from
//          the 14-bit and 13-bit value, decoding to 16-bit linear).
// Lock:    none; the tables are never written after start-up.
// Runs on: any thread.
//
// Linear samples are 16-bit; the encoders take the 14-bit (mu-law) or 13-bit
// (A-law) value by dividing with rounding toward zero, so -1..-3 code as +0.
// Decoding gives the standard's reconstruction value (the middle of the
// quantisation interval) scaled to 16 bits, the value sox gives too. Code words
// carry the standard's sign: 0xFF is mu-law +0, 0xD5 is A-law +0 (8).
#pragma once

#include <array>
#include <cstdint>

extern const std::array<uint8_t, 16384> g711_ulaw_from_14bit;  // index: 14-bit value + 8192
extern const std::array<uint8_t, 8192> g711_alaw_from_13bit;   // index: 13-bit value + 4096
extern const std::array<int16_t, 256> g711_ulaw_to_linear;
extern const std::array<int16_t, 256> g711_alaw_to_linear;

inline uint8_t g711_ulaw_encode(int16_t sample) { return g711_ulaw_from_14bit[sample / 4 + 8192]; }
inline uint8_t g711_alaw_encode(int16_t sample) { return g711_alaw_from_13bit[sample / 8 + 4096]; }
inline int16_t g711_ulaw_decode(uint8_t code) { return g711_ulaw_to_linear[code]; }
inline int16_t g711_alaw_decode(uint8_t code) { return g711_alaw_to_linear[code]; }
