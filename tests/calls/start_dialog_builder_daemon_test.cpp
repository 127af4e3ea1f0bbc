// From outside: a StartDialog made by the application's builder reaches a
// sipp callee as an INVITE with the given Call-ID, From and To.
#include <gtest/gtest.h>

#include "tests/common/bus_call_daemon.h"

namespace start_dialog_builder_daemon_test {

// Sends one StartDialog line over TCP to the bus port, lets the sipp scenario run to its end, then
// checks the INVITE in the callee's message trace. The callee must hold its UDP port before the
// line is sent, or the call has nobody to reach. The trace is read after the wait for sipp's exit.
class start_dialog_builder_daemon : public bus_call_daemon_test {};

TEST_F(start_dialog_builder_daemon, invite_carries_the_given_call_id_from_and_to)
{
    start_callee("tests/corebus/scenarios/start_dialog_uas.xml");
    ASSERT_FALSE(udp_port_is_free(callee_port)) << "sipp did not start";
    int s = loopback_tcp_connect(bus_port);
    ASSERT_GE(s, 0);
    std::string target = "sip:3001@127.0.0.1:" + std::to_string(callee_port);
    send_all(s, "!StartDialog\tCallID=builder-1@pbx\tURI=<" + target + ">\tFrom=\"Bob & Co\" <sip:2002@pbx.example>"
                "\tTo=<" + target + ">\n");
    EXPECT_EQ(wait_exit(sipp, 20), 0) << log_text() << callee_messages();
    sipp = -1;
    close(s);
    std::string messages = callee_messages();
    size_t invite = messages.find("INVITE " + target);
    ASSERT_NE(invite, std::string::npos) << messages;
    // Cut at the blank line that ends the headers, so a match cannot come from a later message
    // repeating the same Call-ID.
    std::string request = messages.substr(invite, messages.find("\n\n", invite) - invite);
    EXPECT_NE(request.find("Call-ID: builder-1@pbx"), std::string::npos) << request;
    EXPECT_NE(request.find("From: \"Bob & Co\" <sip:2002@pbx.example>;tag="), std::string::npos) << request;
    EXPECT_NE(request.find("To: <" + target + ">"), std::string::npos) << request;
}

}  // namespace start_dialog_builder_daemon_test
