// What a call leg sent to a registration takes of it, read from the store
// after real REGISTERs were handled and granted: where the phone is, over
// what, its user agent, and whether its flow is kept (NAT seen or outbound).
#include <gtest/gtest.h>

#include "core_registration_state.h"

#include <string>
#include <vector>

#include "registrar/register_handling.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/pending_packets.h"
#include "sip/transactions.h"
#include "tests/common/text.h"

namespace registration_route_test {

// Shared by the cases because the send hook is a plain function; SetUp empties it, so a case never
// sees an earlier case's answer.
std::vector<sip_packet> answers;

// Takes the place of the wire send and copies the message out of the record, so the test can read
// the answer's code later.
bool keep_answer(int, pending_packet& record, const str&)
{
    answers.push_back(record.message);
    return true;
}

// The policy question goes nowhere: the test body gives the policy itself with
// registration_set_policy.
void no_policy_question(const str&, const str&, const str&, const str&) {}
void no_report(const register_request_report&) {}

struct route_case {
    const char* why;
    const char* transport;
    const char* via_tail;       // after the sent-by, before the branch
    // Spliced in as whole header lines just before Content-Length, so a non-empty value must end
    // with its own CRLF.
    const char* extra;
    bool has_flow;
};

class registration_route_of_store : public ::testing::TestWithParam<route_case> {
protected:
    void SetUp() override
    {
        answers.clear();
        sip_wire_test_seam.send = keep_answer;
        register_event_test_seam.get_register_policy = no_policy_question;
        register_event_test_seam.register_request = no_report;
        // The policy below carries no password, so this setting lets the REGISTER through without
        // a challenge.
        set_setting_raw(setting_allow_empty_passwords, "true");
    }
    void TearDown() override
    {
        restore_core_registration_state();
    }
};

TEST_P(registration_route_of_store, a_granted_binding_gives_its_route)
{
    const route_case& c = GetParam();
    std::string text = std::string("REGISTER sip:pbx.test SIP/2.0\r\nVia: SIP/2.0/") + c.transport +
                       " 192.0.2.5:5060" + c.via_tail + ";branch=z9hG4bK-r1\r\n"
                       "From: <sip:alice@pbx.test>;tag=f\r\nTo: <sip:alice@pbx.test>\r\nCall-ID: route-1\r\n"
                       "CSeq: 1 REGISTER\r\nContact: <sip:alice@192.0.2.5:5060>\r\nUser-Agent: Phone/7\r\n" +
                       c.extra + "Content-Length: 0\r\n\r\n";
    sip_packet request(str_of(text));
    // Port 5062 differs from the 5060 in the Via and the Contact, so the address expected below
    // can only be the packet's source.
    request.peer = ip_adr(string_to_ip(str("192.0.2.5")), 5062);
    request.transport = sip_transport(std::string(c.transport) == "UDP" ? sip_transport::udp : sip_transport::tcp);
    request.socket = str("udp:1");
    // The order matters: the request opens the record, the policy lets it be checked, and the
    // answer grants it for 60 seconds. The later calls find it by Call-ID route-1, and the answer
    // also by CSeq 1.
    registration_receive(request, true);
    registration_set_policy(str("route-1"), true, str::null, str("pbx.test"), str("alice"), str::null, false);
    registration_answer(str("route-1"), 1, 200, str::null, 60);
    // Stops here when nothing was sent, since back() on an empty vector is undefined.
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(answers.back().code, 200);
    registration_route route;
    ASSERT_TRUE(registration_route_of(str("route-1"), route));
    EXPECT_EQ(route.has_flow, c.has_flow);
    EXPECT_EQ(text_of(ip_port_to_string(route.address)), "192.0.2.5:5062");
    EXPECT_EQ(route.transport, request.transport);
    EXPECT_EQ(text_of(route.socket), "udp:1");
    EXPECT_EQ(text_of(route.user_agent), "Phone/7");
    // A Call-ID that never registered gives false, even with a route object already filled by the
    // call above.
    EXPECT_FALSE(registration_route_of(str("route-2"), route));
}

// The peer port is 5062 in each case, so the Via and the extra header decide the flow: rport 5060
// equals the sent-by port and gives none, rport 5062 differs and gives one, and outbound support
// gives one without any rport. The case names become test name suffixes, so they must be unique
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    cases, registration_route_of_store,
    ::testing::Values(route_case{"udp_without_nat", "UDP", ";rport=5060", "", false},
                      route_case{"udp_behind_nat", "UDP", ";rport=5062", "", true},
                      route_case{"outbound", "UDP", "", "Supported: outbound\r\n", true}),
    [](const ::testing::TestParamInfo<route_case>& info) { return std::string(info.param.why); });

} // namespace registration_route_test
