// security/md5.cpp -- MD5 compression, padding and the one-shot entry points.
// The rounds are unrolled through macros so each step is a handful of
// instructions with constant shifts and additive constants.
#include "security/md5.h"

#include <cstring>

#include "security/hash_blocks.h"

// Computes MD5 digests, in one call or piece by piece through an md5_context. md5_update hands its
// bytes to hash_blocks_update, which runs md5_transform on each full 64-byte block and keeps the
// remainder in the context; md5_final adds padding and length, then writes out the state. The
// one-shot functions wrap this sequence around a local context. Finishing hashes the padding into
// the context itself, so a context serves one message and the next needs a new one.
static const u8 md5_padding[64] = {0x80};

md5_context::md5_context()
{
    // The starting state set by RFC 1321. The constructor sets it, so a new context needs no
    // separate init call.
    state[0] = 0x67452301;
    state[1] = 0xefcdab89;
    state[2] = 0x98badcfe;
    state[3] = 0x10325476;
    count[0] = count[1] = 0;
    memset(buffer, 0, sizeof buffer);
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "MD5 words are loaded as host words");

// Copied with memcpy because blocks may come straight from the input at any alignment. Bytes 01 02
// 03 04 load as 0x04030201.
static inline uint32_t md5_load(const u8* p)
{
    uint32_t w;
    memcpy(&w, p, 4);
    return w;
}

// n must stay between 1 and 31, since a shift by 32 is undefined; the steps here use 4 to 23.
static inline uint32_t rotl(uint32_t x, int n) { return x << n | x >> (32 - n); }

// Takes the bit of y where x is 1 and of z where x is 0, like (x & y) | (~x & z) but with one
// operation fewer.
#define MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))
// Changes only a. Callers rotate the argument order from step to step instead of moving values
// between variables, and the sums rely on unsigned wraparound.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
    a += f(b, c, d) + (x) + (uint32_t)(t); \
    a = rotl(a, s) + b;
// G as the sum of two disjoint masks, so the two halves add independently.
#define MD5_STEP_G(a, b, c, d, x, t, s) \
    a += (~(d) & (c)) + (x) + (uint32_t)(t); \
    a += (d) & (b); \
    a = rotl(a, s) + b;

