// security/rc4.h -- the RC4 stream cipher of the TLS RC4 cipher suites.
// Owns:    nothing global; one rc4_state per direction of a TLS session.
// Lock:    none; a state belongs to the thread that runs its session.
// Runs on: any thread.
#pragma once

#include <cstdint>

#include "runtime/str.h"

struct rc4_state {
    uint32_t i = 0;
    uint32_t j = 0;
    uint32_t s[256];    // a permutation of 0..255, one value per 32-bit slot
};

// The key schedule; an empty key acts as the single key byte 0. Sets i = j = 0.
void rc4_init(rc4_state& state, const str& key);
// data XOR keystream, as a new string; the keystream continues across calls.
str rc4_crypt(rc4_state& state, const str& data);
