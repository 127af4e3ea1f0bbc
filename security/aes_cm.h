// security/aes_cm.h -- AES-128 counter mode for SRTP and SRTCP (RFC 3711),
// with the session key derivation at key derivation rate 0.
// Owns:    nothing global; each SRTP key record of a call port embeds two
//          contexts (SRTP and SRTCP).
// Lock:    srv_run_mutex, held by the call-port code that uses a context.
// Runs on: the threads that serve call ports.
//
// Calling order: aes_cm_init with the master key and salt; srtp_derive_keys or
// srtcp_derive_keys; then per packet the caller writes counter bytes 4..13
// (session salt XOR SSRC and index) and zeroes bytes 14 and 15, and calls
// aes_cm_crypt over the whole payload in one call.
#pragma once

#include <cstdint>

#include "runtime/str.h"

struct aes_cm_context {
    u8 counter[16];             // next AES input; bytes 14..15: block counter, big-endian
    u8 keystream[16];           // scratch: the most recent AES output
    uint32_t round_keys[44];    // AES-128 key schedule of the current key
    str salt;                   // as given to aes_cm_init
    str key;                    // as given to aes_cm_init
    str derived_key;            // 16 bytes: session encryption key
    str derived_auth_key;       // 20 bytes: session authentication key (HMAC-SHA1)
    str derived_salt;           // 16 bytes; the session salt is its first 14
};

// Keeps key and salt; counter = the first 16 bytes of salt (zero-padded) with
// bytes 14 and 15 zero; round keys from the first 16 bytes of key (zero-padded).
void aes_cm_init(aes_cm_context& ctx, const str& key, const str& salt);

// XORs the keystream into the first length bytes of data, in place (a shared
// data string is detached first). Each call starts a fresh keystream block.
// Returns false, leaving data unchanged, when the block counter plus length
// would pass 65535: the caller drops the packet. Empty data: true, no change.
bool aes_cm_crypt(aes_cm_context& ctx, str& data, int length);
// The same over length bytes that the caller owns (a packet's payload inside
// the packet, without a copy).
bool aes_cm_crypt_bytes(aes_cm_context& ctx, u8* data, int length);

// Derive the session keys from the master key and salt (labels 0, 2, 1 for
// SRTP; 3, 5, 4 for SRTCP) and re-key the context with them.
void srtp_derive_keys(aes_cm_context& ctx, const str& master_salt);
void srtcp_derive_keys(aes_cm_context& ctx, const str& master_salt);
