// media/dtmf.h -- keys carried as sound: the generator that plays the
// dual-tone sound of a key into a call, and the detector that hears keys (and
// the 1100 Hz calling tone of a fax machine) in the sound a port receives.
// Owns:    (media/dtmf.cpp) the constant sine tables of the seven key tones,
//          and the detector gain, read from dtmf_gain once for the process.
// Lock:    srv_run_mutex, held by every user of a call port; a generator or
//          detector belongs to its port and is never shared.
// Runs on: the RTP thread (receive and send paths of the ports).
//
// Samples are 16-bit signed linear, little-endian, 8000 per second, in a str.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// Keys 0 to 9 are the digits, then * (10) and # (11).
const int dtmf_key_count = 12;
// One generated block: 10 ms.
const int dtmf_block_samples = 80;
// One decided block of the detector: 20 ms.
const int dtmf_window_samples = 160;
const int dtmf_frequency_count = 9;

struct dtmf_generator {
    int low_position = 0;       // in the low tone's sine table
    int high_position = 0;      // in the high tone's sine table
    int key = 0;                // the key the positions belong to

    // 160 bytes, 80 samples of the key's sound, continuing both sines where
    // the last block of the same key left them; another key starts both at
    // the beginning of their tables. A key outside 0 to 11 gives silence and
    // leaves the generator as it was.
    str generate(int new_key);
    void reset();
};

struct dtmf_detector {
    int buffer[dtmf_window_samples] = {};   // samples after the gain
    int buffered = 0;
    // Characters heard since the caller last took them: a key ("0"-"9", "*",
    // "#", "A"-"D"), "F" for the fax calling tone, " " for silence, "?" for
    // a block that is none of these. Each is appended once, when two blocks
    // in a row agree on it after a block that did not.
    str detected;
    // Powers of the last decided block, 64 bits wide: a full-scale tone
    // overflows 32-bit sums and would be decided on wrapped values.
    int64_t powers[dtmf_frequency_count] = {};
    char decisions[3] = {'?', '?', '?'};    // oldest first

    // Feeds received samples (an odd last byte is ignored); blocks are cut
    // across calls, so packets of any size may come.
    void detect(const str& samples);
    void detect(const int16_t* samples, int count);
    // The last decision when the three remembered ones agree, else '?': how
    // the receive path follows a key being held.
    char stable_key() const;
    void reset();
    // The decision of one block of 160 samples; fills powers.
    char decide(const int* block);
};

// The frequency in Hz the detector looks for at index 0 to 8.
int dtmf_frequency(int index);
// The nominal frequencies (Hz) of a key 0 to 11: the low and the high tone.
void dtmf_key_tones(int key, int& out_low, int& out_high);
