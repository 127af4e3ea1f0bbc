// Media supervision on the running daemon with timeout_connected 10, three
// calls watched at once:
// - an answered leg whose peer stops sending while the port sends is ended
//   with a BYE whose Reason says "No Media", the application hears
//   "nomedia", and the operator gets "RTP timeout" with the dialog's
//   messages, in which the peer's SRTP key does not show;
// - an answered leg whose answer gives no address to send to (so nothing is
//   sent) ends with "Media Timeout", "oneway" and "Unconnected call";
// - a caller left ringing gets 480 and nobody gets an email.
#include "tests/corebus/media_commands_daemon_fixture.h"

namespace media_supervision_daemon_test {

using namespace rtp_receive_fixture;

const char* const keyed_callee = "tests/corebus/scenarios/keyed_uas.xml";
// The key in the callee's answer, as it stands in its a=crypto line.
const char* const callee_key = "Zm9vYmFyU2VjcmV0S2V5TWF0ZXJpYWwwMTIzNDU2";

class media_supervision : public media_commands_daemon_test {
protected:
    // The caller needs no password; the dialogs' messages are traced, for
    // the emails.
    std::string extra_settings() const override
    {
        return "<timeout_connected>10</timeout_connected><allow_empty_passwords>true</allow_empty_passwords>"
               "<log_sip_dialog>true</log_sip_dialog>";
    }
    std::string rules() const override
    {
        return "GetDialogState\t<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>180</StateCode>"
               "<StateReason>Ringing</StateReason></sns:SetDialogState>\n";
    }
};

TEST_F(media_supervision, silent_media_ends_the_call_with_the_reason_and_tells_the_operator)
{
    media_callee& silent = add_callee(keyed_callee, "silent", {"-key", "address", "127.0.0.1"});
    media_callee& nowhere = add_callee(keyed_callee, "nowhere", {"-key", "address", "0.0.0.0"});
    std::string ringing_folder = top() + "/ringing";
    mkdir(ringing_folder.c_str(), 0700);
    pid_t ringing = sipp_start("tests/corebus/scenarios/uac_left_ringing.xml", free_tcp_udp_port(), ringing_folder,
                               sip_port);
    std::string slot_silent = call("sup-silent", silent);
    ASSERT_FALSE(slot_silent.empty()) << log_text() << silent.messages();
    std::string slot_nowhere = call("sup-nowhere", nowhere);
    ASSERT_FALSE(slot_nowhere.empty()) << log_text() << nowhere.messages();

    // Half a second of media from the silent leg's peer, then nothing.
    silent.media.set(ip_adr(loopback(), silent.pbx_media_port()));
    for (int n = 1; n <= 25; n++) {
        rtp_header h;
        h.seq = n;
        h.ts = 160u * (uint32_t)n;
        std::string silence(160, (char)0xFF);
        silent.media.send(rtp_packet(h, str(silence.data(), 160)));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    std::string hangup_silent = bus.wait_for("<sns:DialogHangup><Call-ID>" + slot_silent + "</Call-ID>", 30);
    EXPECT_NE(hangup_silent.find("<Reason>nomedia</Reason>"), std::string::npos) << hangup_silent << log_text();
    std::string hangup_nowhere = bus.wait_for("<sns:DialogHangup><Call-ID>" + slot_nowhere + "</Call-ID>", 10);
    EXPECT_NE(hangup_nowhere.find("<Reason>oneway</Reason>"), std::string::npos) << hangup_nowhere << log_text();
    EXPECT_EQ(sipp_exit_code(ringing, 30), 0) << sipp_messages(ringing_folder) << log_text();
    EXPECT_EQ(sipp_exit_code(silent.sipp, 10), 0) << silent.messages();
    silent.sipp = -1;
    EXPECT_EQ(sipp_exit_code(nowhere.sipp, 10), 0) << nowhere.messages();
    nowhere.sipp = -1;
    EXPECT_NE(silent.messages().find("Reason: Preemption;cause=3;text=\"No Media\""), std::string::npos)
        << silent.messages();
    EXPECT_NE(nowhere.messages().find("Reason: Preemption;cause=3;text=\"Media Timeout\""), std::string::npos)
        << nowhere.messages();
    bus.read_for(500);

    std::vector<std::string> mails = bus.lines_with("<sns:AdminEmail>");
    ASSERT_EQ(mails.size(), 2u) << log_text();
    std::string rtp_mail, call_mail;
    for (const std::string& m : mails) {
        if (m.find("<Type>email_rtp_timeout</Type>") != std::string::npos)
            rtp_mail = m;
        if (m.find("<Type>email_call_timeout</Type>") != std::string::npos)
            call_mail = m;
    }
    EXPECT_NE(rtp_mail.find("<Subject>RTP timeout</Subject>"), std::string::npos) << rtp_mail;
    EXPECT_NE(rtp_mail.find("sip:3001@127.0.0.1:" + std::to_string(silent.sip)), std::string::npos) << rtp_mail;
    EXPECT_NE(rtp_mail.find("<Attachment>"), std::string::npos) << rtp_mail;
    EXPECT_EQ(rtp_mail.find(callee_key), std::string::npos) << rtp_mail;
    EXPECT_NE(call_mail.find("<Subject>Unconnected call</Subject>"), std::string::npos) << call_mail;
    EXPECT_NE(call_mail.find("<Attachment>"), std::string::npos) << call_mail;
    EXPECT_EQ(call_mail.find(callee_key), std::string::npos) << call_mail;
    EXPECT_EQ(count_in_log(callee_key), 0);
}

}
