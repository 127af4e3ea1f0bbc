// From outside, a call from 41 to ACD queue 500 whose only agent 201 rings
// without answering (`timeout` 4, `redirect` 203, agents "2*" may log in
// and out): four seconds after the stage rang 201, 201 gets the CANCEL, is
// logged out of the queue with its log line, 203's phone gets the call and
// answers, and the queue's call record carries the end reason "rr". A
// waiting caller pressing 5 goes to `key5` with the reason "user".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "hunt_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/table_rows.h"

namespace acd_redirect_daemon_test {

class acd_ringing_redirect : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201"}, {"all_agents", "201"}, {"jump", "2*"}, {"algorithm", "list"}, {"timeout", "4"},
                            {"redirect", "203"}, {"delay", "30"}});
    }

    // The end reason of the queue's call record (up to 15 s).
    std::string record_reason() const
    {
        for (int i = 0; i < 60; i++) {
            for (const dumped_row& r : read_table_rows(dir, "cdri"))
                if (r.count("u") && r.at("u") == "500")
                    return r.count("r") ? r.at("r") : "";
            usleep(250000);
        }
        return "<none>";
    }

    std::string queue_agents() const
    {
        for (const dumped_row& r : read_table_rows(dir, "acds"))
            if (r.at("#") == "500")
                return r.count("agents") ? r.at("agents") : "";
        return "<no row>";
    }
};

TEST_F(acd_ringing_redirect, an_agent_who_does_not_answer_is_logged_out_and_the_call_redirected)
{
    std::string pcap = folder() + "/callee.pcap";
    ASSERT_TRUE(write_rtp_pcap(pcap, 100, 0xc2));
    std::string agent_folder, target_folder;
    pid_t agent = start_member(201, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", agent_folder);
    pid_t target = start_member(203, "tests/ivr/scenarios/uas_answering_callee_talking.xml", target_folder,
                                {"-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()),
                                 "-d", "500"});
    ASSERT_GT(agent, 0);
    ASSERT_GT(target, 0);
    sipp = sipp_start("tests/distribution/scenarios/uac_queue_caller_named.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "500", "-key", "caller", "41", "-key", "display", "41", "-mi", "127.0.0.1",
                       "-mp", std::to_string(free_media_port()), "-d", "9000"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(agent, 30), 0) << slurp_file(agent_folder + "/sipp.txt");
    EXPECT_EQ(sipp_exit_code(target, 30), 0) << slurp_file(target_folder + "/sipp.txt") << log_text();

    std::string a = sipp_messages(agent_folder), t = sipp_messages(target_folder);
    EXPECT_EQ(count_requests(a, "INVITE"), 1) << a;
    EXPECT_EQ(count_requests(a, "CANCEL"), 1) << a;
    EXPECT_EQ(count_requests(t, "INVITE"), 1) << t;
    EXPECT_EQ(count_requests(t, "BYE"), 1) << t;
    double rung = sipp_first_time(a, true, "INVITE ");
    double cancelled = sipp_first_time(a, true, "CANCEL ");
    double redirected = sipp_first_time(t, true, "INVITE ");
    ASSERT_GT(rung, 0) << a;
    ASSERT_GT(cancelled, 0) << a;
    ASSERT_GT(redirected, 0) << t;
    EXPECT_NEAR(redirected - rung, 4.0, 0.7) << a << t;
    EXPECT_NEAR(cancelled - rung, 4.0, 0.7) << a;
    EXPECT_EQ(count_in_log("Logout Agent 201 who did not answer the call"), 1) << log_text();
    EXPECT_EQ(queue_agents(), "");
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
    EXPECT_EQ(record_reason(), "rr") << log_text();
}

// A waiting caller leaves the queue by a key: 41 presses 5 (`key5` 203,
// no agent registered), 203's phone gets the call and the record's reason
// is "user".
class acd_key_redirect : public acd_ringing_redirect {
protected:
    std::string extra_settings() const override { return ""; }
    void prepare_more() override
    {
        write_account_rows(dir, 500, 1, "acds", "500", {{"agents", "201"}, {"key5", "203"}});
    }
};

TEST_F(acd_key_redirect, key_five_sends_the_caller_to_its_destination)
{
    std::string pcap = folder() + "/callee.pcap";
    ASSERT_TRUE(write_rtp_pcap(pcap, 100, 0xc2));
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "5", 1000, 200));
    std::string target_folder;
    pid_t target = start_member(203, "tests/ivr/scenarios/uas_answering_callee_talking.xml", target_folder,
                                {"-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()),
                                 "-d", "500"});
    ASSERT_GT(target, 0);
    sipp = sipp_start("tests/ivr/scenarios/uac_keys_at_attendant.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "500", "-key", "pcap", keys, "-d", "6000", "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(target, 30), 0) << slurp_file(target_folder + "/sipp.txt") << log_text();
    std::string t = sipp_messages(target_folder);
    EXPECT_EQ(count_requests(t, "INVITE"), 1) << t << log_text();
    EXPECT_EQ(count_requests(t, "BYE"), 1) << t;
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
    EXPECT_EQ(record_reason(), "user") << log_text();
}

}  // namespace acd_redirect_daemon_test
