// From outside, a caller known only by caller ID must give the PIN: 202's
// cell phone 0170123 (sipp, no extension of its own) calls the auto
// attendant 50 through the domain's gateway, which recognises the number and offers 202's menu; key 2
// goes to 202's mailbox, where the leg counts as 202's own, and although
// the domain's mb_enter_pin is "false" the mailbox asks for the PIN
// ("$a/ex_enter_access_code.wav") instead of opening to the owner.
#include <gtest/gtest.h>

#include <string>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace mailbox_pin_daemon_test {

class mailbox_pin : public extension_call_daemon_test {
protected:
    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost", {{"mb_enter_pin", "false"}, {"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
        write_account_rows(dir, 202, 1, "extensions", "202",
                           {{"mb_pin", "1234"}, {"name_use", "true"}, {"cell_dis", "0170123"}});
        write_account_rows(dir, 50, 1, "attendants", "50", {});
        // The cell phone's calls come in through this gateway (the caller's
        // address).
        write_row_file(dir, "trunks", 1,
                       {{"name", "prov"}, {"type", "gateway"}, {"domain", "1"},
                        {"reg_registrar", "127.0.0.1:" + std::to_string(sipp_port)}});
        copy_audio();
    }
};

TEST_F(mailbox_pin, a_caller_known_by_caller_id_is_asked_the_pin)
{
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "2", 1500, 4000));
    sipp = sipp_start("tests/rooms/scenarios/uac_cell_keys_at_attendant.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "0170123", "-key", "to", "50", "-key", "pcap", keys, "-d", "6000", "-mi",
                       "127.0.0.1", "-mp", std::to_string(free_media_port())});
    sipp_result();
    EXPECT_TRUE(wait_log("Received call from cell phone 0170123, extension 202@localhost", 10)) << log_text();
    EXPECT_TRUE(wait_log("Play audio_en/ex_enter_access_code.wav", 10)) << failure_text() << log_text();
    EXPECT_EQ(count_in_log("audio_en/mb_main_menu.wav"), 0) << "not opened without the PIN";
    EXPECT_EQ(count_in_log("audio_en/mb_you_have.wav"), 0) << "not opened without the PIN";
}

}  // namespace mailbox_pin_daemon_test
