// tests/rooms/conference_pcap.h -- what a conference caller sends, as a
// capture file for sipp's play_pcap_audio: a PCMA tone made by sox, with
// keys as RFC 4733 events (payload type 101) at given times in place of the
// tone's packets.
#pragma once

#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "tests/common/rtp_pcap.h"

// One key pressed at a time after the start of the stream.
struct timed_key {
    int at_ms;
    char key;
};

// seconds of the sine at hz (sox, amplitude 0.3 of full scale) in 20-ms
// PCMA packets, each key in keys sent as 100 ms of event packets and three
// end packets from its time on. False when sox or the file failed.
inline bool write_tone_keys_pcap(const std::string& path, int hz, int seconds, const std::vector<timed_key>& keys)
{
    using namespace rtp_pcap_detail;
    std::string alaw = command_output("sox -n -r 8000 -c 1 -t al - synth " + std::to_string(seconds) + " sine " +
                                      std::to_string(hz) + " vol 0.3 2>/dev/null");
    const int frames = seconds * 50;
    if ((int)alaw.size() < frames * 160)
        return false;
    std::string out = pcap_file_header();
    const uint32_t ssrc = 0x746f6e00u + (uint32_t)hz;
    int seq = 0;
    size_t next = 0;
    for (int frame = 0; frame < frames;) {
        uint32_t us = (uint32_t)frame * 20000;
        if (next >= keys.size() || frame < keys[next].at_ms / 20) {
            put_rtp_packet(out, us, seq, false, 8, seq, (uint32_t)frame * 160, ssrc, alaw.substr(frame * 160, 160));
            seq++;
            frame++;
            continue;
        }
        char k = keys[next++].key;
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
                           101, seq, start, ssrc, payload);
            seq++;
        }
        frame += 6;
    }
    return write_file(path, out);
}
