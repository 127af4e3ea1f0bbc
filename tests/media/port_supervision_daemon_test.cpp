// The running daemon cuts a call whose maximum duration ran out: sipp, the
// callee of a call started on the bus, gets a BYE that says why, and the
// application hears the hang-up word.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/common/bus_call_daemon.h"

namespace port_supervision_daemon_test {

class port_supervision_daemon : public bus_call_daemon_test {
protected:
    std::string extra_settings() const override { return "<max_call_duration>3</max_call_duration>"; }

    // Everything the bus peer heard until the text came or the seconds passed.
    static std::string heard_until(int fd, const std::string& text, int seconds)
    {
        std::string heard;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (heard.find(text) == std::string::npos && std::chrono::steady_clock::now() < until)
            heard += udp_receive(fd, 200);
        return heard;
    }
};

TEST_F(port_supervision_daemon, a_call_past_its_maximum_duration_ends_with_the_reason)
{
    start_callee("tests/media/scenarios/cut_call_callee.xml");
    ASSERT_FALSE(udp_port_is_free(callee_port)) << "sipp did not start";
    int bus = loopback_tcp_connect(bus_port);
    ASSERT_GE(bus, 0);
    std::string callee = "sip:3001@127.0.0.1:" + std::to_string(callee_port);
    send_all(bus, "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                  "xmlns:sns=\"http://bus.pbx.invalid/pbx\"><env:Body><sns:StartDialog><CallID>long-call</CallID>"
                  "<URI>&lt;" + callee + "&gt;</URI><From>&lt;sip:2001@pbx.example&gt;</From>"
                  "<To>&lt;" + callee + "&gt;</To></sns:StartDialog></env:Body></env:Envelope>\n");

    std::string heard = heard_until(bus, "<sns:DialogHangup>", 30);
    size_t hangup = heard.find("<sns:DialogHangup>");
    ASSERT_NE(hangup, std::string::npos) << heard << log_text() << callee_messages();
    EXPECT_NE(heard.find("<Reason>duration</Reason>", hangup), std::string::npos) << heard.substr(hangup);
    // sipp ends its call successfully only when the BYE came and was answered.
    EXPECT_EQ(wait_exit(sipp, 20), 0) << callee_messages();
    sipp = -1;
    EXPECT_NE(callee_messages().find("Reason: Preemption;cause=3;text=\"Maximum Call Duration\""),
              std::string::npos)
        << callee_messages();
    EXPECT_TRUE(wait_log("Maximum call duration on ", 5)) << log_text();
    close(bus);
}

} // namespace port_supervision_daemon_test
