// runtime/prefetch.h -- asking for cache lines ahead of their use: the RTP
// paths walk hundreds of ports whose fields do not stay in the cache, and
// receive buffers the kernel wrote on another CPU.
#pragma once

#include <cstdint>

#include "runtime/str.h"

// Every cache line the bytes [from, to) lie on, the last one too when the
// span starts inside a line.
inline void prefetch_span(const void* from, const void* to)
{
    for (uintptr_t p = (uintptr_t)from & ~(uintptr_t)63; p < (uintptr_t)to; p += 64)
        __builtin_prefetch((const void*)p);
}

// The first line of a text's bytes; nothing for an empty text.
inline void prefetch_str_bytes(const str& s)
{
    if (!s.empty())
        __builtin_prefetch(s.block_bytes() + s.start);
}
