// security/aes.h -- the AES-128 forward cipher (FIPS-197): four round tables, or
// the AES instructions where the CPU has them.
// Owns:    aes_sbox and aes_te0..aes_te3, computed by aes_init_tables before
//          main (and again, with identical values, whenever it is called);
//          aes_hardware, set before main.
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
// One encryption of a 16-byte block in place: the AES instructions when
// aes_hardware is set, else the table rounds.
void aes_encrypt_block(u8 block[16], const uint32_t round_keys[44]);
void aes_encrypt_block_portable(u8 block[16], const uint32_t round_keys[44]);

// True when the CPU has the AES instructions (security/aes_ni.cpp); set before
// main. Tests clear it to run the table rounds.
extern bool aes_hardware;
// The instruction forms; call only while aes_hardware is set.
void aes_encrypt_block_ni(u8 block[16], const uint32_t round_keys[44]);
// XORs the keystream of blocks counter blocks into data (16 * blocks bytes),
// advancing the big-endian block count in counter bytes 14..15 once per block.
void aes_ctr_blocks_ni(u8* data, int blocks, u8 counter[16], const uint32_t round_keys[44]);
