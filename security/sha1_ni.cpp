// security/sha1_ni.cpp -- SHA-1 compression with the x86 SHA extensions.
// Chosen once before main when the CPU has them (cpuid leaf 7, EBX bit 29,
// with SSSE3 and SSE4.1); otherwise the portable rounds of sha1.cpp run. Four
// rounds per sha1rnds4; the message schedule comes from sha1msg1/sha1msg2.
#include "security/sha1.h"

#if defined(__x86_64__)

#include <cpuid.h>
#include <immintrin.h>

static bool sha1_cpu_has_extensions()
{
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    bool ssse3 = c & (1u << 9), sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return ssse3 && sse41 && (b & (1u << 29));
}

bool sha1_hardware = sha1_cpu_has_extensions();

// Rounds 4g .. 4g+3 once the schedule runs: ea takes the next message words,
// eb keeps the state for the group after; m0 is this group's message.
#define SHA1_NI_GROUP(ea, eb, m0, m1, m2, m3, f) \
    ea = _mm_sha1nexte_epu32(ea, m0);              \
    eb = abcd;                                     \
    m1 = _mm_sha1msg2_epu32(m1, m0);               \
    abcd = _mm_sha1rnds4_epu32(abcd, ea, f);       \
    m3 = _mm_sha1msg1_epu32(m3, m0);               \
    m2 = _mm_xor_si128(m2, m0);

__attribute__((target("sha,ssse3,sse4.1"))) void sha1_transform_ni(uint32_t state[5], const u8* block)
{
    const __m128i mask = _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128((const __m128i*)state), 0x1b);
    __m128i e0 = _mm_set_epi32((int)state[4], 0, 0, 0);
    const __m128i abcd_save = abcd, e0_save = e0;
    __m128i e1, m0, m1, m2, m3;

    m0 = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)block), mask);
    e0 = _mm_add_epi32(e0, m0);
    e1 = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);

    m1 = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(block + 16)), mask);
    e1 = _mm_sha1nexte_epu32(e1, m1);
    e0 = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 0);
    m0 = _mm_sha1msg1_epu32(m0, m1);

    m2 = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(block + 32)), mask);
    e0 = _mm_sha1nexte_epu32(e0, m2);
    e1 = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 0);
    m1 = _mm_sha1msg1_epu32(m1, m2);
    m0 = _mm_xor_si128(m0, m2);

    m3 = _mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)(block + 48)), mask);
    SHA1_NI_GROUP(e1, e0, m3, m0, m1, m2, 0)     // rounds 12-15
    SHA1_NI_GROUP(e0, e1, m0, m1, m2, m3, 0)     // 16-19
    SHA1_NI_GROUP(e1, e0, m1, m2, m3, m0, 1)     // 20-23
    SHA1_NI_GROUP(e0, e1, m2, m3, m0, m1, 1)
    SHA1_NI_GROUP(e1, e0, m3, m0, m1, m2, 1)
    SHA1_NI_GROUP(e0, e1, m0, m1, m2, m3, 1)
    SHA1_NI_GROUP(e1, e0, m1, m2, m3, m0, 1)     // 36-39
    SHA1_NI_GROUP(e0, e1, m2, m3, m0, m1, 2)     // 40-43
    SHA1_NI_GROUP(e1, e0, m3, m0, m1, m2, 2)
    SHA1_NI_GROUP(e0, e1, m0, m1, m2, m3, 2)
    SHA1_NI_GROUP(e1, e0, m1, m2, m3, m0, 2)
    SHA1_NI_GROUP(e0, e1, m2, m3, m0, m1, 2)     // 56-59
    SHA1_NI_GROUP(e1, e0, m3, m0, m1, m2, 3)     // 60-63
    SHA1_NI_GROUP(e0, e1, m0, m1, m2, m3, 3)     // 64-67

    e1 = _mm_sha1nexte_epu32(e1, m1);            // 68-71: the schedule winds down
    e0 = abcd;
    m2 = _mm_sha1msg2_epu32(m2, m1);
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);
    m3 = _mm_xor_si128(m3, m1);

    e0 = _mm_sha1nexte_epu32(e0, m2);            // 72-75
    e1 = abcd;
    m3 = _mm_sha1msg2_epu32(m3, m2);
    abcd = _mm_sha1rnds4_epu32(abcd, e0, 3);

    e1 = _mm_sha1nexte_epu32(e1, m3);            // 76-79
    e0 = abcd;
    abcd = _mm_sha1rnds4_epu32(abcd, e1, 3);

    e0 = _mm_sha1nexte_epu32(e0, e0_save);
    abcd = _mm_add_epi32(abcd, abcd_save);
    _mm_storeu_si128((__m128i*)state, _mm_shuffle_epi32(abcd, 0x1b));
    state[4] = (uint32_t)_mm_extract_epi32(e0, 3);
}

#else

bool sha1_hardware = false;

void sha1_transform_ni(uint32_t*, const u8*) {}

#endif
