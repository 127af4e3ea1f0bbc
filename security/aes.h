// security/aes.h -- the AES-128 forward cipher (FIPS-197) on four round tables.
// Owns:    aes_sbox and aes_te0..aes_te3, computed by aes_init_tables before
//          main (and again, with identical values, whenever it is called).
// Lock:    none; the tables are written before the threads start and only
//          read afterwards.
// Runs on: any thread.
//
// Only encryption exists: counter mode needs no decryption.
#pragma once

#include <cstdint>

#include "runtime/str.h"

extern u8 aes_sbox[256];
// With s = S-box(x), the bytes of aes_te0[x] in memory order are
// (2s, s, s, 3s) in GF(2^8); each further table is the previous rotated by a byte.
extern uint32_t aes_te0[256], aes_te1[256], aes_te2[256], aes_te3[256];

void aes_init_tables();
// The AES-128 key schedule: 11 round keys of 16 bytes, as 44 words whose
// memory order is the key bytes' order.
void aes_expand_key(const u8 key[16], uint32_t round_keys[44]);
// One encryption of a 16-byte block in place.
void aes_encrypt_block(u8 block[16], const uint32_t round_keys[44]);
