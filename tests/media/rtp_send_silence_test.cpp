// A port whose only source stops sending holds back 50 silent packets and
// sends the 51st, keeping its timestamp running over the ones held back;
// on hold it sends one comfort-noise packet every 100 steps, the timestamp
// running one packet a step, and the next voice packet carries the marker.
#include "tests/media/rtp_send_fixture.h"

namespace rtp_send_silence_test {

using rtp_send_fixture::sent_packet;

class rtp_send_silence : public rtp_send_test {};

TEST_F(rtp_send_silence, a_silent_source_sends_one_packet_in_51_with_timestamps_running)
{
    connect_source();
    call_port& cp = port();
    uint32_t ts0 = cp.tx_ts;
    steps(102);
    EXPECT_EQ(cp.tx_packets, 2u);
    EXPECT_EQ(cp.mix_seq, 204);
    std::vector<sent_packet> got = take(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].ts, ts0 + 50u * 160u);
    EXPECT_EQ(got[1].ts - got[0].ts, 51u * 160u);
    EXPECT_EQ(got[1].seq, (got[0].seq + 1) & 0xFFFF);
    // Encoded silence: mu-law of 0.
    EXPECT_EQ(got[0].payload, str((unsigned char)0xFF, 160));
    EXPECT_EQ(cp.tx_ts, ts0 + 102u * 160u);
    EXPECT_FALSE(more_waiting());

    // The source speaks again: its frame goes out in the next packet.
    str voice((unsigned char)0x55, 80);
    queue(codec_ulaw, voice);
    queue(codec_ulaw, voice);
    steps(1);
    got = take(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, voice + voice);
    EXPECT_EQ(cp.mix_repeat, 0);
}

TEST_F(rtp_send_silence, on_hold_one_comfort_noise_packet_every_100_steps)
{
    static const u8 noise[32] = {0x0a, 0x00, 0x1b, 0x35, 0x4e, 0x67, 0x7f, 0x95, 0xaa, 0xbd, 0xcd,
                                 0xdc, 0xe8, 0xf2, 0xf8, 0xfd, 0xfe, 0xfd, 0xf8, 0xf2, 0xe8, 0xdc,
                                 0xcd, 0xbd, 0xaa, 0x95, 0x7f, 0x67, 0x4e, 0x35, 0x1b, 0x00};
    call_port& cp = port();
    steps(1);   // a voice packet first: the comfort noise must set the marker again
    std::vector<sent_packet> got = take(1);
    ASSERT_EQ(got.size(), 1u);
    uint32_t ts0 = cp.tx_ts;
    uint32_t seq0 = cp.tx_seq;
    cp.on_hold = true;
    steps(200);
    EXPECT_EQ(cp.tx_packets, 3u);
    EXPECT_EQ(cp.tx_ts, ts0 + 200u * 160u);
    got = take(2);
    ASSERT_EQ(got.size(), 2u);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].payload_type, 13);
        EXPECT_TRUE(got[i].marker);
        EXPECT_EQ(got[i].payload, str(noise, 32));
        EXPECT_EQ(got[i].seq, (int)((seq0 + (uint32_t)i) & 0xFFFF));
        EXPECT_EQ(got[i].ts, ts0 + (99u + 100u * (uint32_t)i) * 160u);
    }
    EXPECT_FALSE(more_waiting());

    cp.on_hold = false;
    steps(2);
    got = take(2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].marker);
    EXPECT_FALSE(got[1].marker);
    EXPECT_EQ(got[0].ts, ts0 + 200u * 160u);
}

TEST_F(rtp_send_silence, nothing_goes_out_without_destination_codec_or_payload_type)
{
    call_port& cp = port();
    cp.rtp_destination = ip_adr();
    steps(3);
    cp.rtp_destination = rtp_receive_fixture::address_of(far_peer);
    cp.chosen_codec = -1;
    steps(3);
    cp.chosen_codec = codec_gsm;    // no payload type mapped for it
    steps(3);
    EXPECT_EQ(cp.tx_packets, 0u);
    EXPECT_FALSE(more_waiting());
}

}  // namespace rtp_send_silence_test
