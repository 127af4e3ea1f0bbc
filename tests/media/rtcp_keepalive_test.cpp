// The pass-through keep-alive of the RTCP timer: a port that relays a stream
// which paused for more than 5 whole seconds sends one comfort-noise packet
// to its RTP peer and keeps relaying; a shorter pause, a port that does not
// relay, or one that never relayed sends nothing.
#include "tests/common/ports.h"
#include "tests/media/rtcp_fixture.h"

namespace rtcp_keepalive_test {

// The fixed comfort-noise payload of the send path.
const char* const comfort_noise_hex =
    "0a001b354e677f95aabdcddce8f2f8fdfefdf8f2e8dccdbdaa957f674e351b00";

class rtcp_keepalive : public rtcp_port_test {
protected:
    UDP rtp_peer;

    void SetUp() override
    {
        rtcp_port_test::SetUp();
        call_port& cp = port();
        str loopback = str((u8)127, (u8)0, (u8)0, (u8)1);
        ASSERT_TRUE(rtp_peer.open(0, loopback, true));
        ASSERT_TRUE(cp.rtp4.is_open());
        cp.media_ipv4 = true;
        cp.media_ipv6 = false;
        cp.rtp_destination = ip_adr(loopback, rtp_peer.get_port());
        cp.rtp4.set(cp.rtp_destination);
        cp.packet_ms = 20;
    }
    void TearDown() override
    {
        rtp_peer.close();
        rtcp_port_test::TearDown();
    }
    // Every RTP datagram the peer got within a short wait.
    std::vector<str> rtp_received()
    {
        std::vector<str> out;
        for (std::string d = udp_receive(rtp_peer.fd(), 200); !d.empty(); d = udp_receive(rtp_peer.fd(), 200))
            out.push_back(str(d.data(), (int)d.size()));
        return out;
    }
};

TEST_F(rtcp_keepalive, a_relayed_stream_silent_for_more_than_five_seconds_gets_comfort_noise)
{
    struct row {
        bool relaying;
        int64_t paused_ms;      // since last_relayed; -1: never relayed
        bool comfort_noise;
        const char* why;
    } rows[] = {
        {true, 6000, true, "six whole seconds"},
        {true, 30000, true, "a long pause"},
        {true, 5900, false, "five whole seconds are not more than five"},
        {true, -1, false, "nothing was ever relayed"},
        {false, 10000, false, "the port does not relay"},
    };
    for (const row& r : rows) {
        call_port& cp = port();
        cp.relaying = r.relaying;
        cp.last_relayed = r.paused_ms < 0 ? rtimestamp() : rtimestamp(rtimestamp::now().ns - r.paused_ms * 1000000);
        uint32_t packets = cp.tx_packets;
        call_port_send_rtcp_update(slot);
        EXPECT_FALSE(peer_receive().empty()) << r.why << ": the report goes out in every case";
        std::vector<str> rtp = rtp_received();
        if (!r.comfort_noise) {
            EXPECT_TRUE(rtp.empty()) << r.why;
            EXPECT_EQ(cp.tx_packets, packets) << r.why;
            EXPECT_EQ(cp.relaying, r.relaying) << r.why;
            continue;
        }
        ASSERT_EQ(rtp.size(), 1u) << r.why;
        EXPECT_EQ(rtp[0].at(1), 0x80 | 13) << r.why << ": comfort noise with the marker bit";
        EXPECT_EQ(rtp[0].substr(8, 4), cp.ssrc) << r.why;
        EXPECT_EQ(hex(rtp[0].substr(12)), comfort_noise_hex) << r.why;
        EXPECT_EQ(cp.tx_packets, packets + 1) << r.why;
        EXPECT_TRUE(cp.relaying) << r.why << ": the port still relays";
    }
}

} // namespace rtcp_keepalive_test
