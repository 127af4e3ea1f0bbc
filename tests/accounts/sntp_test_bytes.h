// tests/accounts/sntp_test_bytes.h -- reading the fields of an SNTP packet.
#pragma once

#include <cstdint>
#include <string>

// The big-endian 32-bit number at byte offset at.
inline uint32_t sntp_u32_at(const std::string& b, size_t at)
{
    return (uint32_t)(unsigned char)b[at] << 24 | (uint32_t)(unsigned char)b[at + 1] << 16 |
           (uint32_t)(unsigned char)b[at + 2] << 8 | (uint32_t)(unsigned char)b[at + 3];
}
