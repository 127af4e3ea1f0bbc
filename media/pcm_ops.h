// media/pcm_ops.h -- sample arithmetic on blocks of 16-bit linear samples
// (little-endian, in a str): the mixing of the send path.
// Owns:    nothing.
// Lock:    none; pure functions of their arguments.
// Runs on: the RTP thread.
//
// Each operation works over the shorter of the two blocks and may detach a.
// Results are clipped to -32767 .. 32767: -32768 is never produced, so a
// mixed sample can always be negated.
#pragma once

#include <cstdint>

#include "runtime/str.h"

const int pcm_sample_max = 32767;
const int pcm_sample_min = -32767;

// a += b, sample by sample.
void pcm_add(str& a, const str& b);
// The bytes of b over the first bytes of a.
void pcm_copy(str& a, const str& b);
// a += b x gain / 65536 with the gain ramp of music on hold: gain moves by
// delta per sample until it passes target, where it stops and delta becomes
// 0. A gain above 65535 without a ramp adds b as it is; a gain of 0 or less
// without a ramp adds nothing. The division truncates toward zero.
void pcm_mix_ramp(str& a, const str& b, int32_t& gain, int32_t& delta, int32_t target);
