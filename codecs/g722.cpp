// codecs/g722.cpp -- the G.722 coder: quadrature mirror filters, the adaptive
// quantizers of the two bands, scale factor adaptation and the band predictor,
// in the integer arithmetic and with the tables of the standard.
#include "codecs/g722.h"

namespace g722 {

namespace {

// QMF coefficients (symmetric, 24 taps).
const int qmf[24] = {3,   -11, -11, 53,   12,   -156, 32,   362,  -210, -805, 951, 3876,
                     3876, 951, -805, -210, 362, 32,   -156, 12,   53,   -11,  -11, 3};

int saturate(int v) { return v > 32767 ? 32767 : v < -32768 ? -32768 : v; }

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

// LOGSCL / LOGSCH: the log scale factor with leak 127/128, limited to 0..limit.
int log_scale(int nb, int step, int limit)
{
    return clamp(((nb * 127) >> 7) + step, 0, limit);
}

// SCALEL / SCALEH: the linear scale factor of a log scale factor.
int linear_scale(const int* ilb, int nb, int shift)
{
    int wd1 = (nb >> 6) & 31;
    int wd2 = shift - (nb >> 11);
    int wd3 = wd2 < 0 ? ilb[wd1] << -wd2 : ilb[wd1] >> wd2;
    return wd3 << 2;
}

} // namespace

const int encoder::q6[32] = {0,    35,   72,   110,  150,  190,  233,  276,  323,  370,  422,
                             473,  530,  587,  650,  714,  786,  858,  940,  1023, 1121, 1219,
                             1339, 1458, 1612, 1765, 1980, 2195, 2557, 2919, 0,    0};
const int encoder::iln[32] = {0,  63, 62, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19,
                              18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  0};
const int encoder::ilp[32] = {0,  61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47,
                              46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 0};
const int encoder::qm4[16] = {0,     -20456, -12896, -8968, -6288, -4240, -2584, -1200,
                              20456, 12896,  8968,   6288,  4240,  2584,  1200,  0};
const int encoder::wl[8] = {-60, -30, 58, 172, 334, 538, 1198, 3042};
const int encoder::rl42[16] = {0, 7, 6, 5, 4, 3, 2, 1, 7, 6, 5, 4, 3, 2, 1, 0};
const int encoder::ilb[32] = {2048, 2093, 2139, 2186, 2233, 2282, 2332, 2383, 2435, 2489, 2543,
                              2599, 2656, 2714, 2774, 2834, 2896, 2960, 3025, 3091, 3158, 3228,
                              3298, 3371, 3444, 3520, 3597, 3676, 3756, 3838, 3922, 4008};
const int encoder::ihn[3] = {0, 1, 0};
const int encoder::ihp[3] = {0, 3, 2};
const int encoder::qm2[4] = {-7408, -1616, 7408, 1616};
const int encoder::wh[3] = {0, -214, 798};
const int encoder::rh2[4] = {2, 1, 2, 1};

const int (&decoder::wl)[8] = encoder::wl;
const int (&decoder::rl42)[16] = encoder::rl42;
const int (&decoder::ilb)[32] = encoder::ilb;
const int (&decoder::wh)[3] = encoder::wh;
const int (&decoder::rh2)[4] = encoder::rh2;
const int (&decoder::qm2)[4] = encoder::qm2;
const int (&decoder::qm4)[16] = encoder::qm4;
const int decoder::qm6[64] = {
    -136,   -136,   -136,   -136,   -24808, -21904, -19008, -16704, -14984, -13512, -12280,
    -11192, -10232, -9360,  -8576,  -7856,  -7192,  -6576,  -6000,  -5456,  -4944,  -4464,
    -4008,  -3576,  -3168,  -2776,  -2400,  -2032,  -1688,  -1360,  -1040,  -728,   24808,
    21904,  19008,  16704,  14984,  13512,  12280,  11192,  10232,  9360,   8576,   7856,
    7192,   6576,   6000,   5456,   4944,   4464,   4008,   3576,   3168,   2776,   2400,
    2032,   1688,   1360,   1040,   728,    432,    136,    -432,   -136};

// Block 4: RECONS, PARREC, UPPOL2, UPPOL1, UPZERO, DELAYA, FILTEP, FILTEZ, PREDIC.
// The new values live in locals until DELAYA, and FILTEZ reads the histories
// before they move: a vector load of just-stored elements stalls.
void band_predictor::update(int difference)
{
    int r0 = saturate(s + difference);
    int p0 = saturate(sz + difference);
    int sg0 = p0 >> 15, sg1 = p[1] >> 15, sg2 = p[2] >> 15;

    int wd1 = saturate(a[1] * 4);
    int wd2 = sg0 == sg1 ? -wd1 : wd1;
    if (wd2 > 32767)
        wd2 = 32767;
    int a2 = clamp((sg0 == sg2 ? 128 : -128) + (wd2 >> 7) + ((a[2] * 32512) >> 15), -12288, 12288);
    int a1 = saturate((sg0 == sg1 ? 192 : -192) + ((a[1] * 32640) >> 15));
    int limit = saturate(15360 - a2);
    a1 = clamp(a1, -limit, limit);

    int gradient = difference == 0 ? 0 : 128;
    int sign = difference >> 15;
    for (int i = 1; i < 7; i++)
        b[i] = saturate(((d[i] >> 15) == sign ? gradient : -gradient) + ((b[i] * 32640) >> 15));

    // FILTEZ over the differences as DELAYA is about to leave them.
    int zero = (b[1] * saturate(difference + difference)) >> 15;
    for (int i = 2; i < 7; i++)
        zero += (b[i] * saturate(d[i - 1] + d[i - 1])) >> 15;

    for (int i = 6; i > 1; i--)
        d[i] = d[i - 1];
    d[1] = d[0] = difference;
    r[2] = r[1];
    r[1] = r[0] = r0;
    p[2] = p[1];
    p[1] = p[0] = p0;
    a[1] = a1;
    a[2] = a2;

    int pole = saturate(((a1 * saturate(r0 + r0)) >> 15) + ((a2 * saturate(r[2] + r[2])) >> 15));
    sz = saturate(zero);
    s = saturate(pole + sz);
}

void encoder::reset()
{
    *this = encoder{};
    detl = 32;
    deth = 8;
}

int encoder::encode(int xin1, int xin2)
{
    for (int i = 23; i > 1; i--)
        x[i] = x[i - 2];
    x[1] = xin1;
    x[0] = xin2;
    int even = 0, odd = 0;
    for (int i = 0; i < 24; i += 2) {
        even += x[i] * qmf[i];
        odd += x[i + 1] * qmf[i + 1];
    }
    int xlow = (even + odd) >> 13;
    int xhigh = (even - odd) >> 13;

    // Low band: SUBTRA, QUANTL, INVQAL, LOGSCL, SCALEL.
    el = saturate(xlow - slow);
    int magnitude = el >= 0 ? el : -(el + 1);
    int level = 1;
    while (level < 30 && magnitude >= ((q6[level] * detl) >> 12))
        level++;
    ilow = el < 0 ? iln[level] : ilp[level];
    int ril = ilow >> 2;
    int dlow = (detl * qm4[ril]) >> 15;
    nbl = log_scale(nbl, wl[rl42[ril]], 18432);
    detl = linear_scale(ilb, nbl, 8);
    low.update(dlow);
    slow = low.s;

    // High band: SUBTRA, QUANTH, INVQAH, LOGSCH, SCALEH.
    eh = saturate(xhigh - shigh);
    magnitude = eh >= 0 ? eh : -(eh + 1);
    int mih = magnitude >= ((564 * deth) >> 12) ? 2 : 1;
    int ihigh = eh < 0 ? ihn[mih] : ihp[mih];
    int dhigh = (deth * qm2[ihigh]) >> 15;
    nbh = log_scale(nbh, wh[rh2[ihigh]], 22528);
    deth = linear_scale(ilb, nbh, 10);
    high.update(dhigh);
    shigh = high.s;

    return (ihigh << 6) | ilow;
}

void decoder::reset()
{
    *this = decoder{};
    detl = 32;
    deth = 8;
}

void decoder::decode_pair(int low_code, int high_code, int& out1, int& out2)
{
    low_code &= 63;
    high_code &= 3;

    // Low band: INVQBL, RECONS, LIMIT; INVQAL, LOGSCL, SCALEL for the predictor.
    int rlow = clamp(slow + ((detl * qm6[low_code]) >> 15), -16384, 16383);
    int ril = low_code >> 2;
    int dlow = (detl * qm4[ril]) >> 15;
    nbl = log_scale(nbl, wl[rl42[ril]], 18432);
    detl = linear_scale(ilb, nbl, 8);
    low.update(dlow);
    slow = low.s;

    // High band: INVQAH, RECONS, LIMIT, LOGSCH, SCALEH.
    int dhigh = (deth * qm2[high_code]) >> 15;
    int rhigh = clamp(shigh + dhigh, -16384, 16383);
    nbh = log_scale(nbh, wh[rh2[high_code]], 22528);
    deth = linear_scale(ilb, nbh, 10);
    high.update(dhigh);
    shigh = high.s;

    // Receive QMF: the two output phases.
    for (int i = 11; i > 0; i--) {
        xd[i] = xd[i - 1];
        xs[i] = xs[i - 1];
    }
    xd[0] = rlow - rhigh;
    xs[0] = rlow + rhigh;
    int sum1 = 0, sum2 = 0;
    for (int i = 0; i < 12; i++) {
        sum1 += xd[i] * qmf[2 * i];
        sum2 += xs[i] * qmf[2 * i + 1];
    }
    out1 = sum1 >> 12;
    out2 = sum2 >> 12;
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
    for (int i = 0; i < n; i++) {
        int x = samples[i] / g722_sample_scale;
        out[i] = (uint8_t)codec.enc.encode((codec.last + x) / 2, x);
        codec.last = (int16_t)x;
    }
}

void g722_decode_8k(g722_codec& codec, int n, int16_t* out, const uint8_t* octets)
{
    for (int i = 0; i < n; i++) {
        int value = codec.dec.decode(octets[i] & 63, octets[i] >> 6) * g722_sample_scale;
        out[i] = (int16_t)(value > 32767 ? 32767 : value < -32768 ? -32768 : value);
    }
}
