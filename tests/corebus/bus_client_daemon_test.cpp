// The running daemon's command dispatcher seen from outside, through the test
// bus client (pbx_test_bus): a bare StartDialog is refused with its log line,
// and an envelope with Reset after it still runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"

namespace {

class bus_client_daemon : public daemon_test {
protected:
    int bus_port = 0;

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20));
    }
};

TEST_F(bus_client_daemon, a_bare_start_dialog_is_refused_and_a_later_reset_runs)
{
    // The first start restores the built-in configuration, whose restart
    // resets the core once: that Reset comes first.
    ASSERT_TRUE(wait_log("Reset: emptying the server core", 20)) << log_text();
    int s = loopback_tcp_connect(bus_port);
    ASSERT_GE(s, 0);
    send_all(s, "<sns:StartDialog><CallID>x</CallID></sns:StartDialog>\n"
                "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                "xmlns:sns=\"http://bus.pbx.invalid/pbx\"><env:Body><sns:Reset/></env:Body></env:Envelope>\r\n");
    ASSERT_TRUE(wait_log_count("Reset: emptying the server core", 2, 20)) << log_text();
    std::string log = log_text();
    size_t refused = log.find("SOAP: Unrecognized type, expect envelope");
    ASSERT_NE(refused, std::string::npos) << log;
    EXPECT_LT(refused, log.rfind("Reset: emptying the server core"));
    // The refused StartDialog took no port: the bus peer hears no UpdateCID.
    std::string heard;
    for (std::string part = udp_receive(s, 300); !part.empty(); part = udp_receive(s, 300))
        heard += part;
    EXPECT_EQ(heard.find("UpdateCID"), std::string::npos) << heard;
    close(s);
}

}  // namespace
