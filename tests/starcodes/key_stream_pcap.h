// tests/starcodes/key_stream_pcap.h -- RTP captures for sipp to play: keys
// as RFC 4733 events (payload type 101, one every 400 ms from 400 ms), then
// a tone or given A-law bytes.
#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "tests/common/rtp_pcap.h"

namespace key_stream_pcap {

// The keys, then from media_ms on each 20-ms frame's 160 bytes from media
// (frame index counted from the start of the stream) on the payload type,
// silence (the byte given) before; the stream ends at end_ms.
inline bool write_keys_then_media_pcap(const std::string& path, const std::string& keys, int payload_type,
                                       char silence, int media_ms, int end_ms,
                                       const std::function<std::string(int)>& media)
{
    using namespace rtp_pcap_detail;
    std::string out = pcap_file_header();
    int seq = 0;
    size_t next = 0;
    for (int frame = 0; frame < end_ms / 20;) {
        uint32_t us = (uint32_t)frame * 20000;
        if (next < keys.size() && frame == (int)(next + 1) * 20) {
            char k = keys[next++];
            int event = k == '*' ? 10 : k == '#' ? 11 : k - '0';
            for (int i = 0; i < 8; i++) {
                bool end = i >= 5;
                std::string payload;
                payload += (char)event;
                payload += (char)((end ? 0x80 : 0) | 10);
                put16(payload, 160 * (end ? 5 : i + 1));
                put_rtp_packet(out, (uint32_t)(frame + (end ? 5 : i)) * 20000 + (end ? (i - 5) * 1000 : 0), seq,
                               i == 0, 101, seq, (uint32_t)frame * 160, 0x746f6e65u, payload);
                seq++;
            }
            frame += 6;
            continue;
        }
        std::string payload = frame * 20 >= media_ms ? media(frame) : std::string(160, silence);
        put_rtp_packet(out, us, seq, false, payload_type, seq, (uint32_t)frame * 160, 0x746f6e65u, payload);
        seq++;
        frame++;
    }
    return write_file(path, out);
}

// G.711 mu-law of one linear sample.
inline unsigned char mulaw_byte(int sample)
{
    const int bias = 0x84;
    int sign = sample < 0 ? 0x80 : 0;
    if (sample < 0)
        sample = -sample;
    if (sample > 32635)
        sample = 32635;
    sample += bias;
    int exponent = 7;
    for (int mask = 0x4000; (sample & mask) == 0 && exponent > 0; mask >>= 1)
        exponent--;
    int mantissa = (sample >> (exponent + 3)) & 0x0f;
    return (unsigned char)~(sign | (exponent << 4) | mantissa);
}

// PCMU: the keys over silence, then a 700 Hz tone from tone_ms until end_ms.
inline bool write_keys_then_tone_pcap(const std::string& path, const std::string& keys, int tone_ms, int end_ms)
{
    return write_keys_then_media_pcap(path, keys, 0, '\xff', tone_ms, end_ms, [](int frame) {
        std::string payload(160, '\0');
        for (int j = 0; j < 160; j++)
            payload[j] = (char)mulaw_byte((int)(8000 * std::sin(2 * M_PI * 700 * (frame * 160 + j) / 8000.0)));
        return payload;
    });
}

}  // namespace key_stream_pcap
