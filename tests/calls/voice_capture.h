// tests/calls/voice_capture.h -- whether a phone heard another's voice: the
// phones play one PCMA capture of sipp's, tshark on lo records what reaches
// a phone's media port, and a captured payload counts as voice when its
// bytes stand in the capture's voice as they are.
#pragma once

#include <string>
#include <vector>

#include "tests/common/tshark_capture.h"

// The voice the phones play (PCMA in 30-ms packets to UDP port 2006).
inline const char* const voice_pcap = "/usr/share/sip-tester/g711a.pcap";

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
inline std::string voice_bytes()
{
    tshark_capture file;
    file.file = voice_pcap;
    file.port = 2006;
    std::string all;
    for (const std::string& p : captured_payloads(file))
        all += p;
    return all;
}

// A payload of the voice: its bytes stand in the voice as they are, and it
// is speech, not one of the capture's quiet stretches (near-constant bytes
// that comfort noise or any idle stream would match as well).
inline bool is_voice(const std::string& payload, const std::string& voice)
{
    if (payload.size() < 80 || voice.find(payload) == std::string::npos)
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

// How many captured packets carry the voice.
inline int voice_packets(const tshark_capture& capture, const std::string& voice)
{
    int n = 0;
    for (const std::string& p : captured_payloads(capture))
        if (is_voice(p, voice))
            n++;
    return n;
}
