// ConnectCalls on the running daemon with a recorded stream: sipp plays
// g711a.pcap (PCMA in 30-ms packets) into one leg of each of two bridges.
// Where the other leg also takes 30-ms packets, tshark at that leg's peer
// sees the capture's payloads unchanged, in order, under the leg's own SSRC
// with its sequence and timestamp running on without a jump. Where it takes
// 20-ms packets the bridge says once that it falls back to transcoding, and
// the peer gets the stream in 20-ms packets.
#include "tests/common/tshark_capture.h"
#include "tests/corebus/media_commands_daemon_fixture.h"

namespace media_commands_passthrough_daemon_test {

const char* const capture_file = "/usr/share/sip-tester/g711a.pcap";
const char* const pcma_callee = "tests/corebus/scenarios/pcma_uas.xml";
// The capture's own SSRC, which must not leave the bridge.
const unsigned long capture_ssrc = 0xdee0ee8ful;


// What reached the two legs' peers: datagrams in all, and PCMA ones in 20-ms
// packets.
struct drained {
    int datagrams[2] = {0, 0};
    int pcma_20_ms[2] = {0, 0};
};

// Reads both sockets until the first has had at least least datagrams and
// neither had any for half a second, or the seconds passed.
drained drain_until_quiet(UDP& first, UDP& second, int least, int seconds)
{
    drained out;
    UDP* sockets[2] = {&first, &second};
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        pollfd p[2] = {{first.fd(), POLLIN, 0}, {second.fd(), POLLIN, 0}};
        if (poll(p, 2, 500) <= 0) {
            if (out.datagrams[0] >= least)
                break;
            continue;
        }
        for (int k = 0; k < 2; k++) {
            if (!(p[k].revents & POLLIN))
                continue;
            str datagram;
            ip_adr from;
            sockets[k]->receive(datagram, from);
            out.datagrams[k]++;
            if (datagram.length() == 12 + 160 && (datagram.at(1) & 0x7F) == 8)
                out.pcma_20_ms[k]++;
        }
    }
    return out;
}

class media_commands_passthrough : public media_commands_daemon_test {};

TEST_F(media_commands_passthrough, a_capture_in_30_ms_packets_passes_through_unchanged_or_falls_back_for_20_ms)
{
    media_callee& a30 = add_pcap_callee(capture_file, "a30");
    media_callee& a20 = add_pcap_callee(capture_file, "a20");
    media_callee& b30 = add_callee(pcma_callee, "b30", {"-key", "ptime", "30"});
    media_callee& b20 = add_callee(pcma_callee, "b20", {"-key", "ptime", "20"});
    tshark_capture at_b30;
    ASSERT_TRUE(at_b30.start(top(), "b30", b30.media.get_port())) << slurp_file(at_b30.log);

    std::string slot_b30 = call("pt-b30", b30);
    ASSERT_FALSE(slot_b30.empty()) << log_text() << b30.messages();
    std::string slot_b20 = call("pt-b20", b20);
    ASSERT_FALSE(slot_b20.empty()) << log_text() << b20.messages();
    // The capture starts 1.5 s after each of these answers.
    std::string slot_a30 = call("pt-a30", a30);
    ASSERT_FALSE(slot_a30.empty()) << log_text() << a30.messages();
    bus.send_command("<sns:ConnectCalls>" + leg(slot_a30) + leg(slot_b30) + "</sns:ConnectCalls>");
    std::string slot_a20 = call("pt-a20", a20);
    ASSERT_FALSE(slot_a20.empty()) << log_text() << a20.messages();
    bus.send_command("<sns:ConnectCalls>" + leg(slot_a20) + leg(slot_b20) + "</sns:ConnectCalls>");
    ASSERT_TRUE(wait_log("pt-a30: RTP pass-through mode", 10)) << log_text();

    // The capture's 7 s: 236 packets.
    drained seen = drain_until_quiet(b30.media, b20.media, 200, 20);
    EXPECT_GE(seen.datagrams[0], 200) << log_text();
    at_b30.stop();

    tshark_capture played;
    played.file = capture_file;
    played.port = 2006;
    std::vector<std::string> sent;
    for (const tshark_rtp_packet& p : tshark_rtp_packets(played))
        sent.push_back(p.payload);
    ASSERT_EQ(sent.size(), 236u);

    std::vector<tshark_rtp_packet> got = tshark_rtp_packets(at_b30);
    ASSERT_GE(got.size(), 200u) << slurp_file(at_b30.log) << log_text();
    // The leg may send packets of its own before the bridge; the relayed
    // run is the first packet from which on every payload is the capture's,
    // in the capture's order, to the end.
    size_t own = 0, first = 0;
    for (; own < got.size(); own++) {
        for (first = 0; first < sent.size(); first++) {
            size_t i = 0;
            while (own + i < got.size() && first + i < sent.size() && got[own + i].payload == sent[first + i])
                i++;
            if (own + i == got.size())
                break;
        }
        if (first < sent.size())
            break;
    }
    EXPECT_GE(got.size() - own, 200u) << own << " packets before the relayed run";
    for (size_t i = 0; i < got.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].payload_type, 8);
        EXPECT_EQ(got[i].ssrc, got[0].ssrc);
        if (i == 0)
            continue;
        EXPECT_EQ(got[i].seq, (got[i - 1].seq + 1) % 65536);
        EXPECT_EQ((got[i].ts - got[i - 1].ts) & 0xFFFFFFFFul, 240u);
    }
    EXPECT_NE(got[0].ssrc, capture_ssrc);

    EXPECT_EQ(count_in_log("Different packet size (20 and 30), callid pt-a20, falling back to transcoding"), 1)
        << log_text();
    EXPECT_EQ(count_in_log("Different packet size"), 1);
    // Most of the capture's 7 s, less what went before the bridge.
    EXPECT_GE(seen.pcma_20_ms[1], 250);
}

}
