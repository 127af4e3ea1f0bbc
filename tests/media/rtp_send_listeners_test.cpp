// What a port's listeners get of it: both directions of every block (what
// it sends mixed with what it received) as linear frames in the channel the
// listener keeps for it, while the peer gets only what the port sends; a
// held trunk leg still passes on what it receives.
#include "tests/media/rtp_send_fixture.h"

namespace rtp_send_listeners_test {

using rtp_send_fixture::constant_samples;
using rtp_send_fixture::sent_packet;

class rtp_send_listeners : public rtp_send_test {
protected:
    int listener = -1;

    void SetUp() override
    {
        rtp_send_test::SetUp();
        listener = open_dialog("tx-listener", "local-4", "remote-4");
        ASSERT_GE(listener, 0);
        call_port& cp = port();
        cp.codec_map.add(96, codec_linear);
        cp.chosen_codec = codec_linear;
        cp.packet_ms = 10;
        cp.listeners.insert(listener);
        call_port::open_channel(call_ports[listener], slot, channel_listener);
    }
    // The frames queued for the listener: codec and payload.
    std::vector<std::pair<uint32_t, str>> heard()
    {
        std::vector<std::pair<uint32_t, str>> out;
        int i = call_port::find_channel(call_ports[listener], slot, channel_listener);
        if (i < 0)
            return out;
        const media_channel& c = call_ports[listener].channels[i];
        for (int at = c.head; at != c.tail; at = media_channel::ring_next(at))
            out.push_back({c.codec[at], c.payload[at]});
        return out;
    }
};

TEST_F(rtp_send_listeners, a_listener_hears_both_directions_and_the_peer_only_the_sent_one)
{
    connect_source();
    queue(codec_linear, constant_samples(1000, 80));
    call_port::queue_listen_block(port(), constant_samples(234, 80));
    queue(codec_linear, constant_samples(-500, 80));
    steps(2);
    std::vector<sent_packet> got = take(2);
    ASSERT_EQ(got.size(), 2u);
    // With a listener the frame is mixed, not forwarded: still the same samples.
    EXPECT_EQ(got[0].payload, constant_samples(1000, 80));
    EXPECT_EQ(got[1].payload, constant_samples(-500, 80));
    std::vector<std::pair<uint32_t, str>> frames = heard();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].first, (uint32_t)codec_linear);
    EXPECT_EQ(frames[0].second, constant_samples(1234, 80));
    EXPECT_EQ(frames[1].second, constant_samples(-500, 80));
}

TEST_F(rtp_send_listeners, a_held_trunk_leg_passes_on_what_it_receives)
{
    call_port& cp = port();
    cp.on_hold = true;
    cp.packet_ms = 20;
    call_port::queue_listen_block(cp, constant_samples(77, 80));
    steps(1);
    EXPECT_TRUE(heard().empty()) << "a held leg that is not a trunk leg passes on nothing";
    cp.trunk_name = str("carrier");
    call_port::queue_listen_block(cp, constant_samples(88, 80));
    steps(1);
    std::vector<std::pair<uint32_t, str>> frames = heard();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].second, constant_samples(77, 80));
    EXPECT_EQ(frames[1].second, constant_samples(88, 80));
    EXPECT_EQ(cp.tx_packets, 0u);
}

}  // namespace rtp_send_listeners_test
