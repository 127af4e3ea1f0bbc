// The legs of a trunk counted by the SNMP agent (object 14 with the trunk's
// row id), asked with snmpget while 201's call rings at the provider of
// trunk 1 (tests/trunkcalls/outbound_call_daemon.h): that trunk's row counts
// the outgoing leg, trunk 3 none, and no trunk once the call is over.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "outbound_call_daemon.h"
#include "tests/common/command_output.h"

namespace trunk_legs_snmp_daemon_test {

class trunk_legs_snmp : public outbound_call_daemon_fixture {
protected:
    std::string extra_settings() const override
    {
        return outbound_call_daemon_fixture::extra_settings() + "<snmp_trusted_ip>127.0.0.1</snmp_trusted_ip>";
    }

    // snmpget's numeric lines for the objects of the daemon's subtree.
    std::string get(const std::string& objects) const
    {
        std::string cmd = "snmpget -v1 -c tocsin -On -t 3 -r 1 127.0.0.1:" + std::to_string(snmp_port);
        size_t at = 0;
        while (at < objects.size()) {
            size_t end = objects.find(' ', at);
            cmd += " 1.3.6.1.4.1.32473.1." + objects.substr(at, end - at);
            at = end == std::string::npos ? objects.size() : end + 1;
        }
        return command_output(cmd + " 2>/dev/null");
    }

    static std::string line(const std::string& object, int value)
    {
        return ".1.3.6.1.4.1.32473.1." + object + " = INTEGER: " + std::to_string(value) + "\n";
    }
};

TEST_F(trunk_legs_snmp, a_call_ringing_at_the_provider_counts_on_its_trunk_row)
{
    EXPECT_EQ(get("14.1 14.3 14.2"), line("14.1", 0) + line("14.3", 0) + line("14.2", 0));
    pid_t provider = start_provider("tests/trunkcalls/scenarios/uas_trunk_rings_long.xml", trunk_port, "prov");
    ASSERT_GT(provider, 0);
    sipp_port = free_tcp_udp_port();
    sipp = sipp_start("tests/trunkcalls/scenarios/uac_dials_out.xml", sipp_port, folder(), sip_port,
                      {"-key", "number", "0401234567"});
    std::string ringing;
    for (int i = 0; i < 100; i++) {
        ringing = get("14.1 14.3 13");
        if (ringing.find(line("14.1", 1)) != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(ringing, line("14.1", 1) + line("14.3", 0) + line("13", 2)) << log_text();
    // A row that is no trunk: its binding is left out.
    EXPECT_EQ(get("14.9 14.1"), line("14.1", 1));
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << slurp_file(provider_folder("prov") + "/sipp.txt");
    std::string after;
    for (int i = 0; i < 100; i++) {
        after = get("14.1 13");
        if (after == line("14.1", 0) + line("13", 0))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(after, line("14.1", 0) + line("13", 0));
}

}  // namespace trunk_legs_snmp_daemon_test
