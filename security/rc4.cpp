// security/rc4.cpp -- RC4 key schedule and keystream.
#include "security/rc4.h"

// Shuffles a 256-entry table under the key, then XORs data with bytes drawn from that table while
// it keeps being swapped. Applying the same keystream twice restores the data, so one function
// encrypts and decrypts, provided both ends handle the bytes in the same order.
void rc4_init(rc4_state& state, const str& key)
{
    static const u8 zero_key = 0;
    const u8* k = key.empty() ? &zero_key : key.bytes();
    uint32_t len = key.empty() ? 1 : (uint32_t)key.length();
    for (uint32_t x = 0; x < 256; x++)
        state.s[x] = x;
    uint32_t j = 0;
    for (uint32_t x = 0; x < 256; x++) {
        j = (j + state.s[x] + k[x % len]) & 255;
        uint32_t t = state.s[x];
        state.s[x] = state.s[j];
        state.s[j] = t;
    }
    state.i = state.j = 0;
}

str rc4_crypt(rc4_state& state, const str& data)
{
    int n = data.length();
    if (n == 0)
        return str();
    str out(nullptr, n);
    u8* o = (u8*)out.buffer();
    const u8* in = data.bytes();
    uint32_t i = state.i, j = state.j;
    uint32_t* s = state.s;
    for (int k = 0; k < n; k++) {
        i = (i + 1) & 255;
        uint32_t t = s[i];
        j = (j + t) & 255;
        uint32_t u = s[j];
        s[i] = u;
        s[j] = t;
        o[k] = in[k] ^ (u8)s[(t + u) & 255];
    }
    // The swaps went straight into state.s; i and j must follow, or the next call would continue
    // from the wrong position.
    state.i = i;
    state.j = j;
    return out;
}
