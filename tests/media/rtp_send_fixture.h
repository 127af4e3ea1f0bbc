// tests/media/rtp_send_fixture.h -- a port set up to send: PCMU, PCMA and
// telephone-event mapped, 20-ms packets to a loopback peer that reads what
// it sends, and a second port as the source of its one channel. The media
// clock is stopped before and after every test.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "media/media_clock.h"
#include "media/rtp_send.h"
#include "tests/media/rtp_receive_fixture.h"

namespace rtp_send_fixture {

// One received RTP packet, header taken apart.
struct sent_packet {
    bool marker = false;
    int payload_type = -1;
    int seq = 0;
    uint32_t ts = 0;
    str ssrc;
    str payload;
};

inline sent_packet parse_sent(const str& datagram)
{
    sent_packet p;
    if (datagram.length() < 12)
        return p;
    p.marker = (datagram.at(1) & 0x80) != 0;
    p.payload_type = datagram.at(1) & 0x7F;
    p.seq = datagram.at(2) << 8 | datagram.at(3);
    p.ts = rtp_receive_fixture::read_u32(datagram, 4);
    p.ssrc = datagram.substr(8, 4);
    p.payload = datagram.substr(12);
    return p;
}

// Linear samples of a constant value, n of them.
inline str constant_samples(int value, int n)
{
    str s;
    for (int i = 0; i < n; i++)
        s.append(str((u8)(value & 0xFF), (u8)((value >> 8) & 0xFF)));
    return s;
}

}

class rtp_send_test : public call_port_test {
protected:
    int slot = -1;
    int source = -1;
    UDP far_peer;           // where the port sends
    rtimestamp clock = rtimestamp::from_seconds(2000);

    void SetUp() override
    {
        call_port_test::SetUp();
        stop_clock();
        slot = open_dialog("tx-call", "local-1", "remote-1");
        ASSERT_GE(slot, 0);
        source = open_dialog("tx-source", "local-2", "remote-2");
        ASSERT_GE(source, 0);
        call_port& cp = port();
        cp.codec_map.add(0, codec_ulaw);
        cp.codec_map.add(8, codec_alaw);
        cp.codec_map.add(101, codec_dtmf);
        cp.chosen_codec = codec_ulaw;
        cp.packet_ms = 20;
        cp.tx_key.clear();
        cp.media_ipv6 = false;
        far_peer = rtp_receive_fixture::loopback_socket();
        cp.rtp4.set(rtp_receive_fixture::address_of(far_peer));
        cp.rtp_destination = rtp_receive_fixture::address_of(far_peer);
    }
    void TearDown() override
    {
        stop_clock();
        call_port_test::TearDown();
    }
    static void stop_clock()
    {
        media_clock_timer.cancel();
        media_clock_time = rtimestamp();
    }
    call_port& port() { return call_ports[slot]; }
    // The source's channel on this port.
    void connect_source() { call_port::open_channel(port(), source, channel_destination); }
    void queue(int codec, const str& payload)
    {
        call_port::append_frame(port(), source, channel_destination, (uint32_t)codec, payload);
    }
    // n packet intervals of the port, as its clock runs them.
    void steps(int n)
    {
        for (int i = 0; i < n; i++)
            call_port::send_step(port());
    }
    // The next n datagrams the peer gets, waiting at most 5 s for each.
    std::vector<rtp_send_fixture::sent_packet> take(int n)
    {
        std::vector<rtp_send_fixture::sent_packet> out;
        for (int i = 0; i < n; i++) {
            ip_adr sender;
            str got = rtp_receive_fixture::next_datagram(far_peer, sender);
            if (got.empty())
                break;
            out.push_back(rtp_send_fixture::parse_sent(got));
        }
        return out;
    }
    // True when a datagram waits at the peer (after a short grace).
    bool more_waiting()
    {
        pollfd p = {far_peer.fd(), POLLIN, 0};
        return poll(&p, 1, 50) == 1;
    }
};
