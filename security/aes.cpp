// security/aes.cpp -- S-box and round tables, key schedule and block cipher.
// Words hold four state bytes in memory order (byte 0 in the low bits), so
// loads and stores are plain little-endian copies.
#include "security/aes.h"

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "AES words assume a little-endian host");

u8 aes_sbox[256];
uint32_t aes_te0[256], aes_te1[256], aes_te2[256], aes_te3[256];

// The FIPS-197 affine map: the constant, then one byte per input bit.
static const u8 aes_affine[9] = {0x63, 0x1f, 0x3e, 0x7c, 0xf8, 0xf1, 0xe3, 0xc7, 0x8f};

static u8 xtime(u8 x)
{
    return (u8)(x << 1 ^ (x & 0x80 ? 0x1b : 0));
}

static u8 gf_mul(u8 a, u8 b)
{
    u8 r = 0;
    for (; b; b >>= 1) {
        if (b & 1)
            r ^= a;
        a = xtime(a);
    }
    return r;
}

static uint32_t rotl8(uint32_t x) { return x << 8 | x >> 24; }

void aes_init_tables()
{
    for (int x = 0; x < 256; x++) {
        u8 inv = 0;
        for (int y = 1; x && y < 256; y++) {
            if (gf_mul((u8)x, (u8)y) == 1) {
                inv = (u8)y;
                break;
            }
        }
        u8 s = aes_affine[0];
        for (int k = 0; k < 8; k++)
            if (inv >> k & 1)
                s ^= aes_affine[1 + k];
        aes_sbox[x] = s;
    }
    for (int x = 0; x < 256; x++) {
        uint32_t s = aes_sbox[x];
        uint32_t s2 = xtime((u8)s), s3 = s2 ^ s;
        aes_te0[x] = s2 | s << 8 | s << 16 | s3 << 24;
        aes_te1[x] = rotl8(aes_te0[x]);
        aes_te2[x] = rotl8(aes_te1[x]);
        aes_te3[x] = rotl8(aes_te2[x]);
    }
}

// The tables exist from start-up, before any static object could use them.
__attribute__((constructor)) static void aes_tables_at_start() { aes_init_tables(); }

static uint32_t load_word(const u8* p)
{
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

static uint32_t sub_word(uint32_t w)
{
    return (uint32_t)aes_sbox[w & 255] | (uint32_t)aes_sbox[w >> 8 & 255] << 8 |
           (uint32_t)aes_sbox[w >> 16 & 255] << 16 | (uint32_t)aes_sbox[w >> 24] << 24;
}

void aes_expand_key(const u8 key[16], uint32_t round_keys[44])
{
    for (int i = 0; i < 4; i++)
        round_keys[i] = load_word(key + 4 * i);
    u8 rcon = 1;
    for (int i = 4; i < 44; i += 4) {
        // Bytes 13, 14, 15, 12 of the previous round key through the S-box.
        uint32_t t = sub_word(round_keys[i - 1] >> 8 | round_keys[i - 1] << 24) ^ rcon;
        round_keys[i] = round_keys[i - 4] ^ t;
        round_keys[i + 1] = round_keys[i - 3] ^ round_keys[i];
        round_keys[i + 2] = round_keys[i - 2] ^ round_keys[i + 1];
        round_keys[i + 3] = round_keys[i - 1] ^ round_keys[i + 2];
        rcon = xtime(rcon);
    }
}

// One full round: column c takes row r from column c + r (ShiftRows) through
// the table of row r (SubBytes and MixColumns), then the round key.
#define AES_COLUMN(a, b, c, d, k) \
    (aes_te0[(a) & 255] ^ aes_te1[(b) >> 8 & 255] ^ aes_te2[(c) >> 16 & 255] ^ aes_te3[(d) >> 24] ^ (k))
#define AES_ROUND(rk) \
    t0 = AES_COLUMN(s0, s1, s2, s3, (rk)[0]); \
    t1 = AES_COLUMN(s1, s2, s3, s0, (rk)[1]); \
    t2 = AES_COLUMN(s2, s3, s0, s1, (rk)[2]); \
    t3 = AES_COLUMN(s3, s0, s1, s2, (rk)[3]); \
    s0 = t0; s1 = t1; s2 = t2; s3 = t3;
#define AES_LAST(a, b, c, d, k) \
    (((uint32_t)aes_sbox[(a) & 255] | (uint32_t)aes_sbox[(b) >> 8 & 255] << 8 | \
      (uint32_t)aes_sbox[(c) >> 16 & 255] << 16 | (uint32_t)aes_sbox[(d) >> 24] << 24) ^ (k))

void aes_encrypt_block(u8 block[16], const uint32_t round_keys[44])
{
    if (aes_hardware)
        aes_encrypt_block_ni(block, round_keys);
    else
        aes_encrypt_block_portable(block, round_keys);
}

void aes_encrypt_block_portable(u8 block[16], const uint32_t round_keys[44])
{
    uint32_t s0 = load_word(block) ^ round_keys[0];
    uint32_t s1 = load_word(block + 4) ^ round_keys[1];
    uint32_t s2 = load_word(block + 8) ^ round_keys[2];
    uint32_t s3 = load_word(block + 12) ^ round_keys[3];
    uint32_t t0, t1, t2, t3;
    AES_ROUND(round_keys + 4)
    AES_ROUND(round_keys + 8)
    AES_ROUND(round_keys + 12)
    AES_ROUND(round_keys + 16)
    AES_ROUND(round_keys + 20)
    AES_ROUND(round_keys + 24)
    AES_ROUND(round_keys + 28)
    AES_ROUND(round_keys + 32)
    AES_ROUND(round_keys + 36)
    uint32_t out[4] = {
        AES_LAST(s0, s1, s2, s3, round_keys[40]),
        AES_LAST(s1, s2, s3, s0, round_keys[41]),
        AES_LAST(s2, s3, s0, s1, round_keys[42]),
        AES_LAST(s3, s0, s1, s2, round_keys[43]),
    };
    memcpy(block, out, 16);
}
