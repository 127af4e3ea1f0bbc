// tests/common/capture_file.h -- the UDP datagrams of a capture file, read in
// the test's own process: pcapng as dumpcap writes it, or classic pcap (sipp's
// audio files), over Ethernet (lo), Linux cooked, BSD loopback or raw IP,
// IPv4 or IPv6. A file still being written is read up to its last whole
// packet. Starting tshark to read a file costs about two CPU seconds (it loads
// every dissector first); the tests read their captures dozens of times.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/daemon_runner.h"

// One frame of a capture, when it was taken (nanoseconds since the epoch) and,
// for a UDP datagram, its ports and payload.
struct captured_datagram {
    int64_t time_ns = 0;
    bool udp = false;
    int source_port = 0;
    int destination_port = 0;
    std::string payload;
};

namespace capture_file_detail {

inline uint32_t get16(const unsigned char* p, bool big)
{
    return big ? (uint32_t)(p[0] << 8 | p[1]) : (uint32_t)(p[1] << 8 | p[0]);
}

inline uint32_t get32(const unsigned char* p, bool big)
{
    return big ? (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]
               : (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

// The UDP datagram in an IP packet; false for anything else (also a fragment
// after the first).
inline bool udp_of_ip(const unsigned char* p, size_t n, captured_datagram& out)
{
    size_t at = 0;
    if (n < 1)
        return false;
    int version = p[0] >> 4;
    if (version == 4) {
        if (n < 20)
            return false;
        size_t header = (size_t)(p[0] & 0x0f) * 4;
        if (p[9] != 17 || header < 20 || (get16(p + 6, true) & 0x1fff) != 0)
            return false;
        size_t total = get16(p + 2, true);
        if (total >= header && total < n)
            n = total;
        at = header;
    } else if (version == 6) {
        if (n < 40)
            return false;
        int next = p[6];
        at = 40;
        // Hop-by-hop, routing and destination options come before UDP.
        while ((next == 0 || next == 43 || next == 60) && at + 8 <= n) {
            next = p[at];
            at += 8 + (size_t)p[at + 1] * 8;
        }
        if (next != 17)
            return false;
    } else {
        return false;
    }
    if (at + 8 > n)
        return false;
    out.udp = true;
    out.source_port = (int)get16(p + at, true);
    out.destination_port = (int)get16(p + at + 2, true);
    size_t length = get16(p + at + 4, true);
    size_t available = n - at - 8;
    if (length >= 8 && length - 8 < available)
        available = length - 8;
    out.payload.assign((const char*)p + at + 8, available);
    return true;
}

// The UDP datagram of one captured frame of the link type.
inline bool udp_of_frame(uint32_t link_type, const unsigned char* p, size_t n, captured_datagram& out)
{
    switch (link_type) {
    case 1: {   // Ethernet, perhaps with VLAN tags
        size_t at = 12;
        while (at + 2 <= n && (get16(p + at, true) == 0x8100 || get16(p + at, true) == 0x88a8))
            at += 4;
        if (at + 2 > n)
            return false;
        uint32_t type = get16(p + at, true);
        if (type != 0x0800 && type != 0x86dd)
            return false;
        return udp_of_ip(p + at + 2, n - at - 2, out);
    }
    case 113:   // Linux cooked
        return n >= 16 && udp_of_ip(p + 16, n - 16, out);
    case 276:   // Linux cooked, version 2
        return n >= 20 && udp_of_ip(p + 20, n - 20, out);
    case 0:     // BSD loopback: the address family in the host's order
    case 108:
        return n >= 4 && udp_of_ip(p + 4, n - 4, out);
    case 12:
    case 14:
    case 101:   // raw IP
    case 228:
    case 229:
        return udp_of_ip(p, n, out);
    default:
        return false;
    }
}

// Nanoseconds of a timestamp counted in units of the interface's resolution
// (option if_tsresol: 10^-v, or 2^-v with the high bit set).
inline int64_t to_ns(uint64_t units, int resolution)
{
    if (resolution & 0x80) {
        int shift = resolution & 0x7f;
        return (int64_t)((__int128)units * 1000000000 >> shift);
    }
    int64_t scale = 1;
    for (int i = resolution; i < 9; i++)
        scale *= 10;
    for (int i = 9; i < resolution; i++)
        units /= 10;
    return (int64_t)units * scale;
}

// Appends the frames of a pcapng file.
inline void read_pcapng(const std::string& bytes, std::vector<captured_datagram>& out)
{
    const unsigned char* data = (const unsigned char*)bytes.data();
    size_t size = bytes.size();
    bool big = false;
    struct interface_info {
        uint32_t link_type;
        int resolution;
    };
    std::vector<interface_info> interfaces;
    for (size_t at = 0; at + 12 <= size;) {
        uint32_t type = get32(data + at, big);
        if (type == 0x0a0d0d0a) {   // section header: its byte order, fresh interfaces
                big = get32(data + at + 8, true) == 0x1a2b3c4d;
            interfaces.clear();
        }
        uint32_t length = get32(data + at + 4, big);
        if (length < 12 || length % 4 != 0 || at + length > size)
            break;
        const unsigned char* body = data + at + 8;
        size_t body_length = length - 12;
        if (type == 1 && body_length >= 8) {   // interface description
            interface_info info{get16(body, big), 6};
            for (size_t o = 8; o + 4 <= body_length;) {
                uint32_t code = get16(body + o, big), option_length = get16(body + o + 2, big);
                if (code == 0)
                    break;
                if (code == 9 && option_length >= 1 && o + 5 <= body_length)
                    info.resolution = body[o + 4];
                o += 4 + (option_length + 3) / 4 * 4;
            }
            interfaces.push_back(info);
        } else if (type == 6 && body_length >= 20) {   // enhanced packet
            uint32_t id = get32(body, big);
            uint64_t units = (uint64_t)get32(body + 4, big) << 32 | get32(body + 8, big);
            size_t captured = get32(body + 12, big);
            if (id < interfaces.size() && 20 + captured <= body_length) {
                captured_datagram d;
                d.time_ns = to_ns(units, interfaces[id].resolution);
                udp_of_frame(interfaces[id].link_type, body + 20, captured, d);
                out.push_back(d);
            }
        } else if (type == 3 && body_length >= 4 && !interfaces.empty()) {   // simple packet
            size_t captured = get32(body, big);
            if (captured > body_length - 4)
                captured = body_length - 4;
            captured_datagram d;
            udp_of_frame(interfaces[0].link_type, body + 4, captured, d);
            out.push_back(d);
        }
        at += length;
    }
}

// Appends the frames of a classic pcap file.
inline void read_pcap(const std::string& bytes, std::vector<captured_datagram>& out)
{
    const unsigned char* data = (const unsigned char*)bytes.data();
    size_t size = bytes.size();
    if (size < 24)
        return;
    uint32_t magic_le = get32(data, false), magic_be = get32(data, true);
    bool big = magic_be == 0xa1b2c3d4 || magic_be == 0xa1b23c4d;
    if (!big && magic_le != 0xa1b2c3d4 && magic_le != 0xa1b23c4d)
        return;
    bool nanoseconds = (big ? magic_be : magic_le) == 0xa1b23c4d;
    uint32_t link_type = get32(data + 20, big) & 0x0fffffff;
    for (size_t at = 24; at + 16 <= size;) {
        int64_t seconds = get32(data + at, big), fraction = get32(data + at + 4, big);
        size_t captured = get32(data + at + 8, big);
        if (at + 16 + captured > size)
            break;
        captured_datagram d;
        d.time_ns = seconds * 1000000000 + fraction * (nanoseconds ? 1 : 1000);
        udp_of_frame(link_type, data + at + 16, captured, d);
        out.push_back(d);
        at += 16 + captured;
    }
}

}  // namespace capture_file_detail

// The frames of the capture file in the order they were taken (those that
// are no UDP datagram with udp false); empty when the file cannot be read or
// is of another kind.
inline std::vector<captured_datagram> read_captured_frames(const std::string& path)
{
    using namespace capture_file_detail;
    std::vector<captured_datagram> out;
    std::string bytes = slurp_file(path);
    if (bytes.size() >= 4 && get32((const unsigned char*)bytes.data(), false) == 0x0a0d0d0a)
        read_pcapng(bytes, out);
    else
        read_pcap(bytes, out);
    return out;
}
