// media/pcm_ops.cpp -- sample arithmetic of the send path (see the header).
#include "media/pcm_ops.h"

// Mixes or copies 16-bit little-endian samples held as bytes, writing the result into the first
// string. Only whole samples present in both strings are touched, so a longer first string keeps
// its tail. Sums go through pcm_store, which holds them at the sample limits instead of letting
// them wrap.
static int pcm_sample(const u8* p)
{
    return (int16_t)(uint16_t)(p[0] | p[1] << 8);
}

static void pcm_store(u8* p, int v)
{
    if (v > pcm_sample_max)
        v = pcm_sample_max;
    else if (v < pcm_sample_min)
        v = pcm_sample_min;
    p[0] = (u8)v;
    p[1] = (u8)((uint16_t)v >> 8);
}

static int pcm_common_bytes(const str& a, const str& b)
{
    int n = a.length() < b.length() ? a.length() : b.length();
    return n & ~1;
}

void pcm_add(str& a, const str& b)
{
    int n = pcm_common_bytes(a, b);
    if (n == 0)
        return;
    u8* out = (u8*)a.buffer();
    const u8* in = b.bytes();
    for (int i = 0; i < n; i += 2)
        pcm_store(out + i, pcm_sample(out + i) + pcm_sample(in + i));
}

void pcm_copy(str& a, const str& b)
{
    int n = pcm_common_bytes(a, b);
    if (n == 0)
        return;
    u8* out = (u8*)a.buffer();
    const u8* in = b.bytes();
    for (int i = 0; i < n; i++)
        out[i] = in[i];
}

void pcm_mix_ramp(str& a, const str& b, int32_t& gain, int32_t& delta, int32_t target)
{
    // Without a ramp, a gain above 65535 is a plain add and one of 0 or less adds nothing.
    if (delta == 0) {
        if (gain > 65535)
            pcm_add(a, b);
        if (gain > 65535 || gain <= 0)
            return;
    }
    int n = pcm_common_bytes(a, b);
    if (n == 0)
        return;
    u8* out = (u8*)a.buffer();
    const u8* in = b.bytes();
    for (int i = 0; i < n; i += 2) {
        int v = (int)((int64_t)pcm_sample(in + i) * gain / 65536);
        if (delta != 0) {
            // From 60000 by 3000 to 65536, samples are scaled by 60000, 63000, then 65536 with
            // delta 0. Both are references, so an unfinished ramp can go on in the next call.
            gain += delta;
            if ((delta < 0 && gain < target) || (delta > 0 && gain > target)) {
                gain = target;
                delta = 0;
            }
        }
        pcm_store(out + i, pcm_sample(out + i) + v);
    }
}
