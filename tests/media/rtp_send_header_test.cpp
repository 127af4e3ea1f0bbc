// The header of the packets a port sends: its SSRC, the sequence number up
// by one and the timestamp up by one packet each time, the marker bit on the
// first packet and again after comfort noise, and SRTP that our own
// unprotect opens again.
#include "tests/media/rtp_send_fixture.h"

namespace rtp_send_header_test {

using rtp_send_fixture::sent_packet;

class rtp_send_header : public rtp_send_test {};

TEST_F(rtp_send_header, sequence_timestamp_and_marker_follow_the_port)
{
    call_port& cp = port();
    uint32_t seq0 = cp.tx_seq, ts0 = cp.tx_ts;
    steps(3);
    call_port::send_comfort_noise(cp);
    steps(2);
    std::vector<sent_packet> got = take(6);
    ASSERT_EQ(got.size(), 6u);
    const bool markers[] = {true, false, false, true, true, false};
    const int types[] = {0, 0, 0, 13, 0, 0};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].seq, (int)((seq0 + (uint32_t)i) & 0xFFFF));
        EXPECT_EQ(got[i].ts, ts0 + 160u * (uint32_t)i);
        EXPECT_EQ(got[i].marker, markers[i]);
        EXPECT_EQ(got[i].payload_type, types[i]);
        EXPECT_EQ(got[i].ssrc, cp.ssrc);
    }
    EXPECT_EQ(got[0].payload.length(), 160);
    EXPECT_EQ(cp.tx_packets, 6u);
    EXPECT_EQ(cp.tx_octets, 5u * 160u + 32u);
}

TEST_F(rtp_send_header, a_keyed_port_sends_srtp_that_unprotects_to_its_packet)
{
    call_port& cp = port();
    str key;
    for (int i = 0; i < 30; i++)
        key.append((char)(i * 7 + 1));
    cp.tx_key = key;
    cp.srtp[1].reset();
    cp.srtp[1].init(key.left(16), key.substr(16, 14), cp.ssrc);
    connect_source();
    str frame = rtp_send_fixture::constant_samples(0, 0);
    for (int i = 0; i < 80; i++)
        frame.append((char)(0x10 + i));
    queue(codec_ulaw, frame);
    queue(codec_ulaw, frame);
    uint32_t seq0 = cp.tx_seq;
    steps(1);

    ip_adr sender;
    str datagram = rtp_receive_fixture::next_datagram(far_peer, sender);
    ASSERT_EQ(datagram.length(), 12 + 160 + 4);
    EXPECT_NE(datagram.substr(12, 160), frame + frame);
    EXPECT_EQ(cp.tx_octets, 164u);

    srtp_context rx;
    rx.set_key(key.left(16), key.substr(16, 14));
    uint32_t ext_seq = 0;
    ASSERT_EQ(srtp_unprotect_rtp(rx, datagram, ext_seq), srtp_ok);
    EXPECT_EQ(ext_seq, seq0);
    sent_packet p = rtp_send_fixture::parse_sent(datagram);
    EXPECT_EQ(p.payload, frame + frame);
    EXPECT_TRUE(p.marker);
}

}  // namespace rtp_send_header_test
