// A bridged port whose partner is silent, seen by tshark on the running
// daemon (media_port_daemon): two ports connected, nothing sent to the
// first; the second sends one packet in 51 steps of 20 ms, each with its
// timestamp advanced by the 51 packets of time it covers, and its sequence
// by one.
#include "tests/common/port_daemon_client.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/tshark_capture.h"

namespace rtp_send_silence_e2e_test {

class rtp_send_silence_e2e : public port_daemon_test {};

TEST_F(rtp_send_silence_e2e, a_silent_partner_leaves_one_packet_in_51_with_timestamps_advancing)
{
    start_with("");
    ASSERT_FALSE(HasFatalFailure());
    int a_slot = -1, a_rtp = 0, b_slot = -1, b_rtp = 0;
    alloc("silent-a", a_slot, a_rtp);
    alloc("silent-b", b_slot, b_rtp);
    ASSERT_FALSE(HasFatalFailure());
    scratch_directory folder{"rtp-send-silence"};
    // The peers' ports only receive; nothing is ever sent to the ports.
    int a_peer = free_tcp_udp_port(), b_peer = free_tcp_udp_port();
    std::string a = std::to_string(a_slot), b = std::to_string(b_slot);
    // Refused once under load (2026-12-18, cause not found): the ports and
    // the daemon's log say more the next time.
    ASSERT_EQ(ask("media " + a + " pcmu/8000 0 101 20 " + std::to_string(a_peer)), "media " + a)
        << "slot " << a << ", peer port " << a_peer << "\n" << err();
    ASSERT_EQ(ask("media " + b + " pcmu/8000 0 101 20 " + std::to_string(b_peer)), "media " + b)
        << "slot " << b << ", peer port " << b_peer << "\n" << err();
    tshark_capture capture;
    ASSERT_TRUE(capture.start(folder.path, "b", b_peer)) << slurp_file(capture.log);
    ASSERT_EQ(ask("connect " + a + " " + b), "connected " + a + " " + b);
    // Three packets of B at one a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(3500));
    capture.stop();

    std::vector<std::vector<std::string>> seen;
    for (const std::string& line : capture.rtp_fields({"rtp.p_type", "rtp.seq", "rtp.timestamp"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() == 3 && !f[0].empty())
            seen.push_back(f);
    }
    ASSERT_GE(seen.size(), 3u) << slurp_file(capture.log);
    // The first packets may still be from before the bridge; the last three
    // are the silent partner's.
    for (size_t i = seen.size() - 2; i < seen.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i][0], "0");
        EXPECT_EQ(std::stol(seen[i][1]), (std::stol(seen[i - 1][1]) + 1) % 65536);
        EXPECT_EQ((std::stoul(seen[i][2]) - std::stoul(seen[i - 1][2])) & 0xFFFFFFFFul, 51u * 160u);
    }
}

}  // namespace rtp_send_silence_e2e_test
