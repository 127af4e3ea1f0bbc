// Reset on the running daemon (pbx_test_bus) with three calls to sipp
// callees (one left ringing, one answered over UDP and one answered over
// TCP), a phone's registration (sipsak) and a trunk registered at a registrar
// played by the test. Each callee sees the end its state asks for (CANCEL,
// BYE, BYE), the TCP one before its connection closes (sipp fails the call
// otherwise), and the bus hears one DialogEND per leg. The registration is
// gone, the trunk sends no REGISTER when its refresh would have been due, and
// a late 200 to its old REGISTER reaches no trunk. Calls and a trunk set up
// afterwards work afresh.
#include <sys/socket.h>
#include <unistd.h>

#include "tests/common/register_rules.h"
#include "tests/common/sipsak_peer.h"
#include "tests/corebus/media_commands_daemon_fixture.h"
#include "tests/sip/router_daemon_util.h"

namespace reset_daemon_test {

using router_daemon_util::header;

// The registrar's 200 to a REGISTER, granting its Contact for seconds.
std::string registrar_ok(const std::string& request, int seconds)
{
    return "SIP/2.0 200 OK\r\nVia: " + header(request, "Via") + "\r\nFrom: " + header(request, "From") +
           "\r\nTo: " + header(request, "To") + ";tag=registrar\r\nCall-ID: " + header(request, "Call-ID") +
           "\r\nCSeq: " + header(request, "CSeq") + "\r\nContact: " + header(request, "Contact") +
           ";expires=" + std::to_string(seconds) + "\r\nContent-Length: 0\r\n\r\n";
}

class reset_daemon : public media_commands_daemon_test {
protected:
    int registrar_port = 0;
    int registrar = -1;   // the trunk's registrar: a UDP socket of the test, reads wait 6 s

    // REGISTERs go to the log with their text: the late 200 can be seen arriving.
    std::string extra_settings() const override
    {
        return "<log_sip_register>true</log_sip_register><log_sip_level>5</log_sip_level>";
    }
    std::string rules() const override
    {
        return std::string(register_rules::found_policy_rule) + register_rules::grant_asked_rule;
    }
    void SetUp() override
    {
        registrar = router_daemon_util::udp_peer(registrar_port);
        media_commands_daemon_test::SetUp();
    }
    void TearDown() override
    {
        media_commands_daemon_test::TearDown();
        if (registrar >= 0)
            close(registrar);
    }

    void setup_trunk()
    {
        bus.send_command("<sns:SetupTrunk><Name>7</Name><TrunkName>Carrier</TrunkName><Account>4930555</Account>"
                         "<Username>trunkuser</Username><Registrar>127.0.0.1:" + std::to_string(registrar_port) +
                         "</Registrar></sns:SetupTrunk>");
    }

    // The next REGISTER the registrar gets (keep-alives skipped); "" when
    // none came within 6 s.
    std::string next_register()
    {
        for (int i = 0; i < 10; i++) {
            std::string in = router_daemon_util::udp_receive(registrar);
            if (in.empty() || in.rfind("REGISTER ", 0) == 0)
                return in;
        }
        return "";
    }

