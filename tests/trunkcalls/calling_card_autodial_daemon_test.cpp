// From outside, extension 41 calls calling card 600 (`autodial` "nanpa") and
// identifies as 201 with 201's PIN (RFC 4733 keys), then types ten digits
// without "#": the card dials them at once (no wait for more digits), and
// trunk "prov"'s provider gets the INVITE, answers and hangs up; the daemon
// then hangs up on 41.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outbound_call_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace calling_card_autodial_daemon_test {

class calling_card_autodial : public outbound_call_daemon_fixture {
protected:
    // 41's keys scenario speaks PCMU, the provider PCMA.
    std::string extra_settings() const override
    {
        std::string settings = outbound_call_daemon_fixture::extra_settings();
        const std::string pcma = "<codec_preference>8</codec_preference>";
        settings.replace(settings.find(pcma), pcma.size(), "<codec_preference>8 0</codec_preference>");
        return settings;
    }

    void prepare_directory() override
    {
        outbound_call_daemon_fixture::prepare_directory();
        copy_audio();
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 201, 1, "extensions", "201", {{"mb_pin", "1234"}}, {{"credit", "0.50"}});
        write_account_rows(dir, 600, 1, "callingcards", "600", {{"callback", "false"}, {"autodial", "nanpa"}});
    }
};

TEST_F(calling_card_autodial, ten_digits_are_dialled_at_once_as_the_identified_extension)
{
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_answers_hangs_up.xml", trunk_port, "prov");
    ASSERT_GT(provider, 0);
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "20112340401234567", 400, 200));
    sipp = sipp_start("tests/ivr/scenarios/uac_keys_until_bye.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "600", "-key", "pcap", keys, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text() << log_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << slurp_file(provider_folder("prov") + "/sipp.txt") << log_text();
    std::string invite;
    for (const std::string& m : sipp_received_messages(sipp_messages(provider_folder("prov"))))
        if (m.rfind("INVITE ", 0) == 0)
            invite = m;
    ASSERT_NE(invite, "") << log_text();
    // The domain's global form without the plus (the trunk's `glob`).
    EXPECT_EQ(invite.rfind("INVITE sip:49401234567@", 0), 0u) << invite;
    EXPECT_EQ(count_in_log("send-input"), 0) << "no wait for more digits\n" << log_text();
}

}  // namespace calling_card_autodial_daemon_test
