// From outside, the cell-phone calls of a new voicemail: 202 (no phone
// registered, so its mailbox takes the call) has `cell_mwi` "true" and two
// cell numbers (`cell_dis`, one `cells` row each) outside the PBX. 201 (sipp) leaves a message; the
// daemon then places one call to each cell number, both through trunk
// "prov" to its sipp provider, which answers both: each hears the mailbox
// offer and, with no key within `cellphone_timeout` (4 s here), gets the
// BYE with the no-answer line. Key 1 there asks for the mailbox PIN. With
// `cell_mwi` "false" the provider sees no call.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

#include "tests/common/rtp_pcap.h"
#include "tests/starcodes/caller_trunk_fixture.h"

namespace cell_phone_mwi_daemon_test {

class cell_phone_mwi_daemon : public caller_trunk_daemon {
protected:
    virtual const char* cell_mwi() const { return "true"; }
    std::string extra_settings() const override { return "<cellphone_timeout>4</cellphone_timeout>"; }
    void prepare_directory() override
    {
        // The start builds the `cells` rows from `cell_dis`.
        write_account_rows(dir, 202, 1, "extensions", "202",
                           {{"cell_mwi", cell_mwi()}, {"cell_dis", "0401111111 0402222222"}});
    }

    // 201 calls 202 and leaves ten seconds of voice, then hangs up.
    void leave_message()
    {
        std::string voice = folder() + "/voice.pcap";
        ASSERT_TRUE(write_rtp_pcap(voice, 500, 0x55));
        pid_t caller = start_peer("tests/starcodes/scenarios/uac_code_then_bye.xml", free_tcp_udp_port(), "caller",
                                  sip_port,
                                  {"-key", "from", "201", "-key", "to", "202", "-key", "pcap", voice, "-d", "12000"});
        ASSERT_GT(caller, 0);
        EXPECT_EQ(sipp_exit_code(caller, 60), 0) << sipp_messages(peer_folder("caller")) << log_text();
        struct stat row;
        ASSERT_EQ(stat((dir + "/messages/1.xml").c_str(), &row), 0) << "the message was left\n" << log_text();
    }

    std::string request_line(const std::string& number) const
    {
        return "INVITE sip:49" + number.substr(1) + "@127.0.0.1:" + std::to_string(trunk_port) +
               ";user=phone SIP/2.0";
    }
};

TEST_F(cell_phone_mwi_daemon, a_new_message_calls_each_cell_number_through_the_trunk)
{
    pid_t provider = start_peer("tests/starcodes/scenarios/uas_provider_answers_until_bye.xml", trunk_port, "prov", 0,
                                {"-m", "2", "-timeout", "90s"});
    ASSERT_GT(provider, 0);
    leave_message();
    // Both calls answered, each ended by the daemon after its key time.
    EXPECT_EQ(sipp_exit_code(provider, 60), 0) << sipp_messages(peer_folder("prov")) << log_text();
    std::set<std::string> lines;
    for (const std::string& m : sipp_received_messages(sipp_messages(peer_folder("prov"))))
        if (m.rfind("INVITE ", 0) == 0)
            lines.insert(sip_first_line(m));
    EXPECT_EQ(lines, (std::set<std::string>{request_line("0401111111"), request_line("0402222222")}))
        << sipp_messages(peer_folder("prov"));
    EXPECT_EQ(count_received("prov", "INVITE "), 2) << sipp_messages(peer_folder("prov"));
    EXPECT_EQ(count_received("prov", "BYE "), 2) << sipp_messages(peer_folder("prov"));
    int offers = 0;
    for (const std::string& list : played())
        if (list.find("mb_your_mailbox.wav") != std::string::npos)
            offers++;
    EXPECT_GE(offers, 2) << log_text();
    // The log folds a line repeated at once into "Last message repeated":
    // the line is there at least once.
    EXPECT_TRUE(wait_log("Caller: No answer from called party, hanging up", 20)) << log_text();
    // The key time is `cellphone_timeout` (4 s), not the default 20 s.
    std::string trace = sipp_messages(peer_folder("prov"));
    double answered = sipp_first_time(trace, true, "ACK ");
    double ended = sipp_first_time(trace, true, "BYE ");
    ASSERT_GT(answered, 0) << trace;
    EXPECT_GE(ended - answered, 3.5) << trace;
    EXPECT_LE(ended - answered, 15) << trace;
}

// Key 1 at the cell phone opens 202's mailbox as its owner only after the
// PIN: the mailbox asks for it even with `mb_enter_pin` "false", as whoever
// answers a cell phone is not known to be the owner.
class cell_phone_mwi_key_daemon : public cell_phone_mwi_daemon {
protected:
    void prepare_directory() override
    {
        write_account_rows(dir, 202, 1, "extensions", "202",
                           {{"cell_mwi", "true"}, {"cell_dis", "0401111111"}, {"mb_pin", "1234"},
                            {"mb_enter_pin", "false"}});
    }
};

TEST_F(cell_phone_mwi_key_daemon, key_one_asks_for_the_mailbox_pin)
{
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "1", 1000, 1000));
    pid_t provider = start_peer("tests/starcodes/scenarios/uas_phone_answers_keys_hangs_up.xml", trunk_port, "prov",
                                0, {"-key", "pcap", keys, "-timeout", "90s"});
    ASSERT_GT(provider, 0);
    leave_message();
    EXPECT_EQ(sipp_exit_code(provider, 60), 0) << sipp_messages(peer_folder("prov")) << log_text();
    EXPECT_EQ(sip_first_line(first_received("prov", "INVITE ")), request_line("0401111111"))
        << sipp_messages(peer_folder("prov"));
    std::string offer = played_with("mb_your_mailbox.wav");
    EXPECT_NE(offer, "") << log_text();
    EXPECT_TRUE(wait_log("ex_enter_access_code.wav", 20)) << log_text();
    EXPECT_EQ(count_in_log("Caller: No answer from called party, hanging up"), 0) << log_text();
}

class cell_phone_mwi_off_daemon : public cell_phone_mwi_daemon {
protected:
    const char* cell_mwi() const override { return "false"; }
};

TEST_F(cell_phone_mwi_off_daemon, without_the_option_no_cell_is_called)
{
    pid_t provider = start_peer("tests/starcodes/scenarios/uas_provider_answers_until_bye.xml", trunk_port, "prov", 0,
                                {"-m", "2", "-timeout", "90s"});
    ASSERT_GT(provider, 0);
    leave_message();
    // The calls would start as the caller's hang-up is handled, before the
    // 200 to its BYE: ten seconds more give them ample time to arrive.
    EXPECT_EQ(sipp_exit_code(provider, 10), -1) << "the provider still waits\n" << sipp_messages(peer_folder("prov"));
    EXPECT_EQ(count_received("prov", "INVITE "), 0) << sipp_messages(peer_folder("prov"));
}

}  // namespace cell_phone_mwi_daemon_test
