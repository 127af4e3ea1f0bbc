// media/tone_detector.h -- the call-progress tone detector of a port: hears
// a busy or congestion tone (and a tone that never stops) in the sound a
// far end sends, so that a call whose end is signalled only by sound is
// hung up.
// Owns:    (media/tone_detector.cpp) the detector gain, read from tone_gain
//          once for the process.
// Lock:    srv_run_mutex, held by every user of a call port; a detector
//          belongs to its port.
// Runs on: the RTP thread (receive path of the ports).
//
// It decides blocks of 80 ms: "s" silence, "0" to "4" a single tone of 350,
// 400, 425, 440 or 450 Hz, "d" 480 Hz with 620 Hz, "n" anything else; then
// it follows the on/off cadence of those decisions.
#pragma once

#include <cstdint>

#include "runtime/str.h"

const int tone_window_samples = 640;
const int tone_frequency_count = 7;
// A tone without a break for more than this many blocks (just over 3 s) is
// a hang-up tone by itself.
const int tone_constant_blocks = 37;

struct tone_detector {
    int buffer[tone_window_samples] = {};   // samples after the gain
    int buffered = 0;
    // Powers of the last decided block, 64 bits wide: a full-scale tone
    // overflows 32-bit sums and would be decided on wrapped values.
    int64_t powers[tone_frequency_count] = {};
    char last = 'n';            // decision of the last block
    int run = 0;                // blocks in a row with that decision
    int cadence = 0;            // regular off-to-on changes in a row
    // Raised once a tone came and went regularly more often than the repeat
    // limit or sounded without a break; it stays until reset, and the
    // detector ignores its input meanwhile.
    bool detected = false;
    int repeat_limit = 5;       // the setting tone_repeat, given by the port
    int power_threshold = 50;   // the setting tone_thres, given by the port

    // Buffer empty, flag down, threshold 50 and limit 5 (the port sets its
    // own from the settings right after).
    void reset();
    // Feeds received samples (an odd last byte is ignored); blocks are cut
    // across calls.
    void detect(const str& samples);
    void detect(const int16_t* samples, int count);
    // The decision of one block of 640 samples; fills powers.
    char decide(const int* block);

private:
    void follow(char d);
};

// The frequency in Hz the detector looks for at index 0 to 6.
int tone_frequency(int index);
