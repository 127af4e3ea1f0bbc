// codecs/g722.h -- ITU-T G.722 sub-band ADPCM at 64 kbit/s, and the 8 kHz
// wrapper through which the rest of the system (which runs at 8000 samples a
// second) codes one octet per 8 kHz sample.
// Owns:    nothing global but the constant tables of the standard.
// Lock:    none; a coder belongs to the one thread that serves its stream.
// Runs on: any thread.
#pragma once

#include <cstdint>

namespace g722 {

// The adaptive predictor of one band (block 4 of the standard).
struct band_predictor {
    int s;          // predictor output
    int sz;         // zero-section output
    int p[3];       // partial reconstructed signals, p[0] = p[1] newest
    int a[3];       // pole coefficients a1, a2 (a[0] unused)
    int r[3];       // reconstructed signals, r[0] = r[1] newest
    int d[7];       // quantized differences, d[0] = d[1] newest
    int b[7];       // zero coefficients b1..b6 (b[0] unused)

    // Takes one quantized difference and computes the next prediction.
    void update(int difference);
};

class encoder {
public:
    int slow, shigh;            // predictor outputs of the low and high band
    int detl, deth;             // scale factors (32 and 8 at reset)
    int nbl, nbh;               // log scale factors
    int el, eh, ilow;           // working values of the last pair
    int x[24];                  // transmit delay line, x[0] newest
    band_predictor low, high;

    static const int q6[32], iln[32], ilp[32], qm4[16], wl[8], rl42[16], ilb[32];
    static const int ihn[3], ihp[3], qm2[4], wh[3], rh2[4];

    void reset();
    // Codes one pair of 14-bit 16 kHz samples, xin1 the earlier: high-band code
    // in bits 6 and 7, low-band code in bits 0 to 5.
    int encode(int xin1, int xin2);
};

class decoder {
public:
    int detl, deth;             // scale factors (32 and 8 at reset)
    int slow, shigh;            // predictor outputs
    int nbl, nbh;               // log scale factors
    int xd[12], xs[12];         // receive delay lines: differences and sums, newest first
    band_predictor low, high;

    static const int qm6[64];
    // The tables both directions use: the same arrays as the encoder's.
    static const int (&wl)[8], (&rl42)[16], (&ilb)[32], (&wh)[3], (&rh2)[4], (&qm2)[4], (&qm4)[16];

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