    // The trunk's first REGISTER answered with a grant of seconds; the
    // REGISTER, "" when none came.
    std::string register_trunk(int seconds)
    {
        std::string request = next_register();
        if (!request.empty())
            udp_send_to(registrar, sip_port, registrar_ok(request, seconds));
        return request;
    }
};

TEST_F(reset_daemon, every_call_ends_as_its_state_asks_and_nothing_registered_survives)
{
    media_callee& ringing = add_callee("tests/corebus/scenarios/reset_ringing_uas.xml", "ringing");
    media_callee& udp = add_callee("tests/corebus/scenarios/reset_answering_uas.xml", "udp");
    media_callee& tcp = add_callee("tests/corebus/scenarios/reset_answering_uas.xml", "tcp", {"-t", "t1"});
    std::string ringing_slot = call("ringing", ringing, "", "", 180);
    ASSERT_NE(ringing_slot, "") << ringing.messages();
    std::string udp_slot = call("udp", udp);
    ASSERT_NE(udp_slot, "") << udp.messages();
    std::string tcp_slot = call("tcp", tcp, "", ";transport=tcp");
    ASSERT_NE(tcp_slot, "") << tcp.messages() << log_text();

    sipsak_registration phone = sipsak_register(sip_port, 60);
    ASSERT_TRUE(phone.ok) << phone.output;
    ASSERT_NE(phone.call_id, "") << phone.output;
    // The record is there: an answer to a REGISTER it does not hold is refused by CSeq.
    bus.send_command("<sns:RegisterResponse><CallID>" + phone.call_id +
                     "</CallID><CSeq>99</CSeq></sns:RegisterResponse>");
    ASSERT_TRUE(wait_log("RegisterResponse 99 not found", 10)) << log_text();

    // A grant of 6 s: the trunk refreshes after 3 s.
    setup_trunk();
    std::string old_register = register_trunk(6);
    ASSERT_NE(old_register, "") << log_text();
    std::string status = bus.wait_for("<sns:TrunkStatus>", 10);
    ASSERT_NE(status.find("<Minor>Refresh interval 3 seconds</Minor>"), std::string::npos) << status;

    // A first start restores the built-in configuration, whose restart resets
    // the core once already.
    int resets_before = count_in_log("Reset: emptying the server core");
    bus.send_command("<sns:Reset/>");

    EXPECT_EQ(sipp_exit_code(ringing.sipp, 20), 0) << ringing.messages();
    EXPECT_EQ(sipp_exit_code(udp.sipp, 20), 0) << udp.messages();
    EXPECT_EQ(sipp_exit_code(tcp.sipp, 20), 0) << tcp.messages();
    for (media_callee* c : {&ringing, &udp, &tcp})
        c->sipp = -1;
    for (const std::string& slot : {ringing_slot, udp_slot, tcp_slot}) {
        SCOPED_TRACE(slot);
        std::string end = "<sns:DialogEND><Call-ID>" + slot + "</Call-ID></sns:DialogEND>";
        EXPECT_NE(bus.wait_for(end, 10), "");
        EXPECT_EQ(bus.lines_with(end).size(), 1u);
    }
    EXPECT_EQ(count_in_log("Reset: emptying the server core"), resets_before + 1);

    bus.send_command("<sns:RegisterResponse><CallID>" + phone.call_id +
                     "</CallID><CSeq>99</CSeq></sns:RegisterResponse>");
    EXPECT_TRUE(wait_log("RegisterResponse: Can't find Call-ID " + phone.call_id, 10)) << log_text();

    // Twice the refresh interval after the Reset, the registrar has heard nothing.
    timeval twice_the_refresh = {6, 0};
    setsockopt(registrar, SOL_SOCKET, SO_RCVTIMEO, &twice_the_refresh, sizeof twice_the_refresh);
    std::string resent = router_daemon_util::udp_receive(registrar);
    EXPECT_EQ(resent, "");

    // A 200 to the old REGISTER arrives late: had it found a trunk, that trunk
    // would report a refresh of 20 s.
    int late_seen = count_in_log("tag=registrar");
    udp_send_to(registrar, sip_port, registrar_ok(old_register, 40));
    EXPECT_TRUE(wait_log_count("tag=registrar", late_seen + 1, 10)) << log_text();

    // The same trunk set up again registers in a dialog of its own.
    setup_trunk();
    std::string fresh_register = register_trunk(3600);
    ASSERT_NE(fresh_register, "") << log_text();
    EXPECT_NE(header(fresh_register, "Call-ID"), header(old_register, "Call-ID"));
    EXPECT_NE(bus.wait_for("<Minor>Refresh interval 1800 seconds</Minor>", 10), "") << log_text();
    bus.read_for(300);
    std::vector<std::string> statuses = bus.lines_with("<sns:TrunkStatus>");
    EXPECT_EQ(statuses.size(), 2u);
    EXPECT_TRUE(bus.lines_with("Refresh interval 20 seconds").empty());

    // The emptied core takes new calls.
    media_callee& again = add_callee("tests/corebus/scenarios/reset_answering_uas.xml", "again");
    EXPECT_NE(call("again", again), "") << again.messages();
}

}  // namespace reset_daemon_test
