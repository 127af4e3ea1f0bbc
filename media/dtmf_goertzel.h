// media/dtmf_goertzel.h -- what the two in-band detectors of a port share
// (DTMF keys and call-progress tones): the Goertzel power of one frequency
// over a block, their gain setting, and the cutting of received bytes into
// samples.
// Owns:    nothing global; each detector keeps its own gain.
// Lock:    srv_run_mutex, held by the users of a call port's detectors.
// Runs on: the RTP thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/str.h"

// The power of the frequency whose coefficient (2 cos(2 pi f / 8000) in units
// of 1/32768) is given, over count samples: the recursion
// q0 = ((q1 >> 8) * coefficient >> 7) + x - q2, then the power of its last two
// terms. All in 64 bits, equal to 32-bit arithmetic wherever that does not
// overflow: a loud low tone over 80 ms overflows 32 bits and would be decided
// on wrapped values.
int64_t goertzel_power(const int* samples, int count, int coefficient);

const int goertzel_most_frequencies = 9;

// The powers of frequencies (their coefficients, at most 9) over one block
// into out_powers, each equal to goertzel_power's; returns the largest, or 0
// when none is positive.
int64_t goertzel_powers(const int* samples, int count, const int* coefficients, int frequencies,
                        int64_t* out_powers);

// A detector's gain: the setting, read at first use and kept for the life of
// the process once it is not 0 (a gain of 0 would mute every block, so it is
// read again until it changes).
int detector_gain(std::atomic<int>& kept, int setting);

// Feeds little-endian 16-bit samples to d.detect(const int16_t*, int), at most
// 160 at a time; an odd last byte is ignored.
template <typename detector_t>
void detect_little_endian(detector_t& d, const str& bytes)
{
    const int chunk_samples = 160;
    const u8* p = bytes.bytes();
    int count = bytes.length() / 2;
    int16_t chunk[chunk_samples];
    while (count > 0) {
        int n = count < chunk_samples ? count : chunk_samples;
        for (int i = 0; i < n; i++)
            chunk[i] = (int16_t)(p[2 * i] | p[2 * i + 1] << 8);
        d.detect(chunk, n);
        p += 2 * n;
        count -= n;
    }
}
