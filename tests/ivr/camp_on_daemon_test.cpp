// From outside, camp-on with the daemon's own defaults (camp-on on): 41 and
// 42 have registered bindings; 41 calls 42, whose phone rings until the
// no-answer timer (2 s) offers 41 a callback; 41 presses 1 (RFC 4733) and
// hears that the callback is active, then the daemon hangs up. 42's phone
// then switches do-not-disturb off (a key MESSAGE from its registered
// port): 42 is free, so the callback call of 42 to 41 starts unless 41 is in
// do-not-disturb, when the request stays and nothing starts. 41's phone
// takes the call (From 42), hears the offer naming 42, presses 1: 42's phone
// rings again, answers, and the two talk until 41 hangs up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace camp_on_daemon_test {

class camp_on_daemon : public extension_call_daemon_test, public ::testing::WithParamInterface<bool> {
protected:
    int phone_port = 0;

    bool requester_in_dnd() const { return GetParam(); }

    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost", {{"code_dnde", "*78"}, {"code_dndd", "*79"}});
        write_account_rows(dir, 41, 1, "extensions", "41",
                           {{"first_name", "Bob"}, {"dnd", requester_in_dnd() ? "true" : "false"}});
        write_account_rows(dir, 42, 1, "extensions", "42",
                           {{"first_name", "Anna"}, {"cfn_timeout", "2"}, {"mb_enable", "false"}});
    }

    // A binding of the user at the port, registered from that port (so that
    // a request from the port names the registration).
    void register_binding(const std::string& user, int port)
    {
        std::string register_folder = folder() + "/register" + user;
        mkdir(register_folder.c_str(), 0700);
        pid_t registering = sipp_start("tests/calls/scenarios/uac_register_binding.xml", port, register_folder,
                                       sip_port, {"-key", "user", user, "-key", "phone_port", std::to_string(port)});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
    }

    // 42's phone sends the do-not-disturb-off code from its port.
    void press_dnd_off()
    {
        std::string press_folder = folder() + "/press";
        mkdir(press_folder.c_str(), 0700);
        pid_t p = sipp_start("tests/registrar/scenarios/press_key.xml", phone_port, press_folder, sip_port,
                             {"-key", "user", "42", "-key", "user_domain", "localhost", "-key", "key", "*79", "-key",
                              "key_domain", "localhost"});
        EXPECT_EQ(sipp_exit_code(p, 30), 0) << slurp_file(press_folder + "/sipp.txt") << log_text();
    }

    bool was_played(const std::string& start) const
    {
        for (const std::string& list : played())
            if (list.rfind(start, 0) == 0)
                return true;
        return false;
    }
};

TEST_P(camp_on_daemon, the_unanswered_extension_calls_back_when_it_is_free)
{
    int requester_port = free_tcp_udp_port();
    register_binding("41", requester_port);
    phone_port = free_tcp_udp_port();
    register_binding("42", phone_port);
    std::string phone_folder = folder() + "/phone";
    mkdir(phone_folder.c_str(), 0700);
    pid_t phone = sipp_start("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_port, phone_folder, 0);
    ASSERT_GT(phone, 0);

    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "1", 1000, 200));
    sipp = sipp_start("tests/ivr/scenarios/uac_keys_until_bye.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "42", "-key", "pcap", keys, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text() << log_text();
    EXPECT_EQ(count_in_log("Attendant: Timeout (noanswer)"), 1) << log_text();
    EXPECT_TRUE(was_played("audio_en/aa_no_answer.wav")) << log_text();
    EXPECT_TRUE(was_played("audio_en/bi_active.wav")) << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 20), 0) << sipp_messages(phone_folder);

    // 41's phone takes the callback: From 42, the offer, key 1, talk, BYE.
    std::string requester_folder = folder() + "/requester";
    mkdir(requester_folder.c_str(), 0700);
    std::string requester_keys = folder() + "/requester_keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(requester_keys, "1", 1000, 200));
    pid_t requester = sipp_start("tests/ivr/scenarios/uas_camp_requester.xml", requester_port, requester_folder, 0,
                                 {"-key", "pcap", requester_keys, "-mi", "127.0.0.1", "-mp",
                                  std::to_string(free_media_port())});
    ASSERT_GT(requester, 0);

    press_dnd_off();
    if (requester_in_dnd()) {
        EXPECT_EQ(sipp_exit_code(requester, 4), -1) << "41 is not called\n" << slurp_file(requester_folder + "/sipp.txt") << sipp_messages(requester_folder);
        stop(requester);
        EXPECT_EQ(count_in_log("Play audio_en/aa_now_available.wav"), 0) << log_text();
        return;
    }
    // Key 1 rings 42's phone again, which answers and talks until 41 hangs up.
    std::string callee_folder = folder() + "/callee";
    mkdir(callee_folder.c_str(), 0700);
    pid_t callee = sipp_start("tests/calls/scenarios/uas_answering_callee.xml", phone_port, callee_folder, 0);
    ASSERT_GT(callee, 0);
    EXPECT_EQ(sipp_exit_code(requester, 40), 0) << slurp_file(requester_folder + "/sipp.txt") << sipp_messages(requester_folder) << log_text();
    EXPECT_EQ(sipp_exit_code(callee, 30), 0) << sipp_messages(callee_folder) << log_text();
    bool offered = false;
    for (const std::string& list : played()) {
        size_t name = list.find("aa_extension.wav");
        size_t four = list.find("4.wav", name);
        size_t two = list.find("2.wav", four);
        size_t available = list.find("aa_now_available.wav", two);
        offered = offered || (name != std::string::npos && four != std::string::npos &&
                              two != std::string::npos && available != std::string::npos);
    }
    EXPECT_TRUE(offered) << log_text();
}

INSTANTIATE_TEST_SUITE_P(requester, camp_on_daemon, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "in_do_not_disturb" : "free");
                         });

}  // namespace camp_on_daemon_test
