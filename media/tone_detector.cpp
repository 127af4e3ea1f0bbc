// media/tone_detector.cpp -- deciding 80-ms blocks by their tones and
// following the cadence of the decisions.
#include "media/tone_detector.h"

#include <atomic>
#include <cstdio>

#include "media/dtmf_goertzel.h"
#include "runtime/log.h"
#include "settings/settings.h"

namespace {

const int frequencies[tone_frequency_count] = {350, 400, 425, 440, 450, 480, 620};
const int single_tones = 5;         // indexes 0 to 4 decide "0" to "4" alone
const int dual_low = 5, dual_high = 6;
// A regular phase of a cadence lasts 2 to 8 blocks (160 to 640 ms).
const int shortest_phase = 2, longest_phase = 8;

// 2 cos(2 pi f / 8000) in units of 1/32768, rounded, for each frequency above.
const int coefficients[tone_frequency_count] = {63075, 62328, 61919, 61662, 61485, 60934, 57918};

std::atomic<int> detector_gain_kept{0};

void log_block(const int64_t* powers, int64_t most, int run, int cadence)
{
    char relative[tone_frequency_count * 12 + 1];
    int used = 0;
    for (int i = 0; i < tone_frequency_count; i++) {
        long long r = most > 0 && powers[i] > 0 ? 9 * powers[i] / most : 0;
        used += std::snprintf(relative + used, sizeof relative - used, "%lld", r);
    }
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%lld %d %d", (long long)most, run, cadence);
    log_message(2, 9, str::format("Tone %s %s", str(relative), str(numbers)), str::null);
}

}  // namespace

int tone_frequency(int index)
{
    return index >= 0 && index < tone_frequency_count ? frequencies[index] : 0;
}

void tone_detector::reset()
{
    buffered = 0;
    last = 'n';
    run = 0;
    cadence = 0;
    detected = false;
    power_threshold = 50;
    repeat_limit = 5;
}

void tone_detector::detect(const str& samples)
{
    detect_little_endian(*this, samples);
}

void tone_detector::detect(const int16_t* samples, int count)
{
    if (detected)
        return;
    int g = detector_gain(detector_gain_kept, setting_tone_gain);
    for (int i = 0; i < count && !detected; i++) {
        buffer[buffered++] = (int)((int64_t)g * samples[i] / 256);
        if (buffered < tone_window_samples)
            continue;
        buffered = 0;
        follow(decide(buffer));
    }
}

// The cadence rules: a run of "n" clears what was counted; a decision that
// holds too long is a constant tone; a phase of regular length counts when
// a tone follows it, and anything irregular starts the count again.
void tone_detector::follow(char d)
{
    if (d == 'n') {
        if (last == 'n') {
            run = 0;
            cadence = 0;
        }
    } else if (d == last) {
        run++;
        if (d != 's' && run > tone_constant_blocks) {
            if (log_enabled(2, 8))
                log_message(2, 8, str("Tone: Constant tone detected"), str::null);
            detected = true;
        }
    } else {
        if (run >= shortest_phase && run <= longest_phase) {
            if (d != 's')
                cadence++;
            if (cadence > repeat_limit)
                detected = true;
        } else {
            cadence = 0;
        }
        run = 1;
    }
    last = d;
}

char tone_detector::decide(const int* block)
{
    int64_t most = goertzel_powers(block, tone_window_samples, coefficients, tone_frequency_count, powers);
    if (log_enabled(2, 9))
        log_block(powers, most, run, cadence);
    if (most < power_threshold)
        return 's';
    int present = 0, found = -1;
    bool dual_low_on = false, dual_high_on = false;
    for (int f = 0; f < tone_frequency_count; f++) {
        if (powers[f] <= most / 4)
            continue;
        present++;
        found = f;
        dual_low_on |= f == dual_low;
        dual_high_on |= f == dual_high;
    }
    if (present == 1 && found < single_tones)
        return (char)('0' + found);
    if (present == 2 && dual_low_on && dual_high_on)
        return 'd';
    return 'n';
}
