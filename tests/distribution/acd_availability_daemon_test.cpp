// From outside, what makes ACD agent 201 free or not for a call from 41 to
// queue 500 (agents "201", stages every two seconds, 41 hangs up after four
// seconds), one daemon per case: do-not-disturb keeps a registered 201 from
// ringing, an unregistered 201 is skipped, an unregistered 201 whose calls
// go to 203 (`cfr`) rings at 203's phone. The daemon logs the case's line;
// only the phones named get INVITEs. Then 201 answers a call and, for the
// next caller, is left alone for the recovery time (5 s) after it; while
// it rings for queue 500 queue 501 does not ring it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace acd_availability_daemon_test {

const char* const ringing_phone = "tests/ivr/scenarios/uas_ringing_until_cancel.xml";

struct availability_case {
    const char* name;
    row_cells agent;                   // 201's extensions cells beside mb_enable "false"
    std::map<int, const char*> phones; // the extensions with a registered phone, its scenario
    std::vector<int> invited;          // the extensions whose phone gets the INVITE
    const char* logged;                // a line the daemon logs
};

void PrintTo(const availability_case& c, std::ostream* out)
{
    *out << c.name;
}

const availability_case availability_cases[] = {
    {"do_not_disturb", {{"dnd", "true"}}, {{201, ringing_phone}}, {}, "ACD: Extension 201 is on DND"},
    {"not_registered", {}, {{203, ringing_phone}}, {}, "ACD: Extension 201 has no registrations"},
    {"calls_redirected_to_a_registered_phone", {{"cfr", "203"}}, {{203, ringing_phone}}, {203},
     "ACD: Next stage in 500 has 1 agents available, 201 selected"},
};

class acd_agent_free : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    virtual row_cells agent_cells() const { return {}; }
    void prepare_more() override
    {
        row_cells agent = {{"mb_enable", "false"}};
        for (const auto& c : agent_cells())
            agent.push_back(c);
        write_account_rows(dir, 201, 1, "extensions", "201", agent);
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201"}, {"all_agents", "201"}, {"algorithm", "list"}, {"delay", "2"}});
    }

    // 41 calls the queue and hangs up after the milliseconds.
    pid_t start_caller(int hold_ms, std::string& out_folder)
    {
        static int callers = 0;
        return start_queue_caller("uac_queue_caller_named.xml", "caller" + std::to_string(++callers), "41", "41",
                                  "500", hold_ms, out_folder);
    }
};

class acd_availability : public acd_agent_free, public ::testing::WithParamInterface<availability_case> {
protected:
    row_cells agent_cells() const override { return GetParam().agent; }
};

TEST_P(acd_availability, only_a_free_agent_rings)
{
    const availability_case& c = GetParam();
    std::map<int, std::string> folders;
    std::map<int, pid_t> phones;
    for (const auto& p : c.phones) {
        phones[p.first] = start_member(p.first, p.second, folders[p.first]);
        ASSERT_GT(phones[p.first], 0);
    }
    std::string caller_folder;
    pid_t caller = start_caller(4000, caller_folder);
    EXPECT_EQ(sipp_exit_code(caller, 40), 0) << slurp_file(caller_folder + "/sipp.txt") << log_text();
    EXPECT_TRUE(wait_log(c.logged, 10)) << log_text();
    for (const auto& p : phones) {
        bool invited = false;
        for (int member : c.invited)
            invited = invited || member == p.first;
        if (invited)
            EXPECT_EQ(sipp_exit_code(p.second, 40), 0) << p.first << "\n" << slurp_file(folders[p.first] + "/sipp.txt");
        else
            stop(p.second);
        EXPECT_EQ(count_requests(sipp_messages(folders[p.first]), "INVITE"), invited ? 1 : 0) << p.first;
    }
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, acd_availability, ::testing::ValuesIn(availability_cases),
                         [](const ::testing::TestParamInfo<availability_case>& info) { return info.param.name; });

