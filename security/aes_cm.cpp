// security/aes_cm.cpp -- AES counter-mode keystream and SRTP key derivation.
#include "security/aes_cm.h"

#include <cstring>

#include "security/aes.h"

// The first 16 bytes of s, zero-padded.
static void first_16(const str& s, u8 out[16])
{
    memset(out, 0, 16);
    int n = s.length() < 16 ? s.length() : 16;
    if (n > 0)
        memcpy(out, s.bytes(), (size_t)n);
}

void aes_cm_init(aes_cm_context& ctx, const str& key, const str& salt)
{
    ctx.salt = salt;
    ctx.key = key;
    first_16(salt, ctx.counter);
    ctx.counter[14] = ctx.counter[15] = 0;
    u8 k[16];
    first_16(key, k);
    aes_expand_key(k, ctx.round_keys);
    memset(ctx.keystream, 0, sizeof ctx.keystream);
}

static void counter_advance(aes_cm_context& ctx)
{
    if (++ctx.counter[15] == 0)
        ctx.counter[14]++;
}

// Bytes, not blocks, against the limit: refused well before the counter
// could wrap inside one call.
static bool keystream_fits(const aes_cm_context& ctx, int length)
{
    int block_counter = ctx.counter[14] << 8 | ctx.counter[15];
    return block_counter + length <= 65535;
}

bool aes_cm_crypt(aes_cm_context& ctx, str& data, int length)
{
    if (length > data.length())
        length = data.length();
    if (length <= 0)
        return true;
    if (!keystream_fits(ctx, length))
        return false;
    return aes_cm_crypt_bytes(ctx, (u8*)data.buffer(), length);
}

bool aes_cm_crypt_bytes(aes_cm_context& ctx, u8* p, int length)
{
    if (length <= 0)
        return true;
    if (!keystream_fits(ctx, length))
        return false;
    int done = 0;
    if (aes_hardware) {
        aes_ctr_blocks_ni(p, length / 16, ctx.counter, ctx.round_keys);
        done = length / 16 * 16;
    }
    for (; done + 16 <= length; done += 16) {
        memcpy(ctx.keystream, ctx.counter, 16);
        aes_encrypt_block(ctx.keystream, ctx.round_keys);
        counter_advance(ctx);
        uint64_t d[2], k[2];
        memcpy(d, p + done, 16);
        memcpy(k, ctx.keystream, 16);
        d[0] ^= k[0];
        d[1] ^= k[1];
        memcpy(p + done, d, 16);
    }
    if (done < length) {
        // The rest of this block is discarded: the next call starts a new one.
        memcpy(ctx.keystream, ctx.counter, 16);
        aes_encrypt_block(ctx.keystream, ctx.round_keys);
        counter_advance(ctx);
        for (int i = 0; done + i < length; i++)
            p[done + i] ^= ctx.keystream[i];
    }
    return true;
}

// RFC 3711 4.3.1 with a key derivation rate of 0: the label goes into byte 7
// of the salt, each output is keystream from a counter that starts at zero.
static void derive_keys(aes_cm_context& ctx, const str& master_salt, u8 label_key, u8 label_salt,
                        u8 label_auth)
{
    first_16(master_salt, ctx.counter);
    ctx.counter[14] = ctx.counter[15] = 0;
    ctx.derived_key = str((u8)0, 16);
    ctx.derived_salt = str((u8)0, 16);
    ctx.derived_auth_key = str((u8)0, 20);
    u8 salt7 = (u8)ctx.salt.at(7);
    struct {
        str* out;
        u8 label;
    } outputs[3] = {{&ctx.derived_key, label_key}, {&ctx.derived_salt, label_salt}, {&ctx.derived_auth_key, label_auth}};
    for (auto& o : outputs) {
        ctx.counter[14] = ctx.counter[15] = 0;
        ctx.counter[7] = salt7 ^ o.label;
        aes_cm_crypt(ctx, *o.out, o.out->length());
    }
    // Copies: aes_cm_init keeps what it is given, and these fields are read later.
    str session_key = ctx.derived_key;
    str session_salt = ctx.derived_salt;
    aes_cm_init(ctx, session_key, session_salt);
}

void srtp_derive_keys(aes_cm_context& ctx, const str& master_salt)
{
    derive_keys(ctx, master_salt, 0, 2, 1);
}

void srtcp_derive_keys(aes_cm_context& ctx, const str& master_salt)
{
    derive_keys(ctx, master_salt, 3, 5, 4);
}
