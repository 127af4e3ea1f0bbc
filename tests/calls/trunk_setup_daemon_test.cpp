// From outside: the running daemon hands its trunks rows to the core at
// start-up, again when a row is written, and removes a trunk whose name is
// emptied. A disabled trunk with an account makes the core log its name on
// every start of the trunk, which shows what the core holds.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/common/bus_call_daemon.h"

namespace trunk_setup_daemon_test {

const char* const reregister_1 =
    "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sns=\"http://bus.pbx.invalid/pbx\">"
    "<env:Body><sns:ReregisterTrunk><Name>1</Name></sns:ReregisterTrunk></env:Body></env:Envelope>\n";
const char* const reset =
    "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sns=\"http://bus.pbx.invalid/pbx\">"
    "<env:Body><sns:Reset></sns:Reset></env:Body></env:Envelope>\n";
const char* const refused = "SOAP: Unrecognized type, expect envelope";

class trunk_setup_daemon : public bus_call_daemon_test {
protected:
    void prepare_directory() override
    {
        std::filesystem::create_directories(dir + "/trunks");
        write_text_file(dir + "/trunks/1.xml",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><name>alpha</name>"
                        "<reg_account>acct</reg_account><reg_registrar>127.0.0.1</reg_registrar>"
                        "<dis>true</dis><status>200</status></row>");
    }

    bool wait_count(const std::string& text, int n) const { return wait_log_count(text, n, 20); }
};

TEST_F(trunk_setup_daemon, rows_reach_the_core_at_start_and_on_each_change)
{
    ASSERT_TRUE(wait_log("Trunk alpha is disabled. Not sending registration", 20)) << log_text();
    int s = loopback_tcp_connect(bus_port);
    ASSERT_GE(s, 0);

    send_all(s, "!SetCell\ttable=trunks\trow=1\tcolumn=name\tvalue=beta\n");
    ASSERT_TRUE(wait_log("Trunk beta is disabled. Not sending registration", 20)) << log_text();
    // The log counts an immediate repeat instead of writing it: the refusal
    // of a text that is no envelope goes between two starts of the trunk.
    send_all(s, "no envelope\n");
    ASSERT_TRUE(wait_count(refused, 1));
    send_all(s, "!SetCell\ttable=trunks\trow=1\tcolumn=reg_user\tvalue=u2\n");
    EXPECT_TRUE(wait_count("Trunk beta is disabled", 2)) << "a written row is sent again" << log_text();
    send_all(s, "no envelope\n");
    ASSERT_TRUE(wait_count(refused, 2));
    send_all(s, reregister_1);
    EXPECT_TRUE(wait_count("Trunk beta is disabled", 3)) << "the core holds trunk 1" << log_text();
    send_all(s, "no envelope\n");
    ASSERT_TRUE(wait_count(refused, 3));

    send_all(s, "!SetCell\ttable=trunks\trow=1\tcolumn=name\tvalue=\n");
    send_all(s, reregister_1);
    // Commands run in order: the line of a Reset after them marks their end.
    int resets = count_in_log("Reset: emptying the server core");
    send_all(s, reset);
    ASSERT_TRUE(wait_count("Reset: emptying the server core", resets + 1));
    EXPECT_EQ(count_in_log("is disabled. Not sending registration"), 4)
        << "the deleted trunk starts no more" << log_text();
    EXPECT_EQ(count_in_log("Trunk alpha is disabled"), 1);
    close(s);

    std::string row = slurp_file(dir + "/trunks/1.xml");
    EXPECT_EQ(row.find("<status>200</status>"), std::string::npos) << "start-up clears the status: " << row;
}

}  // namespace trunk_setup_daemon_test
