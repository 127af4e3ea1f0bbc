// tests/common/pcap_voice.h -- the voice of sipp's PCMA capture file as the
// daemon tests recognize it at a phone: the RTP payloads tshark captured or
// a test's own UDP socket received, and whether a payload is a piece of that
// voice (or of its speech, not its quiet stretches).
#pragma once

#include <string>
#include <vector>

#include "tests/common/ports.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/tshark_capture.h"

// The voice sipp plays (PCMA in 30-ms packets to UDP port 2006).
inline const char* const pcap_voice_file = "/usr/share/sip-tester/g711a.pcap";

// The RTP payloads captured, one per packet.
inline std::vector<std::string> captured_payloads(const tshark_capture& capture)
{
    std::vector<std::string> out;
    for (const std::string& line : capture.rtp_fields({"rtp.payload"}))
        if (!line.empty())
            out.push_back(tshark_bytes(line));
    return out;
}

// The voice of the capture file as one stream of PCMA bytes (read once).
inline std::string pcap_voice_bytes()
{
    static const std::string all = [] {
        tshark_capture file;
        file.file = pcap_voice_file;
        file.port = 2006;
        std::string bytes;
        for (const std::string& p : captured_payloads(file))
            bytes += p;
        return bytes;
    }();
    return all;
}

// The voice said times over without a break, in 20-ms PCMA packets (its
// bytes fill whole packets, so every packet is a piece of it): for a peer that
// must still speak when a slow host reaches the moment the test listens for.
inline bool write_repeated_voice_pcap(const std::string& path, int times)
{
    const std::string voice = pcap_voice_bytes();
    if (voice.size() < 160)
        return false;
    int count = (int)(voice.size() / 160) * times;
    return write_rtp_pcap_bytes(path, count, 0, [&](int i, int j) {
        return (unsigned char)voice[((size_t)i * 160 + (size_t)j) % voice.size()];
    });
}

// A payload of the voice: its bytes stand in the voice as they are.
inline bool is_pcap_voice(const std::string& payload, const std::string& voice)
{
    return payload.size() >= 80 && voice.find(payload) != std::string::npos;
}

// How many captured packets carry pieces of the voice.
inline int count_voice_packets(const tshark_capture& capture, const std::string& voice)
{
    int n = 0;
    for (const std::string& p : captured_payloads(capture))
        if (is_pcap_voice(p, voice))
            n++;
    return n;
}

// A payload of the voice that is speech, not one of the capture's quiet
// stretches: near-constant bytes, which comfort noise or any idle stream
// would match as well.
inline bool is_speech(const std::string& payload, const std::string& voice)
{
    if (!is_pcap_voice(payload, voice))
        return false;
    bool seen[256] = {};
    int distinct = 0;
    for (unsigned char c : payload)
        if (!seen[c]) {
            seen[c] = true;
            distinct++;
        }
    return distinct >= 16;
}

// The payload of an RTP packet: after the fixed header, the CSRC list and
// any header extension; "" for a datagram that is no RTP.
inline std::string rtp_payload(const std::string& packet)
{
    if (packet.size() < 12 || ((unsigned char)packet[0] >> 6) != 2)
        return "";
    size_t at = 12 + 4 * ((unsigned char)packet[0] & 0x0f);
    if ((packet[0] & 0x10) && packet.size() >= at + 4)
        at += 4 + 4 * (((unsigned char)packet[at + 2] << 8) | (unsigned char)packet[at + 3]);
    return at <= packet.size() ? packet.substr(at) : "";
}

// How many of the datagrams waiting at the UDP socket carry speech of the
// voice (the socket is drained).
inline int speech_datagrams(int fd, const std::string& voice)
{
    int n = 0;
    for (std::string d = udp_receive(fd, 200); !d.empty(); d = udp_receive(fd, 200))
        if (is_speech(rtp_payload(d), voice))
            n++;
    return n;
}
