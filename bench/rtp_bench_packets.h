// bench/rtp_bench_packets.h -- what the RTP benchmarks share of the streams
// they feed: the n-th packet's sequence number and timestamp (20 ms apart).
#pragma once

#include <cstdint>

// Writes sequence number n and timestamp n x 160 into the RTP header at p.
inline void rtp_bench_stamp(char* p, uint32_t n)
{
    uint32_t ts = n * 160;
    p[2] = (char)(n >> 8);
    p[3] = (char)n;
    p[4] = (char)(ts >> 24);
    p[5] = (char)(ts >> 16);
    p[6] = (char)(ts >> 8);
    p[7] = (char)ts;
}
