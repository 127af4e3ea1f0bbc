// security/sha1.h -- SHA-1 (FIPS 180-1) over str values.
// Owns:    nothing global; a sha1_context is owned by its caller.
// Lock:    none; every function may run on any thread.
// Runs on: any thread.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// 20 raw bytes: the digest of data.
str sha1_digest(const str& data);

// The incremental form, for callers that hash several pieces.
struct sha1_context {
    uint32_t count[2];      // bits hashed so far, low word first (mod 2^64)
    uint32_t state[5];
    u8 buffer[64];          // the current incomplete block
};

void sha1_init(sha1_context& ctx);
void sha1_update(sha1_context& ctx, const u8* data, unsigned length);
void sha1_final(sha1_context& ctx, u8 out[20]);   // the context is spent
// One compression of a 64-byte block into ctx.state.
void sha1_transform(sha1_context& ctx, const u8* block);

// True when the CPU has the x86 SHA extensions (decided before main); the
// compression then runs on them. Tests clear it to run the portable rounds.
extern bool sha1_hardware;
void sha1_transform_ni(uint32_t state[5], const u8* block);