void md5_transform(uint32_t state[4], const u8* block)
{
    uint32_t x[16];
    for (int i = 0; i < 16; i++)
        x[i] = md5_load(block + 4 * i);
    // Working copies: the old state must survive all 64 steps, because the results are added to it
    // at the end.
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // The four rounds of 16 steps differ in mixing function and word order. For step i of a round
    // the word index is i, then (5i + 1) mod 16, (3i + 5) mod 16 and 7i mod 16, so each round uses
    // every word once.
    MD5_STEP(MD5_F, a, b, c, d, x[0], 0xd76aa478, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[2], 0x242070db, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[5], 0x4787c62a, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[6], 0xa8304613, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[7], 0xfd469501, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[8], 0x698098d8, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[11], 0x895cd7be, 22)
    MD5_STEP(MD5_F, a, b, c, d, x[12], 0x6b901122, 7)
    MD5_STEP(MD5_F, d, a, b, c, x[13], 0xfd987193, 12)
    MD5_STEP(MD5_F, c, d, a, b, x[14], 0xa679438e, 17)
    MD5_STEP(MD5_F, b, c, d, a, x[15], 0x49b40821, 22)

    MD5_STEP_G(a, b, c, d, x[1], 0xf61e2562, 5)
    MD5_STEP_G(d, a, b, c, x[6], 0xc040b340, 9)
    MD5_STEP_G(c, d, a, b, x[11], 0x265e5a51, 14)
    MD5_STEP_G(b, c, d, a, x[0], 0xe9b6c7aa, 20)
    MD5_STEP_G(a, b, c, d, x[5], 0xd62f105d, 5)
    MD5_STEP_G(d, a, b, c, x[10], 0x02441453, 9)
    MD5_STEP_G(c, d, a, b, x[15], 0xd8a1e681, 14)
    MD5_STEP_G(b, c, d, a, x[4], 0xe7d3fbc8, 20)
    MD5_STEP_G(a, b, c, d, x[9], 0x21e1cde6, 5)
    MD5_STEP_G(d, a, b, c, x[14], 0xc33707d6, 9)
    MD5_STEP_G(c, d, a, b, x[3], 0xf4d50d87, 14)
    MD5_STEP_G(b, c, d, a, x[8], 0x455a14ed, 20)
    MD5_STEP_G(a, b, c, d, x[13], 0xa9e3e905, 5)
    MD5_STEP_G(d, a, b, c, x[2], 0xfcefa3f8, 9)
    MD5_STEP_G(c, d, a, b, x[7], 0x676f02d9, 14)
    MD5_STEP_G(b, c, d, a, x[12], 0x8d2a4c8a, 20)

    MD5_STEP(MD5_H, a, b, c, d, x[5], 0xfffa3942, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[8], 0x8771f681, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[14], 0xfde5380c, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[1], 0xa4beea44, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[6], 0x04881d05, 23)
    MD5_STEP(MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4)
    MD5_STEP(MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11)
    MD5_STEP(MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
    MD5_STEP(MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23)

    MD5_STEP(MD5_I, a, b, c, d, x[0], 0xf4292244, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[7], 0x432aff97, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[14], 0xab9423a7, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[5], 0xfc93a039, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[12], 0x655b59c3, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[10], 0xffeff47d, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[1], 0x85845dd1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[6], 0xa3014314, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21)
    MD5_STEP(MD5_I, a, b, c, d, x[4], 0xf7537e82, 6)
    MD5_STEP(MD5_I, d, a, b, c, x[11], 0xbd3af235, 10)
    MD5_STEP(MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
    MD5_STEP(MD5_I, b, c, d, a, x[9], 0xeb86d391, 21)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Writes the low byte first by shifting: 0x67452301 becomes 01 23 45 67. count is in words, so out
// needs 4 * count bytes.
void md5_encode(u8* out, const uint32_t* words, int count)
{
    for (int i = 0; i < count; i++) {
        out[4 * i] = (u8)words[i];
        out[4 * i + 1] = (u8)(words[i] >> 8);
        out[4 * i + 2] = (u8)(words[i] >> 16);
        out[4 * i + 3] = (u8)(words[i] >> 24);
    }
}

void md5_update(md5_context& ctx, const u8* data, unsigned length)
{
    // The lambda binds this context's state, as the shared buffering code knows only the bit count
    // and the buffer.
    hash_blocks_update(ctx.count, ctx.buffer, data, length, [&](const u8* block) { md5_transform(ctx.state, block); });
}

void md5_update(md5_context& ctx, const str& data)
{
    if (!data.empty())
        md5_update(ctx, data.bytes(), (unsigned)data.length());
}

void md5_final(md5_context& ctx, u8 out[16])
{
    u8 bits[8];
    // The length has to be saved before padding, since the md5_update calls below also raise
    // ctx.count.
    md5_encode(bits, ctx.count, 2);
    // After 3 bytes the pad is 53, and 3 + 53 + 8 fills one block of 64. With 56 bytes pending it
    // is 64, the most possible and the full size of md5_padding.
    unsigned pad = hash_pad_length(ctx.count);
    md5_update(ctx, md5_padding, pad);
    // These 8 bytes complete the last block, so md5_transform has run on everything before the
    // state is read.
    md5_update(ctx, bits, 8);
    md5_encode(out, ctx.state, 4);
}

// Lowercase hexadecimal of a digest, high nibble first.
static str md5_to_hex(const u8* digest, int length)
{
    static const char digits[] = "0123456789abcdef";
    str out(nullptr, 2 * length);
    char* p = out.buffer();
    for (int i = 0; i < length; i++) {
        // Two characters per byte: 0xA7 becomes "a7".
        p[2 * i] = digits[digest[i] >> 4];
        p[2 * i + 1] = digits[digest[i] & 15];
    }
    return out;
}

str md5_final(md5_context& ctx)
{
    u8 digest[16];
    md5_final(ctx, digest);
    return str(digest, 16);
}

// Finishes the context just as md5_final does, but returns 32 characters of text in place of 16
// raw bytes.
str md5_final_hex(md5_context& ctx)
{
    u8 digest[16];
    md5_final(ctx, digest);
    return md5_to_hex(digest, 16);
}

str md5_digest(const str& data)
{
    md5_context ctx;
    md5_update(ctx, data);
    return md5_final(ctx);
}

str md5_hex(const str& data)
{
    md5_context ctx;
    md5_update(ctx, data);
    return md5_final_hex(ctx);
}
