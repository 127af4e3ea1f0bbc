// From outside, a call from 41 to ACD queue 500 (agents 201 and 202 logged in,
// algorithm "list", one agent a stage, stages three seconds apart): the queue
// answers the caller at once, 201 rings first, 202 three seconds later and
// answers after a second; 201 is cancelled, the caller's voice reaches 202's
// media port and 202's the caller's (tshark on lo), 202 gets the caller's
// BYE, the call record names the queue and 202, and the queue's `usage`
// names 202.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/table_rows.h"
#include "tests/common/tshark_capture.h"

namespace acd_queue_daemon_test {

const unsigned char caller_mark = 0x41;
const unsigned char agent_mark = 0xc1;

// The captured packets whose payload is the stream of the mark.
int packets_with(const tshark_capture& capture, unsigned char mark)
{
    int packets = 0;
    for (const std::string& line : capture.rtp_fields({"frame.time_relative", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 2)
            continue;
        std::string payload = tshark_bytes(f[1]);
        if (payload.size() == 160 && (unsigned char)payload[0] == rtp_pcap_payload_byte(mark, 0) &&
            (unsigned char)payload[7] == rtp_pcap_payload_byte(mark, 7))
            packets++;
    }
    return packets;
}

class acd_queue_call : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201 202"}, {"all_agents", "201 202"}, {"algorithm", "list"},
                            {"speed_limit", "1"}, {"delay", "3"}});
    }

    // The call record of the queue (up to 15 s): its `e`, or "<none>".
    std::string record_agent() const
    {
        for (int i = 0; i < 60; i++) {
            for (const dumped_row& r : read_table_rows(dir, "cdri"))
                if (r.count("u") && r.at("u") == "500")
                    return r.count("e") ? r.at("e") : "";
            usleep(250000);
        }
        return "<none>";
    }
};

TEST_F(acd_queue_call, the_second_agent_answers_in_the_next_stage_and_talks_with_the_caller)
{
    std::string caller_pcap = folder() + "/caller.pcap";
    std::string agent_pcap = folder() + "/agent.pcap";
    ASSERT_TRUE(write_rtp_pcap(caller_pcap, 150, caller_mark));
    ASSERT_TRUE(write_rtp_pcap(agent_pcap, 150, agent_mark));
    int caller_media = free_media_port();
    int agent_media = free_media_port();
    tshark_capture at_agent, at_caller;
    ASSERT_TRUE(at_agent.start(folder(), "agent-media", agent_media));
    ASSERT_TRUE(at_caller.start(folder(), "caller-media", caller_media));

    std::string folders[2];
    pid_t phones[2];
    phones[0] = start_member(201, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", folders[0]);
    phones[1] = start_member(202, "tests/ivr/scenarios/uas_answering_callee_talking.xml", folders[1],
                             {"-key", "pcap", agent_pcap, "-mi", "127.0.0.1", "-mp", std::to_string(agent_media),
                              "-d", "1000"});
    for (pid_t p : phones)
        ASSERT_GT(p, 0);
    sipp = sipp_start("tests/distribution/scenarios/uac_queue_call_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "500", "-key", "pcap", caller_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(caller_media)});
    EXPECT_EQ(sipp_result(), 0) << "41 gets the queue's answer and its BYE is taken\n" << failure_text();
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << 201 + i << "\n"
                                                    << slurp_file(folders[i] + "/sipp.txt") << log_text();
    at_agent.stop();
    at_caller.stop();

    std::string a = sipp_messages(folders[0]), b = sipp_messages(folders[1]);
    EXPECT_EQ(count_requests(a, "INVITE"), 1) << a;
    EXPECT_EQ(count_requests(b, "INVITE"), 1) << b;
    EXPECT_EQ(count_requests(a, "CANCEL"), 1) << a;
    EXPECT_EQ(count_requests(b, "BYE"), 1) << b;
    // The next stage, three seconds after the first, rings 202.
    double first = sipp_first_time(a, true, "INVITE ");
    double second = sipp_first_time(b, true, "INVITE ");
    ASSERT_GT(first, 0) << a;
    ASSERT_GT(second, 0) << b;
    EXPECT_NEAR(second - first, 3.0, 0.5) << a << b;

    EXPECT_GE(packets_with(at_agent, caller_mark), 100) << log_text();
    EXPECT_GE(packets_with(at_caller, agent_mark), 100) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
    EXPECT_EQ(record_agent(), "202") << log_text();
    // The agent that answered is the most recently used.
    std::string usage = "<no row>";
    for (const dumped_row& r : read_table_rows(dir, "acds"))
        if (r.at("#") == "500")
            usage = r.count("usage") ? r.at("usage") : "";
    EXPECT_EQ(usage, "202");
}

}  // namespace acd_queue_daemon_test
