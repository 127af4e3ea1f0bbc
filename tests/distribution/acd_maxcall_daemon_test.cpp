// From outside, two callers of ACD queue 500 (agents 201 and 202 answering,
// `contyp` "pickup": a call counts as connected once an agent answers):
// 41 reaches 201; 203 calls a second later. With `maxcall` 1 the queue
// offers 203's call to 202 only after 41 hung up (at once then: the ending
// call, still standing connected while its legs go, no longer holds its
// place); with no `maxcall` 202 rings while 41 still talks. And a caller
// who comes while the first one is offered waits until the first connects.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

#include "hunt_daemon.h"
#include "tests/common/rtp_pcap.h"

namespace acd_maxcall_daemon_test {

// One row is one run of the parameterized test; `name` also becomes the test's suffix, so it has
// to be unique and made of letters, digits and underscores.
struct maxcall_case {
    const char* name;
    const char* maxcall;  // the queue's `maxcall`
    bool held_back;       // 202 rings only after 41 hung up
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `maxcall_case`; without it a failure would print the raw bytes of the struct.
void PrintTo(const maxcall_case& c, std::ostream* out)
{
    *out << c.name;
}

const maxcall_case maxcall_cases[] = {
    {"one_connected_call_at_a_time", "1", true},
    {"no_limit", "", false},
};

class acd_maxcall : public hunt_daemon_test, public ::testing::WithParamInterface<maxcall_case> {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        // `maxcall` comes from the case, so the two runs differ in this cell alone and a
        // difference in timing can be put down to it.
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201 202"}, {"all_agents", "201 202"}, {"algorithm", "list"},
                            {"contyp", "pickup"}, {"maxcall", GetParam().maxcall}, {"delay", "2"}});
    }

    // The extension calls the queue and hangs up after the milliseconds.
    pid_t start_caller(const std::string& caller, int hold_ms, std::string& out_folder)
    {
        return start_queue_caller("uac_queue_caller_named.xml", "caller-" + caller, caller, caller, "500", hold_ms,
                                  out_folder);
    }
};

TEST_P(acd_maxcall, the_second_caller_is_offered_as_the_limit_allows)
{
    const maxcall_case& c = GetParam();
    std::string pcap = folder() + "/agent.pcap";
    // Written before the phones start, because both are handed this one path to play from.
    ASSERT_TRUE(write_rtp_pcap(pcap, 100, 0xc1));
    std::string phone_folders[2], caller_folders[2];
    pid_t phones[2];
    for (int i = 0; i < 2; i++) {
        phones[i] = start_member(201 + i, "tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folders[i],
                                 {"-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()),
                                  "-d", "500"});
        ASSERT_GT(phones[i], 0);
    }
    pid_t first = start_caller("41", 7000, caller_folders[0]);
    // 203 may call only once 41 counts as connected. Any earlier, 41 would still be on offer and
    // 203 would wait for that reason even without a limit, which would spoil the "no_limit" case.
    ASSERT_TRUE(wait_log("ACD: Connected agent 201", 20)) << log_text();
    // 203 starts later and holds for 12 s against 41's 7 s, so it is still in the queue for some
    // five seconds after 41 leaves, long enough for 202 to be rung and to answer.
    pid_t second = start_caller("203", 12000, caller_folders[1]);
    EXPECT_EQ(sipp_exit_code(first, 40), 0) << slurp_file(caller_folders[0] + "/sipp.txt") << log_text();
    EXPECT_EQ(sipp_exit_code(second, 60), 0) << slurp_file(caller_folders[1] + "/sipp.txt") << log_text();
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << slurp_file(phone_folders[i] + "/sipp.txt");

    std::string first_trace = sipp_messages(caller_folders[0]);
    std::string second_trace = sipp_messages(caller_folders[1]);
    std::string agent_trace = sipp_messages(phone_folders[1]);
    EXPECT_EQ(count_requests(agent_trace, "INVITE"), 1) << agent_trace;
    // The flag picks the direction as seen by the traced phone: false for what it sent, true for
    // what it received. The three times come from different traces and are compared directly.
    double hung_up = sipp_first_time(first_trace, false, "BYE ");
    double called = sipp_first_time(second_trace, false, "INVITE ");
    double rung = sipp_first_time(agent_trace, true, "INVITE ");
    // A message that was not found must stop the test here, or the differences below would be
    // computed from a meaningless time.
    ASSERT_GT(hung_up, 0) << first_trace;
    ASSERT_GT(called, 0) << second_trace;
    ASSERT_GT(rung, 0) << agent_trace << log_text();
    if (c.held_back) {
        EXPECT_GT(rung, hung_up) << "held back while 41 talks";
        // With 41's BYE at 8.0 the ring must fall after 8.0 and before 9.5. The bound is shorter
        // than the queue's `delay` of 2, so an offer that waited a full stage would fail.
        EXPECT_LT(rung - hung_up, 1.5) << "offered as soon as 41's call ended";
    } else {
        EXPECT_LT(rung, hung_up);
        // Measured from 203's own INVITE: a call at 5.0 has to ring 202 before 6.5, while 41 is
        // still talking.
        EXPECT_LT(rung - called, 1.5) << "offered at once";
    }
    // Waits up to 15 seconds for the call objects to be gone, so a call left standing after both
    // hangups fails the test.
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
}

