// From outside, the daemon up: a SIP caller whose From display holds a quote,
// an angle bracket and an ampersand reaches the application's dispatcher as a
// GetDialogPolicy record with that display unchanged and the caller's
// transport; the test bus client, answering through the stand-in dispatchers,
// refuses the call.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/bus_caller_daemon.h"

namespace dialog_policy_record_daemon_test {

class dialog_policy_record_daemon : public bus_caller_daemon_test {
protected:
    const char* rules() const override { return ""; }
};

TEST_F(dialog_policy_record_daemon, the_record_holds_the_display_unchanged)
{
    ASSERT_EQ(run_sipp("tests/calls/scenarios/uac_quoted_display_refused.xml"), 0) << failure_text();
    std::string asked = bus.wait_for("<sns:GetDialogPolicy>", 10);
    ASSERT_NE(asked, "") << log_text();
    // On the bus the core escaped the display's markup characters.
    EXPECT_EQ(asked.find("a\\\"<b&"), std::string::npos) << asked;
    EXPECT_NE(asked.find("&lt;b&amp;"), std::string::npos) << asked;

    ASSERT_TRUE(wait_log("Stand-in record: GetDialogPolicy|", 10)) << log_text();
    std::string log = log_text();
    size_t at = log.find("Stand-in record: GetDialogPolicy|");
    std::string record = log.substr(at, log.find('\n', at) - at);
    std::string from = "|From=\"a\\\"<b&\" <sip:3001@127.0.0.1:" + std::to_string(sipp_port) + ">;tag=";
    EXPECT_NE(record.find(from), std::string::npos) << record;
    std::string transport = "|Transport=udp:127.0.0.1:" + std::to_string(sipp_port) + "|";
    EXPECT_NE(record.find(transport), std::string::npos) << record;
    EXPECT_NE(log.find("Stand-in called: answer_dialog_policy"), std::string::npos);
    EXPECT_NE(log.find("Stand-in called: dispatch_incoming_call"), std::string::npos);
}

}  // namespace dialog_policy_record_daemon_test
