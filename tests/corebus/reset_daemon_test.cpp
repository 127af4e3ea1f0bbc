// Reset on the running daemon (pbx_test_bus) with three calls to sipp
// callees: one left ringing, one answered over UDP and one answered over
// TCP. Each callee sees the end its state asks for (CANCEL, BYE, BYE), the
// TCP one before its connection closes (sipp fails the call otherwise), and
// the bus hears one DialogEND per leg; StartDialog works afresh after it.
#include "tests/corebus/media_commands_daemon_fixture.h"

namespace reset_daemon_test {

class reset_daemon : public media_commands_daemon_test {};

TEST_F(reset_daemon, every_call_ends_as_its_state_asks_and_the_bus_hears_each_end)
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

    // The emptied core takes new calls.
    media_callee& again = add_callee("tests/corebus/scenarios/reset_answering_uas.xml", "again");
    EXPECT_NE(call("again", again), "") << again.messages();
}

}  // namespace reset_daemon_test
