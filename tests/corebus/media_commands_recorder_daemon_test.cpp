// SetRecording to a SIP URI on the running daemon: the core calls the
// recorder (a sipp callee) with a leg of its own that listens to the
// recorded leg, and hangs that leg up with a BYE when the recorded leg ends.
#include "tests/corebus/media_commands_daemon_fixture.h"

namespace media_commands_recorder_daemon_test {

const char* callee_scenario = "tests/corebus/scenarios/media_bridge_uas.xml";

class media_commands_recorder : public media_commands_daemon_test {};

TEST_F(media_commands_recorder, the_recorder_is_called_and_gets_a_bye_when_the_recorded_leg_ends)
{
    media_callee& a = add_callee(callee_scenario, "a");
    media_callee& recorder = add_callee(callee_scenario, "recorder");
    std::string slot_a = call("recorded-a", a);
    ASSERT_FALSE(slot_a.empty()) << log_text() << a.messages();

    bus.send_command("<sns:SetRecording><CallID>recorded-a</CallID><ID>r</ID><RecordFile>sip:rec@127.0.0.1:" +
                     std::to_string(recorder.sip) + "</RecordFile></sns:SetRecording>");
    for (int i = 0; i < 500 && recorder.messages().find("ACK sip:") == std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string invite = recorder.messages();
    ASSERT_NE(invite.find("INVITE sip:rec@127.0.0.1:" + std::to_string(recorder.sip)), std::string::npos)
        << invite << log_text();
    ASSERT_NE(invite.find("ACK sip:"), std::string::npos) << invite;
    // The recorder leg names the parties of the recorded one the other way
    // round; its From keeps the tag of the recorded leg's To.
    EXPECT_NE(invite.find("From: <sip:3001@127.0.0.1:" + std::to_string(a.sip) + ">;tag="), std::string::npos)
        << invite;
    EXPECT_NE(invite.find("To: \"Alice\" <sip:2001@pbx.example>\r\n"), std::string::npos) << invite;

    // The recorded leg ends: its peer gets a BYE, answers, and the recorder
    // gets one too.
    bus.send_command("<sns:SetDialogState>" + leg(slot_a) +
                     "<StateCode>487</StateCode><StateReason>Gone</StateReason></sns:SetDialogState>");
    EXPECT_EQ(sipp_exit_code(a.sipp, 20), 0) << a.messages() << log_text();
    a.sipp = -1;
    EXPECT_EQ(sipp_exit_code(recorder.sipp, 20), 0) << recorder.messages() << log_text();
    recorder.sipp = -1;
    EXPECT_NE(recorder.messages().find("BYE sip:"), std::string::npos);
    EXPECT_TRUE(wait_log("Monitored call on", 5)) << log_text();
}

}
