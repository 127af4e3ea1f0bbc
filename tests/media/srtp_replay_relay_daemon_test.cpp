// Replayed SRTP from outside: the daemon of doc/first.xml, extension 201 a
// phone over TLS 1.3 (tests/media/srtp_replay_call.py: Digest, an SDES key
// in its offer, libsrtp2) that calls 202, a baresip softphone over UDP. 201
// sends 50 genuine SRTP packets, each marked in its payload, then the same
// 50 datagrams again. tshark at 202's media port sees each of the 50 relayed
// once and at most 5 of the replays; the daemon logs the drops.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"
#include "tests/common/text.h"
#include "tests/common/tshark_capture.h"

namespace srtp_replay_relay_daemon_test {

using srtp_replay_relay = daemon_test;

TEST_F(srtp_replay_relay, genuine_packets_are_relayed_once_and_their_replays_dropped)
{
    write_settings("<log_level>9</log_level>");
    ASSERT_TRUE(start_with_first_document()) << err() << log_text();

    int media_202 = free_media_port();
    baresip_peer phone_202;
    ASSERT_TRUE(phone_202.start("202", "Change-Me-202", sip_port,
                                {"rtp_ports " + std::to_string(media_202) + "-" + std::to_string(media_202 + 3)}))
        << phone_202.output();
    ASSERT_TRUE(phone_202.wait_for("REGISTER_OK", 20)) << phone_202.output() << log_text();

    std::string folder = dir.substr(0, dir.rfind('/'));
    // baresip takes a port of its range, not always the first one.
    tshark_capture at_202;
    at_202.port = media_202;
    at_202.more_ports = {media_202 + 1, media_202 + 2, media_202 + 3};
    ASSERT_TRUE(at_202.start_filtered(folder, "at-202",
                                      "udp dst portrange " + std::to_string(media_202) + "-" +
                                          std::to_string(media_202 + 3)));
    std::string errors = folder + "/replay-call.err";
    std::string out = command_output("timeout 60 /usr/bin/python3 " + std::string(PBX_SOURCE_DIR) +
                                     "/tests/media/srtp_replay_call.py " + std::to_string(sip_tls_port) +
                                     " 201 Change-Me-201 202 2> '" + errors + "'; echo exit $?");
    at_202.stop();
    ASSERT_NE(out.find("exit 0\n"), std::string::npos) << out << slurp_file(errors) << log_text();
    ASSERT_NE(out.find("answered\n"), std::string::npos) << out;
    ASSERT_NE(out.find("resent 50\n"), std::string::npos) << out;
    EXPECT_TRUE(phone_202.wait_for("CALL_CLOSED", 20)) << phone_202.output();

    // Each marked payload as many times as it reached 202.
    std::map<int, int> copies;
    int marked = 0;
    std::vector<tshark_rtp_packet> packets = tshark_rtp_packets(at_202);
    for (const tshark_rtp_packet& p : packets)
        if (p.payload.size() == 160 && (unsigned char)p.payload[0] == 0xA5) {
            copies[(unsigned char)p.payload[1]]++;
            marked++;
        }
    EXPECT_EQ(copies.size(), 50u) << "each genuine packet relayed; " << packets.size() << " packets at 202, the first "
                                  << (packets.empty() ? std::string() : spaced_hex(packets[0].payload.substr(0, 4)))
                                  << "\n" << log_text();
    EXPECT_GE(marked, 50);
    EXPECT_LE(marked, 55) << "at most 5 replays relayed";
    EXPECT_TRUE(wait_log("replayed SRTP packets", 5)) << log_text();
}

}  // namespace srtp_replay_relay_daemon_test
