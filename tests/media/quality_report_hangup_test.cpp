// A leg ended by the caller's BYE: the DialogHangup event carries the leg's
// voice-quality report, and the leg's RTCP says goodbye to the caller's
// RTCP port with "Call Disconnected".
#include <poll.h>

#include "media/quality_report.h"
#include "media/rtcp.h"
#include "tests/media/leg_dialog_fixture.h"

namespace quality_report_hangup_test {

std::vector<std::string> reports;
void on_hangup(int, const str& reason, const str& report)
{
    reports.push_back(text_of(reason) + "|" + text_of(report));
}

class quality_report_hangup : public leg_dialog_test {
protected:
    void SetUp() override
    {
        leg_dialog_test::SetUp();
        reports.clear();
        call_port_events.dialog_hangup = on_hangup;
    }
};

TEST_F(quality_report_hangup, callers_bye_ends_the_leg_with_the_report_and_an_rtcp_bye)
{
    int slot = connected_leg("vq-bye", leg_dialog_offer("sendrecv"));
    call_port& cp = call_ports[slot];
    str loopback = str((u8)127, (u8)0, (u8)0, (u8)1);
    UDP callers_rtcp;
    ASSERT_TRUE(callers_rtcp.open(0, loopback, true));
    ASSERT_TRUE(cp.rtcp4.open(0, loopback, true));
    cp.rtcp_destination = ip_adr(loopback, callers_rtcp.get_port());
    call_port_schedule_rtcp_update(cp);

    deliver(cp, dialog_request("BYE", "vq-bye", 2));
    ASSERT_EQ(reports.size(), 1u);
    const std::string& got = reports[0];
    EXPECT_EQ(got.rfind("bye|VQSessionReport: CallTerm\r\nLocalMetrics:\r\n", 0), 0u);
    EXPECT_NE(got.find("\r\nCallID:vq-bye\r\n"), std::string::npos);
    EXPECT_NE(got.find("\r\nx-SIPterm:SDC=OK SDR=AN\r\n"), std::string::npos);
    // An inbound leg reports no SIP metrics of its own.
    EXPECT_EQ(got.find("x-SIPmetrics"), std::string::npos);

    pollfd p = {callers_rtcp.fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 2000), 1);
    str bye;
    ip_adr from;
    callers_rtcp.receive(bye, from);
    EXPECT_EQ(bye.at(1), 203);
    EXPECT_EQ(text_of(bye.substr(9, bye.at(8))), "Call Disconnected");
}

TEST_F(quality_report_hangup, an_unacknowledged_refusal_ends_the_leg_once_with_timeout)
{
    int slot = connected_leg("vq-noack", leg_dialog_offer("sendrecv"));
    call_port_on_transaction_timeout(-1);
    call_port_on_transaction_timeout(call_port_slots);
    EXPECT_TRUE(reports.empty());
    call_port_on_transaction_timeout(slot);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("timeout|VQSessionReport: CallTerm\r\n", 0), 0u) << reports[0];
    EXPECT_NE(reports[0].find("\r\nCallID:vq-noack\r\n"), std::string::npos);
    EXPECT_TRUE(call_port::is_free(call_ports[slot]));
    // The slot is free now: a second timeout of the same transaction does nothing.
    call_port_on_transaction_timeout(slot);
    EXPECT_EQ(reports.size(), 1u);
}

}
