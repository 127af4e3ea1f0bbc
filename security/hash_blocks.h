// security/hash_blocks.h -- the 64-byte block buffering shared by MD5 and
// SHA-1. Private to the digest units.
// Owns:    nothing.  Lock: none.  Runs on: any thread.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/str.h"

// Adds length bytes to a hash whose bit count is count (low word first) and
// whose incomplete block is buffer. Whole blocks of the input go to compress
// straight from data; only a partial block is copied.
template <typename compress_t>
void hash_blocks_update(uint32_t count[2], u8 buffer[64], const u8* data, unsigned length, compress_t compress)
{
    unsigned index = (count[0] >> 3) & 63;
    uint32_t bits = (uint32_t)length << 3;
    count[0] += bits;
    if (count[0] < bits)
        count[1]++;
    count[1] += length >> 29;

    unsigned done = 0;
    if (index) {
        unsigned take = 64 - index;
        if (take > length)
            take = length;
        memcpy(buffer + index, data, take);
        done = take;
        if (index + take < 64)
            return;
        compress(buffer);
    }
    for (; done + 64 <= length; done += 64)
        compress(data + done);
    if (length > done)
        memcpy(buffer, data + done, length - done);
}

// Pad length that leaves the message 8 bytes short of a block boundary.
inline unsigned hash_pad_length(const uint32_t count[2])
{
    unsigned index = (count[0] >> 3) & 63;
    return index < 56 ? 56 - index : 120 - index;
}