// One call is offered at a time: 203 calls while 201 rings for 41 (201
// answers after three seconds, stages ten seconds apart); 202 stays quiet
// until 201 answers and is offered 203's call at once then.
class acd_one_offer : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        // The long `delay` tells the causes apart: a ring of 202 within a second of 201's answer
        // cannot come from waiting out a ten second stage.
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201 202"}, {"all_agents", "201 202"}, {"algorithm", "list"},
                            {"delay", "10"}});
    }
};

TEST_F(acd_one_offer, the_waiting_caller_is_offered_when_the_first_connects)
{
    std::string pcap = folder() + "/agent.pcap";
    ASSERT_TRUE(write_rtp_pcap(pcap, 100, 0xc1));
    std::string phone_folders[2], caller_folders[2];
    pid_t phones[2];
    for (int i = 0; i < 2; i++) {
        // 201 takes 3000 ms to answer, which opens the window in which 203 has to wait; 202
        // answers after 500 ms.
        phones[i] = start_member(201 + i, "tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folders[i],
                                 {"-key", "pcap", pcap, "-mi", "127.0.0.1", "-mp", std::to_string(free_media_port()),
                                  "-d", i == 0 ? "3000" : "500"});
        ASSERT_GT(phones[i], 0);
    }
    pid_t callers[2];
    for (int i = 0; i < 2; i++) {
        const char* caller = i == 0 ? "41" : "203";
        caller_folders[i] = folder() + "/caller-" + caller;
        mkdir(caller_folders[i].c_str(), 0700);
        if (i == 1) {
            // The second caller starts only when the log shows 201 selected for the first, so 203
            // surely arrives during that offer and cannot be served before 41.
            ASSERT_TRUE(wait_log("ACD: Next stage in 500 has 2 agents available, 201 selected", 20)) << log_text();
        }
        callers[i] = sipp_start("tests/distribution/scenarios/uac_queue_caller_named.xml", free_tcp_udp_port(),
                                caller_folders[i], sip_port,
                                {"-key", "to", "500", "-key", "caller", caller, "-key", "display", caller, "-mi",
                                 "127.0.0.1", "-mp", std::to_string(free_media_port()), "-d", "8000"});
    }
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(sipp_exit_code(callers[i], 40), 0) << slurp_file(caller_folders[i] + "/sipp.txt") << log_text();
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << slurp_file(phone_folders[i] + "/sipp.txt");
    }
    std::string first_agent = sipp_messages(phone_folders[0]), second_agent = sipp_messages(phone_folders[1]);
    EXPECT_EQ(count_requests(first_agent, "INVITE"), 1) << first_agent;
    EXPECT_EQ(count_requests(second_agent, "INVITE"), 1) << second_agent;
    // The first 200 that 201's phone sends is its answer to the INVITE; the one confirming a BYE
    // can only come later.
    double answered = sipp_first_time(first_agent, false, "SIP/2.0 200");
    double called = sipp_first_time(sipp_messages(caller_folders[1]), false, "INVITE ");
    double rung = sipp_first_time(second_agent, true, "INVITE ");
    ASSERT_GT(answered, 0) << first_agent;
    ASSERT_GT(called, 0);
    ASSERT_GT(rung, 0) << second_agent;
    // 203 calls soon after 201 is selected and 201 answers about three seconds on, so the wait
    // should be near three seconds; one second leaves room for slow starts.
    EXPECT_GE(rung - called, 1.0) << "held while 201 rang";
    // The 0.05 s allows for the two phones' traces being stamped by separate processes. With the
    // answer at 3.00, a ring from 2.95 up to just under 4.00 passes both checks.
    EXPECT_GE(rung, answered - 0.05);
    EXPECT_LT(rung - answered, 1.0) << "offered as 201 answered";
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
}

// The lambda names the runs after their case instead of a bare index. Only the `TEST_P` above is
// multiplied; the `acd_one_offer` test runs once.
INSTANTIATE_TEST_SUITE_P(cases, acd_maxcall, ::testing::ValuesIn(maxcall_cases),
                         [](const ::testing::TestParamInfo<maxcall_case>& info) { return info.param.name; });

}  // namespace acd_maxcall_daemon_test
