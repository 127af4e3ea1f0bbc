// media/dtmf_goertzel.cpp -- the Goertzel power and the detector gains.
#include "media/dtmf_goertzel.h"

#include "settings/settings.h"

int64_t goertzel_power(const int* samples, int count, int coefficient)
{
    int64_t q1 = 0, q2 = 0;
    for (int i = 0; i < count; i++) {
        int64_t q0 = (((q1 >> 8) * coefficient) >> 7) + samples[i] - q2;
        q2 = q1;
        q1 = q0;
    }
    int64_t a = q1 >> 8, b = q2 >> 8;
    return ((a * a) >> 15) + ((b * b) >> 15) - ((((a * b) >> 15) * coefficient) >> 15);
}

int64_t goertzel_powers(const int* samples, int count, const int* coefficients, int frequencies,
                        int64_t* out_powers)
{
    int64_t most = 0;
    for (int f = 0; f < frequencies; f++) {
        out_powers[f] = goertzel_power(samples, count, coefficients[f]);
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
