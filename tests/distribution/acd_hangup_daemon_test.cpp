// From outside, 41 hangs up a call to ACD queue 500 (agents "201") before
// any agent answers, one daemon per case: while waiting (201 not
// registered) the queue's call record carries the end reason "hw"; while
// 201 rings, 201's phone gets the CANCEL and the reason is "hr".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "hunt_daemon.h"
#include "tests/common/table_rows.h"

namespace acd_hangup_daemon_test {

struct hangup_case {
    const char* name;
    bool agent_phone;    // 201 registers a phone that rings until cancelled
    const char* reason;  // the call record's `r`
};

void PrintTo(const hangup_case& c, std::ostream* out)
{
    *out << c.name;
}

const hangup_case hangup_cases[] = {
    {"while_waiting", false, "hw"},
    {"while_an_agent_rings", true, "hr"},
};

class acd_caller_hangs_up : public hunt_daemon_test, public ::testing::WithParamInterface<hangup_case> {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "203"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 500, 1, "acds", "500",
                           {{"agents", "201"}, {"all_agents", "201"}, {"algorithm", "list"}, {"delay", "2"}});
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
};

TEST_P(acd_caller_hangs_up, the_call_record_names_when)
{
    const hangup_case& c = GetParam();
    std::string phone_folder;
    pid_t phone = 0;
    if (c.agent_phone) {
        phone = start_member(201, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
        ASSERT_GT(phone, 0);
    }
    sipp = sipp_start("tests/distribution/scenarios/uac_queue_caller_named.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "500", "-key", "caller", "41", "-key", "display", "41", "-mi", "127.0.0.1",
                       "-mp", std::to_string(free_media_port()), "-d", "3000"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    if (c.agent_phone) {
        EXPECT_EQ(sipp_exit_code(phone, 30), 0) << slurp_file(phone_folder + "/sipp.txt") << log_text();
        std::string trace = sipp_messages(phone_folder);
        EXPECT_EQ(count_requests(trace, "INVITE"), 1) << trace;
        EXPECT_EQ(count_requests(trace, "CANCEL"), 1) << trace;
    }
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 15)) << log_text();
    EXPECT_EQ(record_reason(), c.reason) << log_text();
}

INSTANTIATE_TEST_SUITE_P(cases, acd_caller_hangs_up, ::testing::ValuesIn(hangup_cases),
                         [](const ::testing::TestParamInfo<hangup_case>& info) { return info.param.name; });

}  // namespace acd_hangup_daemon_test
