// From outside, extension 41 calls calling card 600 (`callback` "false",
// `autodial` "nanpa") and answers the card's questions with RFC 4733 keys:
// "42" names the extension whose PIN (`mb_pin` 1234) is asked, then three
// wrong PINs: the wrong-PIN prompt plays, one line names the account and the
// caller, and the daemon hangs up; nothing is dialled.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace calling_card_daemon_test {

class calling_card_daemon : public extension_call_daemon_test {
protected:
    void prepare_directory() override
    {
        copy_audio();
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42", {{"mb_pin", "1234"}});
        write_account_rows(dir, 600, 1, "callingcards", "600", {{"callback", "false"}, {"autodial", "nanpa"}});
    }

    int plays_of(const std::string& start) const
    {
        int n = 0;
        for (const std::string& list : played())
            if (list.rfind(start, 0) == 0)
                n++;
        return n;
    }
};

TEST_F(calling_card_daemon, three_wrong_pins_end_the_call)
{
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "42000011112222", 400, 200));
    sipp = sipp_start("tests/ivr/scenarios/uac_keys_until_bye.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "600", "-key", "pcap", keys, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << "the daemon hangs up\n" << failure_text() << log_text();
    EXPECT_GE(plays_of("audio_en/ex_enter_extension_number.wav"), 1) << log_text();
    EXPECT_GE(plays_of("audio_en/ex_enter_access_code.wav"), 1) << log_text();
    EXPECT_EQ(plays_of("audio_en/ex_wrong_pin_try_again.wav"), 3) << log_text();
    EXPECT_EQ(count_in_log("Extcall: 3 wrong PINs for account 42 from 41, hanging up"), 1) << log_text();
    EXPECT_EQ(count_in_log("ex_enter_number.wav"), 0) << "no number was asked\n" << log_text();
}

}  // namespace calling_card_daemon_test

namespace calling_card_daemon_test {

// A callback card (`callback` "true") leaves the call unanswered: its
// prompts go out with 183; after 42's PIN the offer names the caller's
// number, key 1 ends the call with 486 "Busy Here" and enters the callback
// for 42 ten seconds later on 41's number, on behalf of the card: 41's
// registered phone rings, answers, presses a key, and the card's dialogue
// asks for the number to dial.
class callback_card_daemon : public calling_card_daemon {
protected:
    void prepare_directory() override
    {
        calling_card_daemon::prepare_directory();
        write_account_rows(dir, 600, 1, "callingcards", "600", {{"callback", "true"}, {"autodial", "nanpa"}});
    }
};

TEST_F(callback_card_daemon, key_one_asks_for_a_call_back_on_the_callers_number)
{
    // 41's phone, registered, takes the callback and presses a key.
    int phone_port = free_tcp_udp_port();
    std::string register_folder = folder() + "/register";
    mkdir(register_folder.c_str(), 0700);
    pid_t registering = sipp_start("tests/calls/scenarios/uac_register_binding.xml", phone_port, register_folder,
                                   sip_port, {"-key", "user", "41", "-key", "phone_port", std::to_string(phone_port)});
    ASSERT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
    std::string phone_folder = folder() + "/phone";
    mkdir(phone_folder.c_str(), 0700);
    std::string phone_keys = folder() + "/phone_keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(phone_keys, "5", 1000, 200));
    pid_t phone = sipp_start("tests/trunkcalls/scenarios/uas_callback_phone.xml", phone_port, phone_folder, 0,
                             {"-key", "pcap", phone_keys, "-mi", "127.0.0.1", "-mp",
                              std::to_string(free_media_port()), "-timeout", "80s"});
    ASSERT_GT(phone, 0);

    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "4212341", 400, 200));
    sipp = sipp_start("tests/trunkcalls/scenarios/uac_keys_in_early_media.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "600", "-key", "pcap", keys, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text() << log_text();
    std::string refusal;
    for (const std::string& m : received())
        if (m.rfind("SIP/2.0 4", 0) == 0)
            refusal = m.substr(0, m.find_first_of("\r\n"));
    EXPECT_EQ(refusal, "SIP/2.0 486 Busy Here") << log_text();
    EXPECT_GE(plays_of("audio_en/mb_use_caller_id.wav"), 1) << log_text();
    // The schedule starts the callback ten seconds later, on a run of the
    // 15-s job; the answered call's key hands it to the card's dialogue.
    ASSERT_TRUE(wait_log("Callback call for 42@localhost to 41", 40)) << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt") << sipp_messages(phone_folder)
                                            << log_text();
    EXPECT_GE(plays_of("space20"), 1) << log_text();
    EXPECT_GE(plays_of("audio_en/ex_enter_number.wav"), 1) << log_text();
}

}  // namespace calling_card_daemon_test
