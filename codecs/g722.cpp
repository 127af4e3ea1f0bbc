// codecs/g722.cpp -- the G.722 coder: quadrature mirror filters, the adaptive
// quantizers of the two bands, scale factor adaptation and the band predictor,
// in the integer arithmetic and with the tables of the standard.
//
// Both directions work on chunks: the filters run over a whole chunk as plain
// dot products (which the compiler vectorises), and the ADPCM recursion of
// each band runs with its state in locals. The results are exactly those of
// the standard's arithmetic; where a step differs in form, a comment says why
// it gives the same values.
#include "codecs/g722.h"

#include <type_traits>

namespace g722 {

static_assert(std::has_unique_object_representations_v<encoder>, "encoder has padding");
static_assert(std::has_unique_object_representations_v<decoder>, "decoder has padding");

namespace {

// QMF coefficients (symmetric, 24 taps).
constexpr int16_t qmf[24] = {3,   -11, -11, 53,   12,   -156, 32,   362,  -210, -805, 951, 3876,
                         3876, 951, -805, -210, 362, 32,   -156, 12,   53,   -11,  -11, 3};

constexpr int q6[32] = {0,    35,   72,   110,  150,  190,  233,  276,  323,  370,  422,
                    473,  530,  587,  650,  714,  786,  858,  940,  1023, 1121, 1219,
                    1339, 1458, 1612, 1765, 1980, 2195, 2557, 2919, 0,    0};
const int iln[32] = {0,  63, 62, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
                     18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  0};
const int ilp[32] = {0,  61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47,
                     46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 0};
const int qm4[16] = {0,     -20456, -12896, -8968, -6288, -4240, -2584, -1200,
                     20456, 12896,  8968,   6288,  4240,  2584,  1200,  0};
const int qm6[64] = {
    -136,   -136,   -136,   -136,   -24808, -21904, -19008, -16704, -14984, -13512, -12280,
    -11192, -10232, -9360,  -8576,  -7856,  -7192,  -6576,  -6000,  -5456,  -4944,  -4464,
    -4008,  -3576,  -3168,  -2776,  -2400,  -2032,  -1688,  -1360,  -1040,  -728,   24808,
    21904,  19008,  16704,  14984,  13512,  12280,  11192,  10232,  9360,   8576,   7856,
    7192,   6576,   6000,   5456,   4944,   4464,   4008,   3576,   3168,   2776,   2400,
    2032,   1688,   1360,   1040,   728,    432,    136,    -432,   -136};
const int ihn[3] = {0, 1, 0};
const int ihp[3] = {0, 3, 2};
const int qm2[4] = {-7408, -1616, 7408, 1616};

constexpr int wl[8] = {-60, -30, 58, 172, 334, 538, 1198, 3042};
constexpr int rl42[16] = {0, 7, 6, 5, 4, 3, 2, 1, 7, 6, 5, 4, 3, 2, 1, 0};
constexpr int wh[3] = {0, -214, 798};
constexpr int rh2[4] = {2, 1, 2, 1};
constexpr int ilb[32] = {2048, 2093, 2139, 2186, 2233, 2282, 2332, 2383, 2435, 2489, 2543,
                         2599, 2656, 2714, 2774, 2834, 2896, 2960, 3025, 3091, 3158, 3228,
                         3298, 3371, 3444, 3520, 3597, 3676, 3756, 3838, 3922, 4008};

// Upper limits of the log scale factors (LOGSCL, LOGSCH).
const int low_nb_limit = 18432;
const int high_nb_limit = 22528;

template <int size, class type = int>
struct table {
    type v[size];
};

// The coefficients with the signs of the even taps turned: the filter of the
// high band over a window oldest first.
constexpr table<24, int16_t> make_qmf_alternating()
{
    table<24, int16_t> t{};
    for (int i = 0; i < 24; i++)
        t.v[i] = (int16_t)(i % 2 ? qmf[i] : -qmf[i]);
    return t;
}
constexpr table<24, int16_t> qmf_alternating = make_qmf_alternating();

// Every other coefficient (first the even or the odd ones), padded with zeros
// to sixteen taps.
constexpr table<16, int16_t> make_qmf_half(int first)
{
    table<16, int16_t> t{};
    for (int i = 0; i < 12; i++)
        t.v[i] = qmf[2 * i + first];
    return t;
}
constexpr table<16, int16_t> qmf_even = make_qmf_half(0);
constexpr table<16, int16_t> qmf_odd = make_qmf_half(1);

// The log scale factor steps by code: wl[rl42[code]] and wh[rh2[code]] in one look-up.
constexpr table<16> make_low_steps()
{
    table<16> t{};
    for (int i = 0; i < 16; i++)
        t.v[i] = wl[rl42[i]];
    return t;
}
constexpr table<4> make_high_steps()
{
    table<4> t{};
    for (int i = 0; i < 4; i++)
        t.v[i] = wh[rh2[i]];
    return t;
}
constexpr table<16> low_steps = make_low_steps();
constexpr table<4> high_steps = make_high_steps();

// SCALEL / SCALEH over nb >> 6, which is all they read of nb: ilb[nb >> 6 & 31]
// shifted right by (shift - (nb >> 11)), or left when that is negative, times 4.
template <int size>
constexpr table<size> make_scales(int shift)
{
    table<size> t{};
    for (int i = 0; i < size; i++) {
        int wd2 = shift - (i >> 5);
        int wd3 = wd2 < 0 ? ilb[i & 31] << -wd2 : ilb[i & 31] >> wd2;
        t.v[i] = wd3 << 2;
    }
    return t;
}
constexpr table<(low_nb_limit >> 6) + 1> low_scales = make_scales<(low_nb_limit >> 6) + 1>(8);
constexpr table<(high_nb_limit >> 6) + 1> high_scales = make_scales<(high_nb_limit >> 6) + 1>(10);

template <int size>
constexpr int largest(const table<size>& t)
{
    int m = 0;
    for (int v : t.v)
        m = v > m ? v : m;
    return m;
}
// The quantized differences of both bands stay below 16384 in magnitude, so
// their doubled values, which FILTEZ reads, fit 16 bits without limiting.
static_assert(largest(low_scales) * 20456 < 16384 << 15 && largest(high_scales) * 7408 < 16384 << 15,
              "quantized difference beyond 14 bits");

inline int saturate(int v) { return v > 32767 ? 32767 : v < -32768 ? -32768 : v; }

inline int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// LOGSCL / LOGSCH: the log scale factor with leak 127/128, limited to 0..limit.
inline int log_scale(int nb, int step, int limit)
{
    return clamp(((nb * 127) >> 7) + step, 0, limit);
}

// Block 4 on one quantized difference d: RECONS, PARREC, UPPOL2, UPPOL1,
// UPZERO, DELAYA, FILTEZ, FILTEP, PREDIC. Inlined even at -O2, where a call
// would keep the band's state in memory: it runs twice per sample.
[[gnu::always_inline]] inline void predict(band& p, int d)
{
    // Of the reconstructed signal FILTEP reads only the doubled value, and
    // limiting once to 16 bits gives what limiting before and after doubling
    // gives; of the partial one UPPOL1 and UPPOL2 read only the sign.
    int r2 = saturate(2 * (p.s + d));
    int sg0 = (p.sz + d) >> 31;

    // UPPOL2: a2 leaks by 1/128 and follows the signs of p two samples apart
    // and of a1 against the last sign step.
    int wd1 = saturate(p.a1 * 4);
    int wd2 = sg0 == p.sg1 ? -wd1 : wd1;
    if (wd2 > 32767)
        wd2 = 32767;
    int a2 = clamp((sg0 == p.sg2 ? 128 : -128) + (wd2 >> 7) + ((p.a2 * 32512) >> 15), -12288, 12288);
    // UPPOL1: a1 leaks by 1/256, steps by 192 and stays within 15360 - a2
    // (which is below 32767, so the limit to 16 bits is contained in it).
    int limit = 15360 - a2;
    int a1 = clamp((sg0 == p.sg1 ? 192 : -192) + ((p.a1 * 32640) >> 15), -limit, limit);

    // UPZERO: each b leaks by 1/256 and steps by 128 toward the sign agreement
    // of d with its own difference (no step when d is 0); a b within 16 bits
    // stays within them, so the limit of the standard never acts. DELAYA moves
    // the doubled differences on and FILTEZ weighs them as they now stand.
    int step = d == 0 ? 0 : 128;
    int zero = 0;
#pragma GCC unroll 6
    for (int i = 5; i >= 0; i--) {
        p.b[i] = ((p.d[i] ^ d) < 0 ? -step : step) + ((p.b[i] * 32640) >> 15);
        p.d[i] = i > 0 ? p.d[i - 1] : d + d;
        zero += (p.b[i] * p.d[i]) >> 15;
    }

    // FILTEP and PREDIC.
    int pole = saturate(((a1 * r2) >> 15) + ((a2 * p.r1) >> 15));
    p.sz = saturate(zero);
    p.s = saturate(pole + p.sz);
    p.r1 = r2;
    p.a1 = a1;
    p.a2 = a2;
    p.sg2 = p.sg1;
    p.sg1 = sg0;
}

void reset_band(band& b, int det)
{
    b = band{};
    b.det = det;
}

// Largest chunk of pairs one call of encode_chunk or decode_chunk takes.
const int chunk = 160;

// Codes n (<= chunk) pairs of 16 kHz samples: h holds the 22 samples of the
// delay line, oldest first, followed by the 2n new ones. The delay line moves on.
void encode_chunk(encoder& e, int n, const int16_t* h, uint8_t* out)
{
    // Transmit QMF: with the window h[2j .. 2j+23] oldest first and the
    // coefficients symmetric, the sum of both phases gives the low band and
    // their alternating difference the high band.
    int xlow[chunk], xhigh[chunk];
    for (int j = 0; j < n; j++) {
        const int16_t* w = h + 2 * j;
        int sum = 0, difference = 0;
        for (int t = 0; t < 24; t++)
            sum += w[t] * qmf[t];
        for (int t = 0; t < 24; t++)
            difference += w[t] * qmf_alternating.v[t];
        xlow[j] = sum >> 13;
        xhigh[j] = difference >> 13;
    }

    band low = e.low, high = e.high;
    for (int j = 0; j < n; j++) {
        // Low band: SUBTRA, QUANTL, INVQAL, LOGSCL, SCALEL. The decision
        // levels grow with the level, so the level is 30 less the number of
        // levels above the magnitude (q6 has a 0 at both ends, never above).
        int el = saturate(xlow[j] - low.s);
        int magnitude = el >= 0 ? el : -(el + 1);
        int level = 30;
        for (int k = 0; k < 32; k++)
            level -= magnitude < ((q6[k] * low.det) >> 12);
        int ilow = el < 0 ? iln[level] : ilp[level];
        int dlow = (low.det * qm4[ilow >> 2]) >> 15;
        low.nb = log_scale(low.nb, low_steps.v[ilow >> 2], low_nb_limit);
        low.det = low_scales.v[low.nb >> 6];
        predict(low, dlow);

        // High band: SUBTRA, QUANTH, INVQAH, LOGSCH, SCALEH.
        int eh = saturate(xhigh[j] - high.s);
        magnitude = eh >= 0 ? eh : -(eh + 1);
        int mih = magnitude >= ((564 * high.det) >> 12) ? 2 : 1;
        int ihigh = eh < 0 ? ihn[mih] : ihp[mih];
        int dhigh = (high.det * qm2[ihigh]) >> 15;
        high.nb = log_scale(high.nb, high_steps.v[ihigh], high_nb_limit);
        high.det = high_scales.v[high.nb >> 6];
        predict(high, dhigh);

        out[j] = (uint8_t)((ihigh << 6) | ilow);
    }
    e.low = low;
    e.high = high;
    for (int i = 0; i < 22; i++)
        e.x[i] = h[2 * n + i];
}

// Decodes n (<= chunk) octets into the two output phases of each.
void decode_chunk(decoder& dec, int n, const uint8_t* octets, int* out1, int* out2)
{
    // Receive delay lines, oldest first: the 11 kept ones, then this chunk's.
    int16_t xd[15 + chunk], xs[15 + chunk];
    for (int i = 0; i < 11; i++) {
        xd[i] = dec.xd[i];
        xs[i] = dec.xs[i];
    }

    // The bands are independent until the filter: one loop each keeps the
    // state of the band in registers.
    int rlow[chunk];
    band low = dec.low;
    for (int j = 0; j < n; j++) {
        // Low band: INVQBL, RECONS, LIMIT; INVQAL, LOGSCL, SCALEL for the predictor.
        int low_code = octets[j] & 63;
        rlow[j] = clamp(low.s + ((low.det * qm6[low_code]) >> 15), -16384, 16383);
        int ril = low_code >> 2;
        int dlow = (low.det * qm4[ril]) >> 15;
        low.nb = log_scale(low.nb, low_steps.v[ril], low_nb_limit);
        low.det = low_scales.v[low.nb >> 6];
        predict(low, dlow);
    }
    dec.low = low;

    band high = dec.high;
    for (int j = 0; j < n; j++) {
        // High band: INVQAH, RECONS, LIMIT, LOGSCH, SCALEH.
        int high_code = octets[j] >> 6;
        int dhigh = (high.det * qm2[high_code]) >> 15;
        int rhigh = clamp(high.s + dhigh, -16384, 16383);
        high.nb = log_scale(high.nb, high_steps.v[high_code], high_nb_limit);
        high.det = high_scales.v[high.nb >> 6];
        predict(high, dhigh);

        // Both within 15 bits: their sum and difference fit 16.
        xd[11 + j] = (int16_t)(rlow[j] - rhigh);
        xs[11 + j] = (int16_t)(rlow[j] + rhigh);
    }
    dec.high = high;

    // Receive QMF: the newest of the twelve taps is xd[11 + j]; with symmetric
    // coefficients the differences take the odd ones and the sums the even.
    // Four more taps with zero coefficients make the loop a whole number of
    // vectors; past the chunk they read zeros.
    for (int i = 11 + n; i < 15 + n; i++)
        xd[i] = xs[i] = 0;
    for (int j = 0; j < n; j++) {
        int sum1 = 0, sum2 = 0;
        for (int t = 0; t < 16; t++) {
            sum1 += xd[j + t] * qmf_odd.v[t];
            sum2 += xs[j + t] * qmf_even.v[t];
        }
        out1[j] = sum1 >> 12;
        out2[j] = sum2 >> 12;
    }
    for (int i = 0; i < 11; i++) {
        dec.xd[i] = xd[n + i];
        dec.xs[i] = xs[n + i];
    }
}

} // namespace

void encoder::reset()
{
    reset_band(low, 32);
    reset_band(high, 8);
    for (int16_t& v : x)
        v = 0;
}

int encoder::encode(int xin1, int xin2)
{
    int16_t h[24];
    for (int i = 0; i < 22; i++)
        h[i] = x[i];
    h[22] = (int16_t)xin1;
    h[23] = (int16_t)xin2;
    uint8_t code;
    encode_chunk(*this, 1, h, &code);
    return code;
}

void decoder::reset()
{
    reset_band(low, 32);
    reset_band(high, 8);
    for (int i = 0; i < 11; i++)
        xd[i] = xs[i] = 0;
}

void decoder::decode_pair(int low_code, int high_code, int& out1, int& out2)
{
    uint8_t octet = (uint8_t)((low_code & 63) | (high_code & 3) << 6);
    decode_chunk(*this, 1, &octet, &out1, &out2);
}

int decoder::decode(int low_code, int high_code)
{
    int out1, out2;
    decode_pair(low_code, high_code, out1, out2);
    return (out1 + out2) / 2;
}

} // namespace g722

