// tests/common/pcap_voice.h -- the voice of sipp's PCMA capture file as the
// daemon tests recognize it at a phone: the RTP payloads tshark captured,
// and whether a payload is a piece of that voice.
#pragma once

#include <string>
#include <vector>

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

// The voice of the capture file as one stream of PCMA bytes.
inline std::string pcap_voice_bytes()
{
    tshark_capture file;
    file.file = pcap_voice_file;
    file.port = 2006;
    std::string all;
    for (const std::string& p : captured_payloads(file))
        all += p;
    return all;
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
