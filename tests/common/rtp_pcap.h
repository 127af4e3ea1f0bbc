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

namespace rtp_pcap_detail {

inline std::string pcap_file_header()
{
    std::string out;
    put32_le(out, 0xa1b2c3d4);
    out += std::string("\x02\x00\x04\x00", 4);
    put32_le(out, 0);
    put32_le(out, 0);
    put32_le(out, 65535);
    put32_le(out, 1);
    return out;
}

// One RTP packet (12-byte header, then the payload) from 127.0.0.1:2000 to
// 127.0.0.1:2006, captured us microseconds into the file.
inline void put_rtp_packet(std::string& out, uint32_t us, int ip_id, bool marker, int payload_type, int seq,
                           uint32_t timestamp, uint32_t ssrc, const std::string& payload)
{
    const int udp_length = 8 + 12 + (int)payload.size();
    const int ip_length = 20 + udp_length;
    put32_le(out, 1000 + us / 1000000);
    put32_le(out, us % 1000000);
    put32_le(out, 14 + ip_length);
    put32_le(out, 14 + ip_length);
    out += std::string(12, '\0');   // MAC addresses
    put16(out, 0x0800);
    out += (char)0x45;
    out += (char)0;
    put16(out, ip_length);
    put16(out, ip_id);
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
    out += (char)((marker ? 0x80 : 0) | payload_type);
    put16(out, seq);
    put32(out, timestamp);
    put32(out, ssrc);
    out += payload;
}

inline bool write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    return (bool)f;
}

}  // namespace rtp_pcap_detail

// Writes count packets (payload type 8, 160 bytes each, 20 ms apart) from
// 127.0.0.1:2000 to 127.0.0.1:2006 as a classic Ethernet pcap, byte j of
// packet i being byte(i, j) and the SSRC 0x12345678 + mark. False when the
// file could not be written.
inline bool write_rtp_pcap_bytes(const std::string& path, int count, unsigned char mark,
                                 const std::function<unsigned char(int, int)>& byte)
{
    using namespace rtp_pcap_detail;
    std::string out = pcap_file_header();
    for (int i = 0; i < count; i++) {
        std::string payload(160, '\0');
        for (int j = 0; j < 160; j++)
            payload[j] = (char)byte(i, j);
        put_rtp_packet(out, (uint32_t)i * 20000, i, false, 8, i, (uint32_t)i * 160, 0x12345678u + mark, payload);
    }
    return write_file(path, out);
}

// A stream of PCMU silence (payload type 0) in which each key of keys
// ("0".."9", "*", "#") is sent as RFC 4733 events on payload type 101: 100 ms
// of event packets and three end packets, starting gap_ms after the start
// of the previous key (the first at lead_ms + gap_ms); the stream ends
// tail_ms after the last key. False when the file could not be written.
inline bool write_rtp_keys_pcap(const std::string& path, const std::string& keys, int gap_ms, int tail_ms,
                                int lead_ms = 0)
{
    using namespace rtp_pcap_detail;
    std::string out = pcap_file_header();
    const int frames = (lead_ms + gap_ms * ((int)keys.size()) + tail_ms) / 20;
    int seq = 0;
    size_t next = 0;
    for (int frame = 0; frame < frames;) {
        uint32_t us = (uint32_t)frame * 20000;
        bool key_starts = next < keys.size() && frame == (lead_ms + (int)(next + 1) * gap_ms) / 20;
        if (!key_starts) {
            put_rtp_packet(out, us, seq, false, 0, seq, (uint32_t)frame * 160, 0x6b657973u, std::string(160, '\xff'));
            seq++;
            frame++;
            continue;
        }
        char k = keys[next++];
        int event = k == '*' ? 10 : k == '#' ? 11 : k - '0';
        uint32_t start = (uint32_t)frame * 160;
        for (int i = 0; i < 8; i++) {
            bool end = i >= 5;
            int duration = 160 * (end ? 5 : i + 1);
            std::string payload;
            payload += (char)event;
            payload += (char)((end ? 0x80 : 0) | 10);
            put16(payload, duration);
            put_rtp_packet(out, (uint32_t)(frame + (end ? 5 : i)) * 20000 + (end ? (i - 5) * 1000 : 0), seq, i == 0,
                           101, seq, start, 0x6b657973u, payload);
            seq++;
        }
        frame += 6;
    }
    return write_file(path, out);
}

// The stream marked `mark`: every packet's payload tells the mark.
inline bool write_rtp_pcap(const std::string& path, int count, unsigned char mark)
{
    return write_rtp_pcap_bytes(path, count, mark, [mark](int, int j) { return rtp_pcap_payload_byte(mark, j); });
}
