// From outside, camp-on on a busy extension (the domain's `camp_enabled`
// "true"): 41, 42 and 43 have registered bindings, 42 takes no second call
// (`cw` "false"); 43 calls 42, whose phone answers, and the two talk for
// fifteen seconds. 41 calls 42 meanwhile: 42 is busy, so 41 hears the busy offer ("aa_busy_callback"), presses 1 (RFC
// 4733) and hears that the callback is active ("bi_active"); the daemon
// hangs up. When 43 hangs up, 42 is free: the callback calls 41's phone
// (From 42), which presses 1, and 42's phone rings again and answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace camp_on_busy_daemon_test {

class camp_on_busy : public extension_call_daemon_test {
protected:
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "true"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"first_name", "Bob"}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"first_name", "Anna"}, {"mb_enable", "false"}, {"cw", "false"}});
        write_account_rows(dir, 43, 1, "extensions", "43");
    }

    void register_binding(const std::string& user, int port)
    {
        std::string register_folder = folder() + "/register" + user;
        mkdir(register_folder.c_str(), 0700);
        pid_t registering = sipp_start("tests/calls/scenarios/uac_register_binding.xml", port, register_folder,
                                       sip_port, {"-key", "user", user, "-key", "phone_port", std::to_string(port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
    }

    int plays_of(const std::string& prompt) const
    {
        int n = 0;
        for (const std::string& list : played())
            if (list.find(prompt) != std::string::npos)
                n++;
        return n;
    }

    std::string peer_folder(const std::string& name) const
    {
        std::string f = folder() + "/" + name;
        mkdir(f.c_str(), 0700);
        return f;
    }
};

TEST_F(camp_on_busy, the_busy_extension_calls_back_when_its_call_ends)
{
    int requester_port = free_tcp_udp_port();
    register_binding("41", requester_port);
    int phone_port = free_tcp_udp_port();
    register_binding("42", phone_port);

    // 42's phone answers 43's call.
    std::string phone_folder = peer_folder("phone");
    pid_t phone = sipp_start("tests/calls/scenarios/uas_answering_callee_patient.xml", phone_port, phone_folder, 0);
    ASSERT_GT(phone, 0);
    std::string other_folder = peer_folder("other");
    pid_t other = sipp_start("tests/ivr/scenarios/uac_43_talks_to_42.xml", free_tcp_udp_port(), other_folder,
                             sip_port, {"-mp", std::to_string(free_media_port())});
    ASSERT_GT(other, 0);
    bool talking = false;
    for (int i = 0; i < 100 && !talking; i++) {
        talking = sipp_messages(phone_folder).find("ACK sip:") != std::string::npos;
        if (!talking)
            usleep(100000);
    }
    ASSERT_TRUE(talking) << sipp_messages(phone_folder) << log_text();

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
    EXPECT_EQ(sipp_exit_code(other, 40), 0) << slurp_file(other_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << sipp_messages(phone_folder);
    std::string callee_folder = peer_folder("callee");
    pid_t callee = sipp_start("tests/calls/scenarios/uas_answering_callee.xml", phone_port, callee_folder, 0);
    ASSERT_GT(callee, 0);
    EXPECT_EQ(sipp_exit_code(requester, 60), 0) << slurp_file(requester_folder + "/sipp.txt")
                                                << sipp_messages(requester_folder) << log_text();
    EXPECT_EQ(sipp_exit_code(callee, 30), 0) << sipp_messages(callee_folder) << log_text();
}

}  // namespace camp_on_busy_daemon_test
