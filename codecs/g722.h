// codecs/g722.h -- ITU-T G.722 sub-band ADPCM at 64 kbit/s, and the 8 kHz
// wrapper through which the rest of the system (which runs at 8000 samples a
// second) codes one octet per 8 kHz sample.
// Owns:    nothing global but the constant tables of the standard.
// Lock:    none; a coder belongs to the one thread that serves its stream.
// Runs on: any thread.
//
// The state keeps each history in the form its next use reads it (signs only,
// values doubled and limited once on entry, delay lines oldest first), so the
// per-sample work does no more than the arithmetic of the standard requires.
// No state type has padding: tests compare coder states byte for byte.
#pragma once

#include <cstdint>

namespace g722 {

// One band's adaptation: the scale factor of its quantizer (block 3) and its
// adaptive predictor (block 4).
struct band {
    int det;        // scale factor (32 low, 8 high at reset)
    int nb;         // log scale factor
    int s;          // predictor output
    int sz;         // zero-section output
    int sg1, sg2;   // signs (0 or -1) of the last two partial reconstructed signals
    int a1, a2;     // pole coefficients
    int r1;         // last reconstructed signal, doubled and limited to 16 bits
    int d[6];       // last six quantized differences, doubled and limited, newest first
    int b[6];       // zero coefficients b1..b6
};

class encoder {
public:
    band low, high;
    int16_t x[22];              // transmit QMF delay line, oldest first

    void reset();
    // Codes one pair of 16 kHz samples (each within -16384..16383), xin1 the
    // earlier: high-band code in bits 6 and 7, low-band code in bits 0 to 5.
    int encode(int xin1, int xin2);
};

class decoder {
public:
    band low, high;
    int16_t xd[11], xs[11];     // receive QMF delay lines: differences and sums, oldest first

    void reset();
    // Decodes one octet (6-bit low code, 2-bit high code) into the two 14-bit
    // 16 kHz output samples, first the earlier.
    void decode_pair(int low_code, int high_code, int& out1, int& out2);
    // The average of the pair: one 8 kHz value.
    int decode(int low_code, int high_code);
};

} // namespace g722

// The G.722 state of one transcoder: both directions and the last 8 kHz input
// value, from which the encoder interpolates the midpoint sample at 16 kHz.
struct g722_codec {
    g722::decoder dec;
    g722::encoder enc;
    int16_t last;           // last input sample after scaling (s / 2)

    void reset();
};

// n samples at 8 kHz give n octets: each sample s is halved (toward zero) and
// the encoder gets the pair (midpoint with the last one, the sample itself).
// n octets give n samples: the average of the two output phases, doubled and
// limited to 16 bits.
void g722_encode_8k(g722_codec& codec, int n, const int16_t* samples, uint8_t* out);
void g722_decode_8k(g722_codec& codec, int n, int16_t* out, const uint8_t* octets);
