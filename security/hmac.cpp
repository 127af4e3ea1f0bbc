// security/hmac.cpp -- HMAC over the two hashes and the P_hash expansion.
// The hashes run through their contexts directly, so an HMAC of a short
// packet costs the compressions and no intermediate strings.
#include "security/hmac.h"

#include <cstring>

#include "security/md5.h"
#include "security/sha1.h"

// Key block of 64 bytes: a longer key is replaced by its digest, a shorter one
// is extended with zero bytes.
static void hmac_key_block(const str& key, u8 out[64], bool use_md5)
{
    memset(out, 0, 64);
    if (key.length() > 64) {
        str digest = use_md5 ? md5_digest(key) : sha1_digest(key);
        memcpy(out, digest.bytes(), (size_t)digest.length());
    } else if (!key.empty()) {
        memcpy(out, key.bytes(), (size_t)key.length());
    }
}

static void xor_block(u8* out, const u8* key, u8 pad)
{
    for (int i = 0; i < 64; i++)
        out[i] = key[i] ^ pad;
}

static void hmac_md5_raw(const u8 key[64], const u8* a, unsigned alen, const u8* b, unsigned blen, u8 out[16])
{
    u8 pad[64];
    md5_context inner;
    xor_block(pad, key, 0x36);
    md5_update(inner, pad, 64);
    md5_update(inner, a, alen);
    if (blen)
        md5_update(inner, b, blen);
    u8 inner_digest[16];
    md5_final(inner, inner_digest);
    md5_context outer;
    xor_block(pad, key, 0x5c);
    md5_update(outer, pad, 64);
    md5_update(outer, inner_digest, 16);
    md5_final(outer, out);
}

static void hmac_sha1_raw(const u8 key[64], const u8* a, unsigned alen, const u8* b, unsigned blen, u8 out[20])
{
    u8 pad[64];
    u8 inner_digest[20];
    sha1_context ctx;
    xor_block(pad, key, 0x36);
    sha1_init(ctx);
    sha1_update(ctx, pad, 64);
    sha1_update(ctx, a, alen);
    if (blen)
        sha1_update(ctx, b, blen);
    sha1_final(ctx, inner_digest);
    xor_block(pad, key, 0x5c);
    sha1_init(ctx);
    sha1_update(ctx, pad, 64);
    sha1_update(ctx, inner_digest, 20);
    sha1_final(ctx, out);
}

str hmac_md5(const str& key, const str& data)
{
    u8 k[64], out[16];
    hmac_key_block(key, k, true);
    hmac_md5_raw(k, data.bytes(), (unsigned)data.length(), nullptr, 0, out);
    return str(out, 16);
}

str hmac_sha1(const str& key, const str& data)
{
    u8 k[64], out[20];
    hmac_key_block(key, k, false);
    hmac_sha1_raw(k, data.bytes(), (unsigned)data.length(), nullptr, 0, out);
    return str(out, 20);
}

// P_hash: A(1) = HMAC(secret, seed); each block is HMAC(secret, A(i) + seed)
// and A(i+1) = HMAC(secret, A(i)).
static str p_hash(const str& secret, const str& seed, int length, bool use_md5)
{
    str output;
    if (length < 1)
        return output;
    int size = use_md5 ? 16 : 20;
    int blocks = (length + size - 1) / size;
    u8 k[64], a[20];
    hmac_key_block(secret, k, use_md5);
    const u8* s = seed.bytes();
    unsigned slen = (unsigned)seed.length();
    if (use_md5)
        hmac_md5_raw(k, s, slen, nullptr, 0, a);
    else
        hmac_sha1_raw(k, s, slen, nullptr, 0, a);
    output = str(nullptr, blocks * size);
    u8* out = (u8*)output.buffer();
    for (int i = 0; i < blocks; i++) {
        if (use_md5) {
            hmac_md5_raw(k, a, 16, s, slen, out + i * size);
            hmac_md5_raw(k, a, 16, nullptr, 0, a);
        } else {
            hmac_sha1_raw(k, a, 20, s, slen, out + i * size);
            hmac_sha1_raw(k, a, 20, nullptr, 0, a);
        }
    }
    return output;
}

str p_md5(const str& secret, const str& seed, int length)
{
    return p_hash(secret, seed, length, true);
}

str p_sha1(const str& secret, const str& seed, int length)
{
    return p_hash(secret, seed, length, false);
}
