// media/rtp_header.cpp -- see the header.
#include "media/rtp_header.h"

int rtp_header_length(const u8* p, int end)
{
    if (end < rtp_fixed_header)
        return -1;
    int n = rtp_fixed_header + 4 * (p[0] & 0x0F);
    if (p[0] & 0x10) {
        // The extension's length is read from these four bytes, so they must lie within end.
        if (n + 4 > end)
            return -1;
        // The field counts 32-bit words after these four bytes: 2 adds 12.
        n += 4 + 4 * (p[n + 2] << 8 | p[n + 3]);
    }
    return n <= end ? n : -1;
}
