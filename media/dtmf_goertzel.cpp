// media/dtmf_goertzel.cpp -- the Goertzel power and the detector gains.
#include "media/dtmf_goertzel.h"

#include "settings/settings.h"

// The power of the recursion's last two terms.
static int64_t goertzel_result(int64_t q1, int64_t q2, int coefficient)
{
    int64_t a = q1 >> 8, b = q2 >> 8;
    return ((a * a) >> 15) + ((b * b) >> 15) - ((((a * b) >> 15) * coefficient) >> 15);
}

int64_t goertzel_power(const int* samples, int count, int coefficient)
{
    int64_t q1 = 0, q2 = 0;
    for (int i = 0; i < count; i++) {
        int64_t q0 = (((q1 >> 8) * coefficient) >> 7) + samples[i] - q2;
        q2 = q1;
        q1 = q0;
    }
    return goertzel_result(q1, q2, coefficient);
}

// All recursions advance together, sample by sample: each is a chain of
// dependent steps, and running them side by side keeps the core busy while
// one step waits for the last (about twice as fast as one after the other).
int64_t goertzel_powers(const int* samples, int count, const int* coefficients, int frequencies,
                        int64_t* out_powers)
{
    int64_t q1[goertzel_most_frequencies] = {}, q2[goertzel_most_frequencies] = {};
    if (frequencies > goertzel_most_frequencies)
        frequencies = goertzel_most_frequencies;
    for (int i = 0; i < count; i++)
        for (int f = 0; f < frequencies; f++) {
            int64_t q0 = (((q1[f] >> 8) * coefficients[f]) >> 7) + samples[i] - q2[f];
            q2[f] = q1[f];
            q1[f] = q0;
        }
    int64_t most = 0;
    for (int f = 0; f < frequencies; f++) {
        out_powers[f] = goertzel_result(q1[f], q2[f], coefficients[f]);
        if (out_powers[f] > most)
            most = out_powers[f];
    }
    return most;
}

int detector_gain(std::atomic<int>& kept, int setting)
{
    int g = kept.load(std::memory_order_relaxed);
    if (g == 0) {
        g = get_setting(setting).to_int();
        kept.store(g, std::memory_order_relaxed);
    }
    return g;
}
