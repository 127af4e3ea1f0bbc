// media/dtmf.cpp -- the DTMF generator's sine tables and the Goertzel
// detector of keys and of the fax calling tone.
#include "media/dtmf.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "media/dtmf_goertzel.h"
#include "runtime/log.h"
#include "settings/settings.h"

namespace {

// One table holds a whole number of cycles, so that it repeats without a
// break and a key held for seconds stays one clean tone.
struct tone_table {
    // The sound played is cycles * 8000 / length Hz, close to this nominal value: 2 cycles in 23
    // samples give 695.7 Hz for 697.
    int frequency;      // nominal, Hz
    int length;         // samples
    int cycles;
};

const tone_table tone_tables[7] = {
    {697, 23, 2}, {770, 52, 5}, {852, 47, 5}, {941, 17, 2},
    {1209, 53, 8}, {1336, 6, 1}, {1477, 65, 12},
};

// Table index of the low and the high tone of keys 0 to 11.
const int key_low[dtmf_key_count] = {3, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3};
// High tones are entries 4 to 6 of tone_tables, so key 5 pairs entry 1 (770 Hz) with entry 5 (1336
// Hz).
const int key_high[dtmf_key_count] = {5, 4, 5, 6, 4, 5, 6, 4, 5, 6, 4, 6};

// Must be at least the largest length in tone_tables, or the constructor below writes past a row.
const int longest_table = 65;

struct sine_tables {
    int16_t samples[7][longest_table];
    sine_tables()
    {
        for (int t = 0; t < 7; t++)
            for (int i = 0; i < tone_tables[t].length; i++)
                samples[t][i] = (int16_t)(2000.0 * std::sin(2.0 * M_PI * tone_tables[t].cycles * i /
                                                            tone_tables[t].length));
    }
};

const sine_tables& tables()
{
    // Built on the first call; later calls only read it.
    static const sine_tables built;
    return built;
}

const int detector_frequencies[dtmf_frequency_count] = {697, 770, 852, 941, 1100, 1209, 1336, 1477, 1633};

// 2 cos(2 pi f / 8000) in units of 1/32768, rounded, for each frequency above.
const int detector_coefficients[dtmf_frequency_count] = {
    55959, 53913, 51403, 48438, 42562, 38145, 32649, 26169, 18630,
};

// Splits detector_frequencies: indexes below it are the rows of key_of_pair, those above it the
// columns.
const int fax_index = 4;
// Keys by low tone (rows) and high tone (columns, 1209 to 1633 Hz).
const char key_of_pair[4][4] = {
    {'1', '2', '3', 'A'}, {'4', '5', '6', 'B'}, {'7', '8', '9', 'C'}, {'*', '0', '#', 'D'},
};

// 0 means not read yet. All detectors share it, so a changed setting has no effect once a nonzero
// gain is kept.
std::atomic<int> detector_gain_kept{0};

void log_powers(const int64_t* powers)
{
    // A power takes at most 21 characters with its blank, so used stays below the size and the
    // subtraction below cannot wrap.
    char text[dtmf_frequency_count * 22 + 1];
    int used = 0;
    for (int i = 0; i < dtmf_frequency_count; i++)
        used += std::snprintf(text + used, sizeof text - used, " %lld", (long long)powers[i]);
    log_message(2, 9, str::format("DTMF: Power:%s", str(text)), str::null);
}

}  // namespace

int dtmf_frequency(int index)
{
    return index >= 0 && index < dtmf_frequency_count ? detector_frequencies[index] : 0;
}

void dtmf_key_tones(int key, int& out_low, int& out_high)
{
    out_low = out_high = 0;
    if (key < 0 || key >= dtmf_key_count)
        return;
    out_low = tone_tables[key_low[key]].frequency;
    out_high = tone_tables[key_high[key]].frequency;
}

str dtmf_generator::generate(int new_key)
{
    str out(nullptr, dtmf_block_samples * 2);
    char* p = out.buffer();
    // Returns before key and the positions change, so the same key resumes mid-wave after silence.
    if (new_key < 0 || new_key >= dtmf_key_count) {
        for (int i = 0; i < dtmf_block_samples * 2; i++)
            p[i] = 0;
        return out;
    }
    if (new_key != key) {
        reset();
        key = new_key;
    }
    const tone_table& low = tone_tables[key_low[key]];
    const tone_table& high = tone_tables[key_high[key]];
    const int16_t* low_samples = tables().samples[key_low[key]];
    const int16_t* high_samples = tables().samples[key_high[key]];
    for (int i = 0; i < dtmf_block_samples; i++) {
        // Each sine peaks at 2000, so the sum stays within 4000 and needs no clipping.
        int s = low_samples[low_position] + high_samples[high_position];
        p[2 * i] = (char)(s & 0xff);
        p[2 * i + 1] = (char)((s >> 8) & 0xff);
        // Positions outlive the block: 80 samples of a 23-sample table end at position 11, where
        // the next block goes on.
        if (++low_position == low.length)
            low_position = 0;
        if (++high_position == high.length)
            high_position = 0;
    }
    return out;
}

void dtmf_generator::reset()
{
    low_position = 0;
    high_position = 0;
}

void dtmf_detector::reset()
{
    // With three '?' remembered, opening '?' blocks add nothing to detected, while two equal
    // blocks of another kind do.
    decisions[0] = decisions[1] = decisions[2] = '?';
    buffered = 0;
    detected.clear();
}

char dtmf_detector::stable_key() const
{
    return decisions[0] == decisions[1] && decisions[1] == decisions[2] ? decisions[2] : '?';
}

void dtmf_detector::detect(const str& samples)
{
    detect_little_endian(*this, samples);
}

void dtmf_detector::detect(const int16_t* samples, int count)
{
    int g = detector_gain(detector_gain_kept, setting_dtmf_gain);
    for (int i = 0; i < count; i++) {
        // The gain is in 1/256 units: 256 leaves a sample unchanged, 512 doubles it.
        buffer[buffered++] = (int)((int64_t)g * samples[i] / 256);
        if (buffered < dtmf_window_samples)
            continue;
        buffered = 0;
        char d = decide(buffer);
        decisions[0] = decisions[1];
        decisions[1] = decisions[2];
        decisions[2] = d;
        // Blocks ' ', '5', '5', '5' append one '5', at the second. After a single '?' block, two
        // more '5' blocks append it again.
        if (d == decisions[1] && d != decisions[0])
            detected.append(d);
        if (d != '?' && log_enabled(2, 9))
            log_powers(powers);
    }
}

char dtmf_detector::decide(const int* block)
{
    int64_t most = goertzel_powers(block, dtmf_window_samples, detector_coefficients, dtmf_frequency_count, powers);
    // Near silence the tenth-of-the-peak test below would pick tones out of noise, so such a block
    // is decided here.
    if (most <= 49)
        return ' ';
    int present = 0, low = -1, high = -1;
    bool fax = false;
    for (int f = 0; f < dtmf_frequency_count; f++) {
        // With a strongest power of 1000, a frequency counts only above 100.
        if (powers[f] <= most / 10)
            continue;
        present++;
        if (f < fax_index)
            low = f;
        else if (f == fax_index)
            fax = true;
        else
            high = f - fax_index - 1;
    }
    if (present == 1 && fax)
        return 'F';
    // Two tones of the same group leave low or high at -1 and end as '?'. 770 and 1336 Hz give row
    // 1, column 6 - 4 - 1 = 1: '5'.
    if (present == 2 && low >= 0 && high >= 0)
        return key_of_pair[low][high];
    return '?';
}
