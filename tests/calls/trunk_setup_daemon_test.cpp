// From outside: the running daemon hands its trunks rows to the core at
// start-up, again when a row is written, and removes a trunk whose name is
// emptied. A disabled trunk with an account makes the core log its name on
// every start of the trunk, which shows what the core holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/daemon_runner.h"

namespace trunk_setup_daemon_test {

const char* const reregister_1 =
    "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sns=\"http://bus.pbx.invalid/pbx\">"
    "<env:Body><sns:ReregisterTrunk><Name>1</Name></sns:ReregisterTrunk></env:Body></env:Envelope>\n";
const char* const reset =
    "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sns=\"http://bus.pbx.invalid/pbx\">"
    "<env:Body><sns:Reset></sns:Reset></env:Body></env:Envelope>\n";

class trunk_setup_daemon : public daemon_test {
protected:
    int bus_port = 0;

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level>");
        std::filesystem::create_directories(dir + "/trunks");
        write_text_file(dir + "/trunks/1.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><name>alpha</name>"
                        "<reg_account>acct</reg_account><reg_registrar>127.0.0.1</reg_registrar>"
                        "<dis>true</dis><status>200</status></row>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20));
    }

    int count(const std::string& text) const
    {
        std::string log = log_text();
        int n = 0;
        for (size_t p = log.find(text); p != std::string::npos; p = log.find(text, p + 1))
            n++;
        return n;
    }

    bool wait_count(const std::string& text, int n) const
    {
        for (int i = 0; i < 400; i++) {
            if (count(text) >= n)
                return true;
            usleep(50000);
        }
        return false;
    }
};

TEST_F(trunk_setup_daemon, rows_reach_the_core_at_start_and_on_each_change)
{
    ASSERT_TRUE(wait_log("Trunk alpha is disabled. Not sending registration", 20)) << log_text();
    int s = loopback_tcp_connect(bus_port);
    ASSERT_GE(s, 0);

    send_all(s, "!SetCell\ttable=trunks\trow=1\tcolumn=name\tvalue=beta\n");
    ASSERT_TRUE(wait_log("Trunk beta is disabled. Not sending registration", 20)) << log_text();
    // The log counts an immediate repeat instead of writing it: a Reset line
    // (the core's stand-in) goes between two starts of the trunk.
    send_all(s, reset);
    ASSERT_TRUE(wait_count("Stand-in called: Reset", 1));
    send_all(s, "!SetCell\ttable=trunks\trow=1\tcolumn=reg_user\tvalue=u2\n");
    EXPECT_TRUE(wait_count("Trunk beta is disabled", 2)) << "a written row is sent again" << log_text();
    send_all(s, reset);
    ASSERT_TRUE(wait_count("Stand-in called: Reset", 2));
    send_all(s, reregister_1);
    EXPECT_TRUE(wait_count("Trunk beta is disabled", 3)) << "the core holds trunk 1" << log_text();
    send_all(s, reset);
    ASSERT_TRUE(wait_count("Stand-in called: Reset", 3));

    send_all(s, "!SetCell\ttable=trunks\trow=1\tcolumn=name\tvalue=\n");
    send_all(s, reregister_1);
    // A text that is no envelope logs its refusal: the end of what came before.
    send_all(s, "no envelope\n");
    ASSERT_TRUE(wait_count("SOAP: Unrecognized type, expect envelope", 1));
    EXPECT_EQ(count("is disabled. Not sending registration"), 4) << "the deleted trunk starts no more" << log_text();
    EXPECT_EQ(count("Trunk alpha is disabled"), 1);
    close(s);

    std::string row = slurp_file(dir + "/trunks/1.xml");
    EXPECT_EQ(row.find("<status>200</status>"), std::string::npos) << "start-up clears the status: " << row;
}

}  // namespace trunk_setup_daemon_test
