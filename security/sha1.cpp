// security/sha1.cpp -- SHA-1 compression, padding and the one-shot entry point.
// The 80 steps are unrolled through macros over a rolling 16-word schedule.
#include "security/sha1.h"

#include <cstring>

#include "security/hash_blocks.h"

// Hashes data in 64-byte blocks, each folded into five state words. A context goes through
// sha1_init, then sha1_update for each piece, then sha1_final once. sha1_final sends the padding
// and the bit length through sha1_update as well, so the last block takes the same path as the
// data. This array supplies the padding: one 0x80 byte, then zeros.
static const u8 sha1_padding[64] = {0x80};

static inline uint32_t load_be32(const u8* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

static inline void store_be32(u8* p, uint32_t v)
{
    p[0] = (u8)(v >> 24);
    p[1] = (u8)(v >> 16);
    p[2] = (u8)(v >> 8);
    p[3] = (u8)v;
}

// n must be 1..31; 0 would shift by 32, which is undefined.
static inline uint32_t rotl(uint32_t x, int n) { return x << n | x >> (32 - n); }

void sha1_init(sha1_context& ctx)
{
    ctx.count[0] = ctx.count[1] = 0;
    ctx.state[0] = 0x67452301;
    ctx.state[1] = 0xefcdab89;
    ctx.state[2] = 0x98badcfe;
    ctx.state[3] = 0x10325476;
    ctx.state[4] = 0xc3d2e1f0;
    memset(ctx.buffer, 0, sizeof ctx.buffer);
}

// Offsets 13, 8, 2 and 0 mean 3, 8, 14 and 16 words back, modulo 16. Step 16 reads slots 13, 8, 2
// and 0 and overwrites slot 0. Each use changes w, so a step must expand it exactly once and in
// order.
#define SHA1_W(i) (w[(i) & 15] = rotl(w[((i) + 13) & 15] ^ w[((i) + 8) & 15] ^ w[((i) + 2) & 15] ^ w[(i) & 15], 1))
// Takes the bit of c where b is 1, and of d where b is 0.
#define SHA1_F0(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define SHA1_F1(b, c, d) ((b) ^ (c) ^ (d))
#define SHA1_F2(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
#define SHA1_R0(a, b, c, d, e, i) e += SHA1_F0(b, c, d) + w[i] + 0x5a827999 + rotl(a, 5); b = rotl(b, 30);
#define SHA1_R1(a, b, c, d, e, i) e += SHA1_F0(b, c, d) + SHA1_W(i) + 0x5a827999 + rotl(a, 5); b = rotl(b, 30);
#define SHA1_R2(a, b, c, d, e, i) e += SHA1_F1(b, c, d) + SHA1_W(i) + 0x6ed9eba1 + rotl(a, 5); b = rotl(b, 30);
#define SHA1_R3(a, b, c, d, e, i) e += SHA1_F2(b, c, d) + SHA1_W(i) + 0x8f1bbcdc + rotl(a, 5); b = rotl(b, 30);
#define SHA1_R4(a, b, c, d, e, i) e += SHA1_F1(b, c, d) + SHA1_W(i) + 0xca62c1d6 + rotl(a, 5); b = rotl(b, 30);
// Five steps with the variables rotated, so no register moves are needed.
#define SHA1_FIVE(R, i) \
    R(a, b, c, d, e, i) R(e, a, b, c, d, i + 1) R(d, e, a, b, c, i + 2) \
    R(c, d, e, a, b, i + 3) R(b, c, d, e, a, i + 4)

void sha1_transform(sha1_context& ctx, const u8* block)
{
    if (sha1_hardware) {
        sha1_transform_ni(ctx.state, block);
        return;
    }
    uint32_t w[16];
    for (int i = 0; i < 16; i++)
        w[i] = load_be32(block + 4 * i);
    uint32_t a = ctx.state[0], b = ctx.state[1], c = ctx.state[2], d = ctx.state[3], e = ctx.state[4];

    // Five steps bring the variables back to their starting roles, so each group can begin at a.
    // Steps 15 to 19 are written out because the schedule starts at 16, inside a group.
    SHA1_FIVE(SHA1_R0, 0) SHA1_FIVE(SHA1_R0, 5) SHA1_FIVE(SHA1_R0, 10)
    SHA1_R0(a, b, c, d, e, 15) SHA1_R1(e, a, b, c, d, 16) SHA1_R1(d, e, a, b, c, 17)
    SHA1_R1(c, d, e, a, b, 18) SHA1_R1(b, c, d, e, a, 19)
    SHA1_FIVE(SHA1_R2, 20) SHA1_FIVE(SHA1_R2, 25) SHA1_FIVE(SHA1_R2, 30) SHA1_FIVE(SHA1_R2, 35)
    SHA1_FIVE(SHA1_R3, 40) SHA1_FIVE(SHA1_R3, 45) SHA1_FIVE(SHA1_R3, 50) SHA1_FIVE(SHA1_R3, 55)
    SHA1_FIVE(SHA1_R4, 60) SHA1_FIVE(SHA1_R4, 65) SHA1_FIVE(SHA1_R4, 70) SHA1_FIVE(SHA1_R4, 75)

    ctx.state[0] += a;
    ctx.state[1] += b;
    ctx.state[2] += c;
    ctx.state[3] += d;
    ctx.state[4] += e;
}

void sha1_update(sha1_context& ctx, const u8* data, unsigned length)
{
    hash_blocks_update(ctx.count, ctx.buffer, data, length, [&](const u8* block) { sha1_transform(ctx, block); });
}

void sha1_final(sha1_context& ctx, u8 out[20])
{
    u8 bits[8];
    // The length is saved before padding, since sha1_update also counts the padding bytes. The
    // high word goes first, as SHA-1 wants it big-endian.
    store_be32(bits, ctx.count[1]);
    store_be32(bits + 4, ctx.count[0]);
    unsigned pad = hash_pad_length(ctx.count);
    sha1_update(ctx, sha1_padding, pad);
    // These 8 bytes must complete a block, so that the state is final when it is read below.
    sha1_update(ctx, bits, 8);
    for (int i = 0; i < 5; i++)
        store_be32(out + 4 * i, ctx.state[i]);
}

str sha1_digest(const str& data)
{
    sha1_context ctx;
    sha1_init(ctx);
    if (!data.empty())
        sha1_update(ctx, data.bytes(), (unsigned)data.length());
    u8 out[20];
    sha1_final(ctx, out);
    return str(out, 20);
}
