// security/aes_ni.cpp -- AES-128 encryption with the x86 AES instructions.
// Chosen once before main when the CPU has them (cpuid leaf 1, ECX bit 25);
// otherwise the table rounds of aes.cpp run. The round keys of aes_expand_key
// are already in the byte order aesenc takes. Counter mode encrypts four
// blocks at a time so the instructions of independent blocks overlap.
#include <cstring>

#include "security/aes.h"

#if defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

static bool aes_cpu_has_instructions()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    return c & (1u << 25);
}

bool aes_hardware = aes_cpu_has_instructions();

#define AES_NI_TARGET __attribute__((target("aes,sse2")))

AES_NI_TARGET static void load_round_keys(const uint32_t round_keys[44], __m128i k[11])
{
    for (int i = 0; i < 11; i++)
        k[i] = _mm_loadu_si128((const __m128i*)(round_keys + 4 * i));
}

AES_NI_TARGET static __m128i encrypt_one(__m128i b, const __m128i k[11])
{
    b = _mm_xor_si128(b, k[0]);
    for (int i = 1; i < 10; i++)
        b = _mm_aesenc_si128(b, k[i]);
    return _mm_aesenclast_si128(b, k[10]);
}

AES_NI_TARGET void aes_encrypt_block_ni(u8 block[16], const uint32_t round_keys[44])
{
    __m128i k[11];
    load_round_keys(round_keys, k);
    __m128i b = encrypt_one(_mm_loadu_si128((const __m128i*)block), k);
    _mm_storeu_si128((__m128i*)block, b);
}

// The current counter block; then bytes 14..15 count up by one (big-endian).
static __m128i next_counter(u8 counter[16])
{
    __m128i block = _mm_loadu_si128((const __m128i*)counter);
    unsigned value = (unsigned)(counter[14] << 8 | counter[15]) + 1;
    counter[14] = (u8)(value >> 8);
    counter[15] = (u8)value;
    return block;
}

AES_NI_TARGET static void xor_block(u8* p, __m128i keystream)
{
    __m128i d = _mm_loadu_si128((const __m128i*)p);
    _mm_storeu_si128((__m128i*)p, _mm_xor_si128(d, keystream));
}

AES_NI_TARGET void aes_ctr_blocks_ni(u8* data, int blocks, u8 counter[16], const uint32_t round_keys[44])
{
    __m128i k[11];
    load_round_keys(round_keys, k);
    for (; blocks >= 4; blocks -= 4, data += 64) {
        __m128i b0 = _mm_xor_si128(next_counter(counter), k[0]);
        __m128i b1 = _mm_xor_si128(next_counter(counter), k[0]);
        __m128i b2 = _mm_xor_si128(next_counter(counter), k[0]);
        __m128i b3 = _mm_xor_si128(next_counter(counter), k[0]);
        for (int i = 1; i < 10; i++) {
            b0 = _mm_aesenc_si128(b0, k[i]);
            b1 = _mm_aesenc_si128(b1, k[i]);
            b2 = _mm_aesenc_si128(b2, k[i]);
            b3 = _mm_aesenc_si128(b3, k[i]);
        }
        xor_block(data, _mm_aesenclast_si128(b0, k[10]));
        xor_block(data + 16, _mm_aesenclast_si128(b1, k[10]));
        xor_block(data + 32, _mm_aesenclast_si128(b2, k[10]));
        xor_block(data + 48, _mm_aesenclast_si128(b3, k[10]));
    }
    for (; blocks > 0; blocks--, data += 16)
        xor_block(data, encrypt_one(next_counter(counter), k));
}

#else

bool aes_hardware = false;

void aes_encrypt_block_ni(u8 block[16], const uint32_t round_keys[44])
{
    aes_encrypt_block_portable(block, round_keys);
}

void aes_ctr_blocks_ni(u8*, int, u8*, const uint32_t*) {}

#endif
