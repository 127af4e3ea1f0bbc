// Reset on the running daemon (pbx_test_bus) with three calls to sipp
// callees: one left ringing, one answered over UDP and one answered over
// TCP. Each callee sees the end its state asks for (CANCEL, BYE, BYE), the
// TCP one before its connection closes (sipp fails the call otherwise), and
// the bus hears one DialogEND per leg; StartDialog works afresh after it.
#include "tests/corebus/media_commands_daemon_fixture.h"

namespace reset_daemon_test {

class reset_daemon : public media_commands_daemon_test {
protected:
    // StartDialog towards the callee (URI parameters added to its address);
    // the slot once a response of that code came, "" when none did.
    std::string start_call(const std::string& call_id, const media_callee& callee, const std::string& params,
                           int code)
    {
        std::string target = "sip:3001@127.0.0.1:" + std::to_string(callee.sip) + params;
        bus.send_command("<sns:StartDialog><CallID>" + call_id + "</CallID><URI>&lt;" + target +
                         "&gt;</URI><From>&lt;sip:2001@pbx.example&gt;</From><To>&lt;" + target +
                         "&gt;</To></sns:StartDialog>");
        std::string update = bus.wait_for("<sns:UpdateCID><Old>" + call_id + "</Old><New>", 20);
        std::smatch m;
        if (!std::regex_search(update, m, std::regex("<New>([0-9]+)</New>")))
            return "";
        std::string slot = m[1];
        std::string wanted = "<Code>" + std::to_string(code) + "</Code>";
        for (int i = 0; i < 100; i++) {
            for (const std::string& l : bus.lines_with("<sns:DialogResponse><Call-ID>" + slot + "</Call-ID>"))
                if (l.find(wanted) != std::string::npos)
                    return slot;
            bus.read_for(100);
        }
        return "";
    }
};

TEST_F(reset_daemon, every_call_ends_as_its_state_asks_and_the_bus_hears_each_end)
{
    media_callee& ringing = add_callee("tests/corebus/scenarios/reset_ringing_uas.xml", "ringing");
    media_callee& udp = add_callee("tests/corebus/scenarios/reset_answering_uas.xml", "udp");
    media_callee& tcp = add_callee("tests/corebus/scenarios/reset_answering_uas.xml", "tcp", {"-t", "t1"});
    std::string ringing_slot = start_call("ringing", ringing, "", 180);
    ASSERT_NE(ringing_slot, "") << ringing.messages();
    std::string udp_slot = start_call("udp", udp, "", 200);
    ASSERT_NE(udp_slot, "") << udp.messages();
    std::string tcp_slot = start_call("tcp", tcp, ";transport=tcp", 200);
    ASSERT_NE(tcp_slot, "") << tcp.messages() << log_text();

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
    EXPECT_EQ(count_in_log("Reset: emptying the server core"), 1);

    // The emptied core takes new calls.
    media_callee& again = add_callee("tests/corebus/scenarios/reset_answering_uas.xml", "again");
    EXPECT_NE(start_call("again", again, "", 200), "") << again.messages();
}

}  // namespace reset_daemon_test
