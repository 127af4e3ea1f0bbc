// Requests inside an established call, through the whole daemon: sipp calls
// pbx_test_bus, whose rules answer the call, and then sends what a phone
// sends during a call. What sipp got is read from its message trace, what
// the application heard from the bus socket. A call cancelled while it rings
// ends with one report of the cancel, not a second one of the refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/bus_caller_daemon.h"
#include "tests/common/sipp_trace.h"

namespace in_dialog_daemon_test {

// The application answers the call at once and wants its keys.
const char* const answer_rule =
    "GetDialogState\t<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>200</StateCode>"
    "<StateReason>Ok</StateReason><AnalyseDTMF>true</AnalyseDTMF></sns:SetDialogState>\n";
// The application rings the call and leaves it ringing.
const char* const ring_rule =
    "GetDialogState\t<sns:SetDialogState><CallID>{Call-ID}</CallID><StateCode>180</StateCode>"
    "<StateReason>Ringing</StateReason></sns:SetDialogState>\n";

// The final response (the last one with status 200 or above) that carries
// the CSeq, "" when none arrived.
std::string final_response(const std::vector<std::string>& messages, const std::string& cseq)
{
    std::string out;
    for (const std::string& m : messages)
        if (sip_first_line(m).rfind("SIP/2.0 ", 0) == 0 && sip_first_line(m).substr(8, 1) != "1" &&
            sip_header_of(m, "CSeq") == cseq)
            out = m;
    return out;
}

class in_dialog : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return answer_rule; }
};

TEST_F(in_dialog, each_request_is_answered_and_told_to_the_application)
{
    ASSERT_EQ(run_sipp("tests/media/scenarios/uac_in_dialog_requests.xml"), 0) << failure_text();
    std::string slot = call_slot();
    ASSERT_NE(slot, "") << log_text();
    std::vector<std::string> got = received();

    const struct {
        const char* cseq;
        const char* status;
    } finals[] = {
        {"1 INVITE", "SIP/2.0 200 Ok"},  {"2 INFO", "SIP/2.0 200 Ok"},   {"3 INFO", "SIP/2.0 200 Ok"},
        {"4 INFO", "SIP/2.0 200 Ok"},    {"5 INVITE", "SIP/2.0 200 Ok"}, {"6 UPDATE", "SIP/2.0 200 Ok"},
        {"7 REFER", "SIP/2.0 202 Accepted"}, {"8 BYE", "SIP/2.0 200 Ok"},
    };
    for (const auto& f : finals) {
        SCOPED_TRACE(f.cseq);
        EXPECT_EQ(sip_first_line(final_response(got, f.cseq)), f.status);
    }
    // Only the INFO that asked to record is answered with the header.
    EXPECT_EQ(sip_header_of(final_response(got, "4 INFO"), "Record"), "on");
    EXPECT_EQ(sip_header_of(final_response(got, "3 INFO"), "Record"), "");
    // The peer holds the call: our answer only receives.
    std::string hold = final_response(got, "5 INVITE");
    EXPECT_EQ(sip_header_of(hold, "Content-Type"), "application/sdp");
    EXPECT_NE(hold.find("a=recvonly"), std::string::npos) << hold;
    EXPECT_EQ(hold.find("a=sendrecv"), std::string::npos) << hold;
    // An UPDATE without an offer gets no answer in return.
    std::string update = final_response(got, "6 UPDATE");
    EXPECT_EQ(sip_header_of(update, "Content-Length"), "0") << update;
    // sipp's trace ends each message with line breaks of its own.
    EXPECT_EQ(sip_body_of(update).find_first_not_of("\r\n"), std::string::npos) << update;

    std::vector<std::string> notifies;
    for (const std::string& m : got)
        if (sip_first_line(m).rfind("NOTIFY ", 0) == 0)
            notifies.push_back(m);
    ASSERT_EQ(notifies.size(), 1u);
    EXPECT_EQ(sip_header_of(notifies[0], "Event"), "refer");
    EXPECT_EQ(sip_header_of(notifies[0], "Content-Type"), "message/sipfrag");
    EXPECT_EQ(sip_body_of(notifies[0]).substr(0, 14), "SIP/2.0 200 Ok") << notifies[0];

    const std::string id = "<Call-ID>" + slot + "</Call-ID>";
    for (const std::string& event : {"<sns:DialogDTMF>" + id + "<DTMF>5</DTMF>",
                                     "<sns:CMC>" + id + "<Cmc>4711</Cmc>",
                                     "<sns:DialogRec>" + id + "<State>on</State>",
                                     "<sns:DialogHold>" + id + "<State>sendonly</State>",
                                     "<sns:DialogRefer>" + id + "<ReferTo>&lt;sip:4001@"}) {
        SCOPED_TRACE(event);
        EXPECT_NE(bus.wait_for(event, 10), "") << log_text();
    }
    ASSERT_NE(bus.wait_for("<sns:DialogHangup>" + id, 10), "");
    bus.read_for(500);
    std::vector<std::string> hangups = bus.lines_with("<sns:DialogHangup>" + id);
    ASSERT_EQ(hangups.size(), 1u);
    EXPECT_NE(hangups[0].find("<Reason>bye</Reason>"), std::string::npos) << hangups[0];
}

class cancelled_call : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return ring_rule; }
};

TEST_F(cancelled_call, ends_the_invite_with_487_and_one_cancel_report)
{
    ASSERT_EQ(run_sipp("tests/media/scenarios/uac_cancel_ringing.xml"), 0) << failure_text();
    std::string slot = call_slot();
    ASSERT_NE(slot, "") << log_text();
    std::vector<std::string> got = received();
    EXPECT_EQ(sip_first_line(final_response(got, "1 CANCEL")), "SIP/2.0 200 Ok");
    EXPECT_EQ(sip_first_line(final_response(got, "1 INVITE")), "SIP/2.0 487 Request Terminated");

    const std::string id = "<sns:DialogHangup><Call-ID>" + slot + "</Call-ID>";
    ASSERT_NE(bus.wait_for(id, 10), "");
    // Long enough for a second report to follow the first.
    bus.read_for(2000);
    std::vector<std::string> hangups = bus.lines_with(id);
    ASSERT_EQ(hangups.size(), 1u) << hangups.back();
    EXPECT_NE(hangups[0].find("<Reason>cancel</Reason>"), std::string::npos) << hangups[0];
}

} // namespace in_dialog_daemon_test
