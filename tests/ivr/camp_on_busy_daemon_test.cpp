// From outside, camp-on on a busy extension (camp_on_busy_daemon.h: 42
// talks with 43 for fifteen seconds). 41 calls 42 meanwhile: 42 is busy, so
// 41 hears the busy offer ("aa_busy_callback"), presses 1 (RFC 4733) and
// hears that the callback is active ("bi_active"); the daemon hangs up.
// When 43 hangs up, 42 is free: the callback calls 41's phone (From 42),
// which presses 1, and 42's phone rings again and answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camp_on_busy_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace camp_on_busy_daemon_test {

class camp_on_busy : public camp_on_busy_daemon {};

TEST_F(camp_on_busy, the_busy_extension_calls_back_when_its_call_ends)
{
    int requester_port = free_tcp_udp_port();
    register_binding("41", requester_port);
    // 42's phone answers 43's call.
    ASSERT_TRUE(make_42_busy()) << sipp_messages(peer_folder("phone")) << log_text();

    // 41's phone waits for the callback.
    std::string requester_folder = peer_folder("requester");
    std::string requester_keys = folder() + "/requester_keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(requester_keys, "1", 1000, 200));
    pid_t requester = sipp_start("tests/ivr/scenarios/uas_camp_requester.xml", requester_port, requester_folder, 0,
                                 {"-key", "pcap", requester_keys, "-mi", "127.0.0.1", "-mp",
                                  std::to_string(free_media_port()), "-timeout", "80s"});
    ASSERT_GT(requester, 0);

    // 41 calls busy 42 and takes the offer with key 1.
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "1", 1000, 200));
    sipp = sipp_start("tests/ivr/scenarios/uac_keys_until_bye.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "42", "-key", "pcap", keys, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << "the daemon hangs up\n" << failure_text();
    EXPECT_GE(plays_of("audio_en/aa_busy_callback.wav"), 1) << log_text();
    EXPECT_GE(plays_of("audio_en/bi_active.wav"), 1) << log_text();
    EXPECT_EQ(sipp_messages(requester_folder).find("INVITE sip:"), std::string::npos)
        << "no callback while 42 talks\n" << sipp_messages(requester_folder);

    // 43 hangs up; 42's phone is free and rings again once 41 takes the
    // callback and presses 1.
    EXPECT_EQ(sipp_exit_code(other, 40), 0) << slurp_file(peer_folder("other") + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << sipp_messages(peer_folder("phone"));
    std::string callee_folder = peer_folder("callee");
    pid_t callee = sipp_start("tests/calls/scenarios/uas_answering_callee.xml", phone_port, callee_folder, 0);
    ASSERT_GT(callee, 0);
    EXPECT_EQ(sipp_exit_code(requester, 60), 0) << slurp_file(requester_folder + "/sipp.txt")
                                                << sipp_messages(requester_folder) << log_text();
    EXPECT_EQ(sipp_exit_code(callee, 30), 0) << sipp_messages(callee_folder) << log_text();
}

}  // namespace camp_on_busy_daemon_test