TEST_F(acd_agent_free, an_agent_recovers_for_five_seconds_after_an_answered_call)
{
    std::string pcap = folder() + "/agent.pcap";
    ASSERT_TRUE(write_rtp_pcap(pcap, 50, 0xc1));
    std::string phone_folder;
    pid_t phone = start_member(201, "tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folder,
                               {"-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()),
                                "-d", "300", "-m", "2"});
    ASSERT_GT(phone, 0);
    std::string first_folder, second_folder;
    pid_t first = start_caller(2500, first_folder);
    ASSERT_EQ(sipp_exit_code(first, 40), 0) << slurp_file(first_folder + "/sipp.txt") << log_text();
    pid_t second = start_caller(9000, second_folder);
    EXPECT_EQ(sipp_exit_code(second, 40), 0) << slurp_file(second_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt");

    EXPECT_TRUE(wait_log("ACD: Extension 201 is in recovery time", 5)) << log_text();
    double ended = sipp_first_time(sipp_messages(first_folder), false, "BYE ");
    double called = sipp_first_time(sipp_messages(second_folder), false, "INVITE ");
    std::vector<double> rung;
    for (const sipp_timed_message& m : sipp_timed_messages(sipp_messages(phone_folder)))
        if (m.received && m.text.rfind("INVITE ", 0) == 0)
            rung.push_back(m.at);
    ASSERT_EQ(rung.size(), 2u) << sipp_messages(phone_folder);
    ASSERT_GT(ended, 0);
    ASSERT_GT(called, 0);
    // The second caller came within the recovery time and waited for it:
    // 201 rings at the first stage after the five seconds (stages 2 s apart).
    EXPECT_LT(called - ended, 4.0);
    EXPECT_GE(rung[1] - ended, 4.5);
    EXPECT_LT(rung[1] - ended, 8.0);
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
}

// Queue 501 shares 201 with 500: while 201 rings for 500's caller it is
// not free for 501's.
class acd_agent_in_call : public acd_agent_free {
protected:
    void prepare_more() override
    {
        acd_agent_free::prepare_more();
        write_account_rows(dir, 501, 1, "acds", "501",
                           {{"agents", "201"}, {"all_agents", "201"}, {"algorithm", "list"}, {"delay", "2"}});
    }
};

TEST_F(acd_agent_in_call, an_agent_ringing_for_one_queue_is_not_rung_by_another)
{
    std::string phone_folder;
    pid_t phone = start_member(201, ringing_phone, phone_folder);
    ASSERT_GT(phone, 0);
    std::string first_folder = folder() + "/caller500", second_folder = folder() + "/caller501";
    mkdir(first_folder.c_str(), 0700);
    mkdir(second_folder.c_str(), 0700);
    pid_t first = sipp_start("tests/distribution/scenarios/uac_queue_caller_named.xml", free_tcp_udp_port(),
                             first_folder, sip_port,
                             {"-key", "to", "500", "-key", "caller", "41", "-key", "display", "41", "-mi", "127.0.0.1",
                              "-mp", std::to_string(free_media_port()), "-d", "6000"});
    ASSERT_TRUE(wait_log("ACD: Next stage in 500 has 1 agents available, 201 selected", 20)) << log_text();
    pid_t second = sipp_start("tests/distribution/scenarios/uac_queue_caller_named.xml", free_tcp_udp_port(),
                              second_folder, sip_port,
                              {"-key", "to", "501", "-key", "caller", "203", "-key", "display", "203", "-mi",
                               "127.0.0.1", "-mp", std::to_string(free_media_port()), "-d", "3000"});
    EXPECT_EQ(sipp_exit_code(second, 40), 0) << slurp_file(second_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(first, 40), 0) << slurp_file(first_folder + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << slurp_file(phone_folder + "/sipp.txt");
    EXPECT_TRUE(wait_log("ACD: Extension 201 has another call", 5)) << log_text();
    EXPECT_EQ(count_in_log("ACD: Next stage in 501 has 1 agents available"), 0) << log_text();
    std::string trace = sipp_messages(phone_folder);
    EXPECT_EQ(count_requests(trace, "INVITE"), 1) << trace;
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
}

}  // namespace acd_availability_daemon_test
