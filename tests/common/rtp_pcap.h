// tests/common/rtp_pcap.h -- a capture file of an RTP stream for sipp to
// play (play_pcap_audio): PCMA in 20-ms packets, 50 a second, whose payload
// bytes tell which file they came from, or bytes of the test's choice.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace rtp_pcap_detail {

inline void put16(std::string& out, unsigned v)   // network order
{
    out += (char)((v >> 8) & 0xff);
    out += (char)(v & 0xff);
}

inline void put32(std::string& out, uint32_t v)
{
    put16(out, v >> 16);
    put16(out, v & 0xffff);
}

inline void put32_le(std::string& out, uint32_t v)   // the capture file's own fields
{
    for (int i = 0; i < 4; i++)
        out += (char)((v >> (8 * i)) & 0xff);
}

}  // namespace rtp_pcap_detail

// The payload byte j of every packet of a stream marked `mark`.
inline unsigned char rtp_pcap_payload_byte(unsigned char mark, int j)
{
    return (unsigned char)(mark + (j % 8));
}

// Writes count packets (payload type 8, 160 bytes each, 20 ms apart) from
// 127.0.0.1:2000 to 127.0.0.1:2006 as a classic Ethernet pcap, byte j of
// packet i being byte(i, j) and the SSRC 0x12345678 + mark. False when the
// file could not be written.
inline bool write_rtp_pcap_bytes(const std::string& path, int count, unsigned char mark,
                                 const std::function<unsigned char(int, int)>& byte)
{
    using namespace rtp_pcap_detail;
    std::string out;
    put32_le(out, 0xa1b2c3d4);
    out += std::string("\x02\x00\x04\x00", 4);
    put32_le(out, 0);
    put32_le(out, 0);
    put32_le(out, 65535);
    put32_le(out, 1);
    const int payload = 160;
    const int udp_length = 8 + 12 + payload;
    const int ip_length = 20 + udp_length;
    for (int i = 0; i < count; i++) {
        uint32_t us = (uint32_t)i * 20000;
        put32_le(out, 1000 + us / 1000000);
        put32_le(out, us % 1000000);
        put32_le(out, 14 + ip_length);
        put32_le(out, 14 + ip_length);
        out += std::string(12, '\0');   // MAC addresses
        put16(out, 0x0800);
        out += (char)0x45;
        out += (char)0;
        put16(out, ip_length);
        put16(out, i);
        put16(out, 0);
        out += (char)64;
        out += (char)17;
        put16(out, 0);
        put32(out, 0x7f000001);
        put32(out, 0x7f000001);
        put16(out, 2000);
        put16(out, 2006);
        put16(out, udp_length);
        put16(out, 0);
        out += (char)0x80;
        out += (char)8;
        put16(out, i);
        put32(out, (uint32_t)i * 160);
        put32(out, 0x12345678u + mark);
        for (int j = 0; j < payload; j++)
            out += (char)byte(i, j);
    }
    std::ofstream f(path, std::ios::binary);
    f << out;
    return (bool)f;
}

// The stream marked `mark`: every packet's payload tells the mark.
inline bool write_rtp_pcap(const std::string& path, int count, unsigned char mark)
{
    return write_rtp_pcap_bytes(path, count, mark, [mark](int, int j) { return rtp_pcap_payload_byte(mark, j); });
}
