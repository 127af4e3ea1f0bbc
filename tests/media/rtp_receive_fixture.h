// tests/media/rtp_receive_fixture.h -- ports set up for the receive path
// tests: crafted RTP packets, loopback peers, and the keys the port reports
// to the application recorded.
#pragma once

#include <poll.h>

#include <string>
#include <vector>

#include "media/rtp_receive.h"
#include "tests/media/call_port_fixture.h"

namespace rtp_receive_fixture {

inline std::vector<char> reported_keys;
inline void on_dialog_dtmf(int, char key)
{
    reported_keys.push_back(key);
}

struct rtp_header {
    int payload_type = 0;
    int seq = 1;
    uint32_t ts = 160;
    uint32_t ssrc = 0x11223344u;
    bool marker = false;
};

inline str rtp_ssrc_bytes(uint32_t ssrc)
{
    return str((u8)(ssrc >> 24), (u8)(ssrc >> 16), (u8)(ssrc >> 8), (u8)ssrc);
}

inline str rtp_packet(const rtp_header& h, const str& payload)
{
    str p((u8)0x80, (u8)((h.marker ? 0x80 : 0) | h.payload_type), (u8)(h.seq >> 8), (u8)h.seq);
    p.append(rtp_ssrc_bytes(h.ts));
    p.append(rtp_ssrc_bytes(h.ssrc));
    p.append(payload);
    return p;
}

inline str loopback()
{
    return str((u8)127, (u8)0, (u8)0, (u8)1);
}

inline UDP loopback_socket()
{
    UDP u;
    u.open(0, loopback(), true);
    return u;
}

inline ip_adr address_of(UDP& u)
{
    return ip_adr(loopback(), u.get_port());
}

// The next datagram of the socket, waiting at most 5 s; empty when none came.
inline str next_datagram(UDP& u, ip_adr& out_sender)
{
    pollfd p = {u.fd(), POLLIN, 0};
    str got;
    if (poll(&p, 1, 5000) == 1)
        u.receive(got, out_sender);
    return got;
}

inline uint32_t read_u32(const str& p, int at)
{
    return (uint32_t)p.at(at) << 24 | (uint32_t)p.at(at + 1) << 16 | (uint32_t)p.at(at + 2) << 8 |
           (uint32_t)p.at(at + 3);
}

}

class rtp_receive_test : public call_port_test {
protected:
    int slot = -1;
    rtimestamp clock = rtimestamp::from_seconds(1000);
    ip_adr peer = ip_adr(rtp_receive_fixture::loopback(), 40000);

    void SetUp() override
    {
        call_port_test::SetUp();
        rtp_receive_fixture::reported_keys.clear();
        call_port_events.dialog_dtmf = rtp_receive_fixture::on_dialog_dtmf;
        slot = open_dialog("rx-call", "local-1", "remote-1");
        ASSERT_GE(slot, 0);
        call_port& cp = port();
        // What an answered offer gives: PCMU 0, PCMA 8, GSM 3 and telephone-event 101.
        cp.codec_map.add(0, codec_ulaw);
        cp.codec_map.add(8, codec_alaw);
        cp.codec_map.add(3, codec_gsm);
        cp.codec_map.add(101, codec_dtmf);
    }
    void TearDown() override
    {
        call_port_events.dialog_dtmf = nullptr;
        call_port_test::TearDown();
    }
    call_port& port() { return call_ports[slot]; }
    // Hands the packet to the port as the RTP loop does, ms after the last one.
    void receive(const str& datagram, int ms = 20)
    {
        clock += rtimestamp::from_ms(ms);
        call_port::receive_rtp(port(), datagram, peer, clock, 0);
    }
    void receive(const rtp_receive_fixture::rtp_header& h, const str& payload, int ms = 20)
    {
        receive(rtp_receive_fixture::rtp_packet(h, payload), ms);
    }
    // A second port bridged from this one: this port's media goes to it.
    int bridge_to(const char* call_id)
    {
        int other = open_dialog(call_id, "local-2", "remote-2");
        call_port& cp = port();
        cp.rtp_destinations.insert(other);
        call_port::open_channel(call_ports[other], slot, channel_destination);
        return other;
    }
    static std::string keys() { return std::string(rtp_receive_fixture::reported_keys.begin(), rtp_receive_fixture::reported_keys.end()); }
};
