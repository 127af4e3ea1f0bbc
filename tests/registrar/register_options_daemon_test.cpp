// What a REGISTER or SUBSCRIBE asks for changes its 200 and its report: NAT
// seen in the Via, path and outbound in Supported, an eventlist subscription.
#include <gtest/gtest.h>

#include "tests/registrar/register_daemon_fixture.h"

namespace register_options_daemon_test {

using namespace register_daemon_fixture;

// One request and what it must lead to. The request is sent twice, first to be challenged and then
// with the Digest answer, and both copies carry the same options.
struct option_case {
    const char* why;
    std::string method;
    std::string via_params;
    bool sent_by_5060;          // the Via names port 5060, not the phone's
    std::string extra;
    // An empty value means that the 200 must not have the header.
    std::vector<std::pair<std::string, std::string>> headers;   // of the 200
    const char* reported_expires;
};

class register_options : public register_daemon_fixture::register_daemon,
                         public ::testing::WithParamInterface<option_case> {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        // The bus rules answer as the application: the account is found and the expiry asked for
        // is granted. nat_udp 30 is the expiry that the NAT case expects in its report in place of
        // 60.
        start_with(std::string(found_policy_rule) + grant_asked_rule, "<nat_udp>30</nat_udp>");
    }
};

TEST_P(register_options, the_200_and_the_report_follow_the_request)
{
    const option_case& c = GetParam();
    udp_phone phone;
    register_message m;
    m.method = c.method;
    m.via_params = c.via_params;
    // Only the port in the Via changes; the phone keeps sending from its own socket.
    if (c.sent_by_5060)
        m.sent_by = "127.0.0.1:5060";
    m.extra = c.extra;
    std::string challenge = exchange(phone, m);
    ASSERT_EQ(status_line(challenge), "SIP/2.0 401 Authentication Required") << challenge;
    m.cseq++;
    // The case's headers are repeated, since the granted request is the one whose options count.
    // The method goes into the Digest hash, so a SUBSCRIBE answered as a REGISTER would not
    // verify.
    m.extra = c.extra + alice_authorization(challenge, "alice-secret", c.method);
    std::string answer = exchange(phone, m);
    ASSERT_EQ(status_line(answer), "SIP/2.0 200 Ok") << answer;
    // EXPECT and not ASSERT, so that one run shows each header that differs.
    for (const auto& [name, value] : c.headers)
        EXPECT_EQ(header(answer, name), value) << name << "\n" << answer;
    std::string report = bus.wait_for("<sns:RegisterRequest>", 5);
    EXPECT_EQ(event_field(report, "Expires"), c.reported_expires) << report;
}

// In the NAT case the Via names port 5060 and rport says 5062; the two differ, so the report has
// 30 although 60 was asked. In the path and outbound case the two options part: outbound comes
// back in Require, path in Supported.
INSTANTIATE_TEST_SUITE_P(
    cases, register_options,
    ::testing::Values(
        option_case{"plain", "REGISTER", "", false, "", {{"Require", ""}, {"Supported", ""}}, "60"},
        option_case{"rport_other_than_the_sent_by_port_is_nat", "REGISTER", ";rport=5062", true, "", {}, "30"},
        option_case{"path_and_outbound_supported",
                    "REGISTER",
                    "",
                    false,
                    "Supported: path, outbound\r\n",
                    {{"Require", "outbound"}, {"Supported", "path"}},
                    "60"},
        option_case{"dialog_subscription_with_eventlist",
                    "SUBSCRIBE",
                    "",
                    false,
                    "Event: dialog\r\nSupported: eventlist\r\n",
                    {{"Require", "eventlist"}},
                    "60"}),
    [](const ::testing::TestParamInfo<option_case>& info) { return std::string(info.param.why); });

} // namespace register_options_daemon_test
