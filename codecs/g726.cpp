// codecs/g726.cpp -- the G.726 coder: one small function per block of the
// standard, all in its integer arithmetic (16-bit wrap-around included).
#include "codecs/g726.h"

namespace {

// Per code word width, indexed by the magnitude |I| of the code word: the
// normalized log of the inverse quantizer output (RECONST), the log scale
// factor multiplier (FUNCTW) and the speed control input (FUNCTF); and the
// quantizer decision levels (QUAN). -2048 stands for minus infinity.
struct width_tables {
    int levels;              // number of decision levels
    const int* decision;
    const int* dqln;
    const int* w;
    const int* f;
};

const int decision_16[] = {261};
const int dqln_16[] = {116, 365};
const int w_16[] = {-22, 439};
const int f_16[] = {0, 7};

const int decision_24[] = {8, 218, 331};
const int dqln_24[] = {-2048, 135, 273, 373};
const int w_24[] = {-4, 30, 137, 582};
const int f_24[] = {0, 1, 2, 7};

const int decision_32[] = {-124, 80, 178, 246, 300, 349, 400};
const int dqln_32[] = {-2048, 4, 135, 213, 273, 323, 373, 425};
const int w_32[] = {-12, 18, 41, 64, 112, 198, 355, 1122};
const int f_32[] = {0, 0, 0, 1, 1, 1, 3, 7};

const int decision_40[] = {-122, -16, 68, 139, 198, 250, 298, 339, 378, 413, 445, 475, 502, 528, 553};
const int dqln_40[] = {-2048, -66, 28, 104, 169, 224, 274, 318, 358, 395, 429, 459, 488, 514, 539, 566};
const int w_40[] = {14, 14, 24, 39, 40, 41, 58, 100, 141, 179, 219, 280, 358, 440, 529, 696};
const int f_40[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 6};

const width_tables tables[4] = {
    {1, decision_16, dqln_16, w_16, f_16},
    {3, decision_24, dqln_24, w_24, f_24},
    {7, decision_32, dqln_32, w_32, f_32},
    {15, decision_40, dqln_40, w_40, f_40},
};

int wrap16(int v) { return (int16_t)(uint16_t)v; }

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

int top_bit(int v)      // floor(log2 v) for v > 0, 0 for v = 0
{
    return v > 0 ? 31 - __builtin_clz((unsigned)v) : 0;
}

// FLOATA / FLOATB: sign, 4-bit exponent and 6-bit mantissa of a magnitude.
int to_float(bool negative, int magnitude)
{
    int exponent = magnitude == 0 ? 0 : top_bit(magnitude) + 1;
    int mantissa = magnitude == 0 ? 1 << 5 : (magnitude << 6) >> exponent;
    return (negative ? 1 << 10 : 0) + (exponent << 6) + mantissa;
}

// FMULT: a 16-bit coefficient times a floating-format signal.
int fmult(int coefficient, int signal)
{
    bool coefficient_negative = coefficient < 0;
    int magnitude = coefficient_negative ? (-(coefficient >> 2)) & 8191 : coefficient >> 2;
    int exponent = magnitude == 0 ? 0 : top_bit(magnitude) + 1;
    int mantissa = magnitude == 0 ? 1 << 5 : (magnitude << 6) >> exponent;
    int product_exponent = ((signal >> 6) & 15) + exponent;
    int product_mantissa = ((signal & 63) * mantissa + 48) >> 4;
    int product = product_exponent <= 26 ? (product_mantissa << 7) >> (26 - product_exponent)
                                         : ((product_mantissa << 7) << (product_exponent - 26)) & 32767;
    bool negative = ((signal >> 10) & 1) != (int)coefficient_negative;
    return negative ? -product : product;
}

// MIX with LIMA: the scale factor from the fast and slow factors.
int scale_factor(const g726_state& s)
{
    int al = s.ap >= 256 ? 64 : s.ap >> 2;
    int dif = s.yu - (s.yl >> 6);
    int product = dif >= 0 ? (dif * al) >> 6 : -((-dif * al) >> 6);
    return ((s.yl >> 6) + product) & 8191;
}

// LOG, SUBTB and QUAN: the code word of the difference signal d.
int quantize(const width_tables& t, int bits, int d, int y)
{
    int magnitude = d < 0 ? -d : d;
    int exponent = top_bit(magnitude);
    int dl = (exponent << 7) + (((magnitude << 7) >> exponent) & 127);
    int dln = dl - (y >> 2);
    int index = 0;
    while (index < t.levels && dln >= t.decision[index])
        index++;
    int all_ones = (1 << bits) - 1;
    if (d < 0)
        return all_ones - index;
    // Widths above 2 bits have a zero level and send positive zero as the all-ones code word.
    if (index == 0 && bits > 2)
        return all_ones;
    return index;
}

// ADDA and ANTILOG: the quantized difference as a signed magnitude.
int dequantize(int dqln, int y)
{
    int dql = dqln + (y >> 2);
    if (dql < 0)
        return 0;
    int mantissa = 128 + (dql & 127);
    return (mantissa << 7) >> (14 - ((dql >> 7) & 15));
}

// TRANS: a transition from a partial band signal, seen by the tone detector.
bool transition(const g726_state& s, int dq_magnitude)
{
    int yl_int = s.yl >> 15;
    int yl_frac = (s.yl >> 10) & 31;
    int threshold = yl_int > 9 ? 31 << 10 : (32 + yl_frac) << yl_int;
    int dq_threshold = (threshold + (threshold >> 1)) >> 1;
    return s.td == 1 && dq_magnitude > dq_threshold;
}

// UPA2 and LIMC: the new second pole coefficient.
int update_a2(const g726_state& s, int pk0, bool sigpk)
{
    int gradient = 0;
    if (!sigpk) {
        int fa1 = 4 * clamp(s.a1, -8191, 8191);
        int fa = (pk0 ^ s.pk1) ? fa1 : -fa1;
        int uga2a = (pk0 ^ s.pk2) ? -16384 : 16384;
        gradient = (uga2a + fa) >> 7;
    }
    int a2 = wrap16(s.a2 + gradient - (s.a2 >> 7));
    return clamp(a2, -12288, 12288);
}

// UPA1 and LIMD: the new first pole coefficient, bounded by the new a2.
int update_a1(const g726_state& s, int pk0, bool sigpk, int a2)
{
    int gradient = sigpk ? 0 : (pk0 ^ s.pk1) ? -192 : 192;
    int a1 = wrap16(s.a1 + gradient - (s.a1 >> 8));
    return clamp(a1, a2 - 15360, 15360 - a2);
}

// UPB: the zero coefficients, with the 40 kbit/s leak factor.
void update_b(g726_state& s, bool dq_negative, int dq_magnitude)
{
    int leak = s.bits == 5 ? 9 : 8;
    for (int i = 0; i < 6; i++) {
        int gradient = 0;
        if (dq_magnitude != 0)
            gradient = (dq_negative == (((s.dq[i] >> 10) & 1) != 0)) ? 128 : -128;
        s.b[i] = wrap16(s.b[i] + gradient - (s.b[i] >> leak));
    }
}

// FILTA, FILTB, SUBTC, FILTC and TRIGA: the adaptation speed control.
void update_speed(g726_state& s, int f, int y, bool tr)
{
    s.dms += ((f << 9) - s.dms) >> 5;
    s.dml += ((f << 11) - s.dml) >> 7;
    if (tr) {
        s.ap = 256;
        return;
    }
    int dif = (s.dms << 2) - s.dml;
    int dif_magnitude = dif < 0 ? -dif : dif;
    bool fast = y < 1536 || s.td == 1 || dif_magnitude >= (s.dml >> 3);
    s.ap += ((fast ? 512 : 0) - s.ap) >> 4;
}

// One coder step. encoding: sample is the 16-bit input and the code word is
// returned; decoding: code is the code word and the 16-bit output is returned.
int step(g726_state& s, bool encoding, int sample, int code)
{
    const width_tables& t = tables[s.bits - 2];
    int y = scale_factor(s);
    int sezi = 0;
    for (int i = 0; i < 6; i++)
        sezi += fmult(s.b[i], s.dq[i]);
    sezi = wrap16(sezi);
    int sei = wrap16(sezi + fmult(s.a1, s.sr1) + fmult(s.a2, s.sr2));
    int sez = sezi >> 1;
    int se = sei >> 1;

    int all_ones = (1 << s.bits) - 1;
    int i = encoding ? quantize(t, s.bits, (sample >> 2) - se, y) : code & all_ones;
    bool dq_negative = (i >> (s.bits - 1)) != 0;
    int magnitude_index = dq_negative ? all_ones - i : i;
    int dq_magnitude = dequantize(t.dqln[magnitude_index], y);
    int dq = dq_negative ? -dq_magnitude : dq_magnitude;

    int sr = wrap16(dq + se);
    int dqsez = wrap16(dq + sez);
    int pk0 = dqsez < 0 ? 1 : 0;
    bool sigpk = dqsez == 0;

    bool tr = transition(s, dq_magnitude);
    int yu = clamp(y + (((t.w[magnitude_index] << 5) - y) >> 5), 544, 5120);
    s.yl = s.yl + yu + ((-s.yl) >> 6);
    s.yu = yu;

    int a2 = update_a2(s, pk0, sigpk);
    int a1 = update_a1(s, pk0, sigpk, a2);
    update_b(s, dq_negative, dq_magnitude);
    if (tr) {
        a1 = a2 = 0;
        for (int& b : s.b)
            b = 0;
    }
    s.td = !tr && a2 < -11776 ? 1 : 0;
    s.a1 = a1;
    s.a2 = a2;

    for (int k = 5; k > 0; k--)
        s.dq[k] = s.dq[k - 1];
    s.dq[0] = to_float(dq_negative, dq_magnitude);
    s.sr2 = s.sr1;
    s.sr1 = to_float(sr < 0, sr < 0 ? -sr & 32767 : sr);
    s.pk2 = s.pk1;
    s.pk1 = pk0;

    update_speed(s, t.f[magnitude_index], y, tr);
    return encoding ? i : clamp(sr, -8192, 8191) * 4;
}

} // namespace

void g726_state::reset()
{
    a1 = a2 = ap = 0;
    for (int i = 0; i < 6; i++) {
        b[i] = 0;
        dq[i] = 32;
    }
    dml = dms = 0;
    pk1 = pk2 = 0;
    sr1 = sr2 = 32;
    td = 0;
    yl = 34816;
    yu = 544;
}

int g726_encode(g726_state& state, int16_t sample)
{
    return step(state, true, sample, 0);
}

int16_t g726_decode(g726_state& state, int code)
{
    return (int16_t)step(state, false, 0, code);
}
