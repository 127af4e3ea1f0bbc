// codecs/g726.h -- ITU-T G.726 ADPCM at 16, 24, 32 and 40 kbit/s, linear in and out.
// Owns:    nothing global; a g726_state is the coder state of one direction.
// Lock:    none; a state belongs to the one thread that serves its stream.
// Runs on: any thread.
//
// One coder step follows the blocks of G.726 in order and with its integer
// arithmetic. Input is a 16-bit sample reduced to 14 bits by an arithmetic shift;
// output is the reconstructed signal limited to 14 bits and scaled back to 16.
// There is no mu-law/A-law conversion, so no synchronous coding adjustment.
#pragma once

#include <cstdint>

struct g726_state {
    int32_t bits;           // code word width, 2..5 (16..40 kbit/s)
    int32_t a1, a2;         // pole coefficients
    int32_t ap;             // unlimited speed control parameter
    int32_t b[6];           // zero coefficients b1..b6
    int32_t dml, dms;       // long- and short-term average of F(I)
    int32_t dq[6];          // quantized differences dq1..dq6, floating format, dq1 newest
    int32_t pk1, pk2;       // signs of the last two partial signal estimates
    int32_t sr1, sr2;       // last two reconstructed signals, floating format
    int32_t td;             // tone detector flag
    int32_t yl;             // slow scale factor
    int32_t yu;             // fast scale factor

    void reset();           // the standard's reset values; bits is kept
    void set_width(int code_bits) { bits = code_bits; }
};

// One step each; the state must have been reset and given a width of 2..5.
int g726_encode(g726_state& state, int16_t sample);     // code word, 0..2^bits-1
int16_t g726_decode(g726_state& state, int code);       // code masked to the width