void g722_codec::reset()
{
    dec.reset();
    enc.reset();
    last = 0;
}

// 16-bit samples map onto the coder's input with one bit of headroom (x = s / 2,
// rounded toward zero), as ffmpeg and spandsp do: a peer that decodes our stream
// then plays it at the level we were given, and we play its stream at its level.
const int g722_sample_scale = 2;

void g722_encode_8k(g722_codec& codec, int n, const int16_t* samples, uint8_t* out)
{
    // The encoder's delay line, then the pairs of this chunk.
    int16_t h[22 + 2 * g722::chunk];
    for (int done = 0; done < n; done += g722::chunk) {
        int count = n - done < g722::chunk ? n - done : g722::chunk;
        for (int i = 0; i < 22; i++)
            h[i] = codec.enc.x[i];
        int last = codec.last;
        for (int i = 0; i < count; i++) {
            int x = samples[done + i] / g722_sample_scale;
            h[22 + 2 * i] = (int16_t)((last + x) / 2);
            h[23 + 2 * i] = (int16_t)x;
            last = x;
        }
        codec.last = (int16_t)last;
        g722::encode_chunk(codec.enc, count, h, out + done);
    }
}

void g722_decode_8k(g722_codec& codec, int n, int16_t* out, const uint8_t* octets)
{
    int out1[g722::chunk], out2[g722::chunk];
    for (int done = 0; done < n; done += g722::chunk) {
        int count = n - done < g722::chunk ? n - done : g722::chunk;
        g722::decode_chunk(codec.dec, count, octets + done, out1, out2);
        for (int i = 0; i < count; i++) {
            int value = (out1[i] + out2[i]) / 2 * g722_sample_scale;
            out[done + i] = (int16_t)(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
        }
    }
}
