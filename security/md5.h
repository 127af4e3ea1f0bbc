// security/md5.h -- MD5 (RFC 1321) over str values.
// Owns:    nothing global; an md5_context is owned by its caller.
// Lock:    none; every function may run on any thread.
// Runs on: any thread.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// 16 raw bytes / 32 lowercase hexadecimal characters of the digest of data.
str md5_digest(const str& data);
str md5_hex(const str& data);

// The incremental form, for callers that hash several pieces.
class md5_context {
public:
    uint32_t state[4];      // A, B, C, D
    uint32_t count[2];      // bits hashed so far, low word first (mod 2^64)
    u8 buffer[64];          // the current incomplete block

    md5_context();
};

void md5_update(md5_context& ctx, const str& data);
void md5_update(md5_context& ctx, const u8* data, unsigned length);
str md5_final(md5_context& ctx);        // 16 raw bytes; the context is spent
void md5_final(md5_context& ctx, u8 out[16]);
str md5_final_hex(md5_context& ctx);    // 32 lowercase hexadecimal characters

// One compression of a 64-byte block into state.
void md5_transform(uint32_t state[4], const u8* block);
// Little-endian bytes of count words into out (4 * count bytes).
void md5_encode(u8* out, const uint32_t* words, int count);
