// From outside, the callback of a calling card to an outside number: 41
// calls card 600 (`callback` "true"), names extension 202, gives its PIN,
// chooses another number (2) and keys 0401234567 and "#". The schedule
// starts the callback ten seconds later on a run of the 15-s job (the
// number in global form, +49401234567): the call leaves through trunk
// "prov", whose provider answers 503. With trunk 1's
// `failover` "only_5xx" the same number goes to the next dial-plan entry,
// trunk "second", whose provider answers; at the end of the "space20" offer
// the call is handed to the card's dialogue, which asks for the number to
// dial. Without a failover rule the 503 ends the call: "Caller: Called party
// rejected" and nothing reaches the second provider.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/rtp_pcap.h"
#include "tests/starcodes/caller_trunk_fixture.h"

namespace callback_trunk_daemon_test {

class callback_trunk_daemon : public caller_trunk_daemon {
protected:
    std::string failover() const override { return "only_5xx"; }
    void prepare_directory() override
    {
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 202, 1, "extensions", "202", {{"mb_pin", "1234"}});
        write_account_rows(dir, 600, 1, "callingcards", "600", {{"callback", "true"}, {"autodial", "nanpa"}});
    }

    std::string request_line(int port) const
    {
        return "INVITE sip:49401234567@127.0.0.1:" + std::to_string(port) + ";user=phone SIP/2.0";
    }

    // 41 asks the card for a callback on 0401234567; the card refuses the
    // call with 486 once the callback is entered.
    void ask_for_callback()
    {
        std::string keys = folder() + "/keys.pcap";
        ASSERT_TRUE(write_rtp_keys_pcap(keys, "20212342" "0401234567#", 400, 200));
        pid_t caller = start_peer("tests/trunkcalls/scenarios/uac_keys_in_early_media.xml", free_tcp_udp_port(),
                                  "caller", sip_port, {"-key", "to", "600", "-key", "pcap", keys});
        ASSERT_GT(caller, 0);
        EXPECT_EQ(sipp_exit_code(caller, 60), 0) << sipp_messages(peer_folder("caller")) << log_text();
        EXPECT_NE(first_received("caller", "SIP/2.0 486 "), "") << sipp_messages(peer_folder("caller"));
    }
};

TEST_F(callback_trunk_daemon, a_503_of_the_first_trunk_fails_over_to_the_next)
{
    pid_t first = start_peer(write_refusing_provider_scenario(folder(), "refusing", "503", "Service Unavailable"),
                             trunk_port, "prov", 0, {"-timeout", "90s"});
    pid_t second = start_peer("tests/starcodes/scenarios/uas_provider_answers_until_bye.xml", second_port, "second",
                              0, {"-timeout", "90s"});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ask_for_callback();
    ASSERT_TRUE(wait_log("Callback call for 202@localhost to +49401234567", 60)) << log_text();
    EXPECT_EQ(sipp_exit_code(first, 20), 0) << sipp_messages(peer_folder("prov")) << log_text();
    EXPECT_EQ(sip_first_line(first_received("prov", "INVITE ")), request_line(trunk_port))
        << sipp_messages(peer_folder("prov"));
    // The second provider answered: the offer's end hands the call over.
    ASSERT_TRUE(wait_log("ex_enter_number.wav", 30)) << sipp_messages(peer_folder("second")) << log_text();
    EXPECT_EQ(sip_first_line(first_received("second", "INVITE ")), request_line(second_port))
        << sipp_messages(peer_folder("second"));
    EXPECT_NE(played_with("space20"), "") << log_text();
    EXPECT_EQ(count_in_log("Caller: Called party rejected"), 0) << log_text();
}

class callback_no_failover_daemon : public callback_trunk_daemon {
protected:
    std::string failover() const override { return ""; }
};

TEST_F(callback_no_failover_daemon, a_503_without_failover_ends_the_callback)
{
    pid_t first = start_peer(write_refusing_provider_scenario(folder(), "refusing", "503", "Service Unavailable"),
                             trunk_port, "prov", 0, {"-timeout", "90s"});
    pid_t second = start_peer("tests/starcodes/scenarios/uas_provider_answers_until_bye.xml", second_port, "second",
                              0, {"-timeout", "90s"});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ask_for_callback();
    ASSERT_TRUE(wait_log("Callback call for 202@localhost to +49401234567", 60)) << log_text();
    EXPECT_EQ(sipp_exit_code(first, 20), 0) << sipp_messages(peer_folder("prov")) << log_text();
    EXPECT_TRUE(wait_log("Caller: Called party rejected", 20)) << log_text();
    EXPECT_EQ(count_received("second", "INVITE "), 0) << sipp_messages(peer_folder("second"));
    EXPECT_EQ(count_in_log("ex_enter_number.wav"), 0) << log_text();
}

}  // namespace callback_trunk_daemon_test
