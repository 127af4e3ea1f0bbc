// STUN on a SIP UDP socket: binding requests answered on the loopback over IPv4
// and IPv6, datagrams that are not STUN, and binding responses handed only to
// the trunk whose request they answer, from the server it asked.
#include "net/stun_sip.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <vector>

#include "net/stun_message.h"
#include "net/stun_trunk_hooks.h"
#include "tests/net/net_test_util.h"

namespace {

// Runs the STUN handling of a SIP socket with real UDP sockets on the loopback. The tests hand
// datagrams to the handler themselves, and its result tells whether the datagram was STUN or is
// left to SIP. Requests are answered through the socket that is passed in. Responses go through
// the global trunk hooks, which are replaced here by functions that list prepared trunks and
// record deliveries; that state is shared between cases and must be set before the handler is
// called.
struct answer_case {
    const char* name;
    str loopback;
    int expected_size;
    int family;
};

class stun_sip_answer : public ::testing::TestWithParam<answer_case> {};

TEST_P(stun_sip_answer, binding_request_gets_mapped_address_from_the_same_socket)
{
    const answer_case& c = GetParam();
    UDP sip, phone;
    // Port 0 lets the system pick free ports, so the real ones are read back with get_port().
    ASSERT_TRUE(sip.open(0, c.loopback, true));
    ASSERT_TRUE(phone.open(0, c.loopback, true));
    ASSERT_TRUE(phone.set(ip_adr(c.loopback, sip.get_port())));
    str request = stun_trunk_binding_request();
    ASSERT_TRUE(phone.send(request));

    ASSERT_TRUE(readable(sip));
    str datagram;
    ip_adr sender;
    sip.receive(datagram, sender);
    EXPECT_TRUE(stun_on_sip_datagram(sip, datagram, sender));

    ASSERT_TRUE(readable(phone));
    str answer;
    ip_adr from;
    phone.receive(answer, from);
    // The answer has to leave from the very port the phone asked, not from a socket of its own.
    EXPECT_EQ(from, ip_adr(c.loopback, sip.get_port()));
    ASSERT_EQ(answer.length(), c.expected_size);
    EXPECT_EQ(stun_read_u16(answer, 0), stun_binding_response);
    // The sizes follow from the address: 20 bytes of header, 4 of attribute header, 4 for family
    // and port, then 4 or 16 address bytes, giving 32 or 44. The length field thus holds 12 or 24,
    // and the attribute length 8 or 20.
    EXPECT_EQ(stun_read_u16(answer, 2), c.expected_size - 20);
    EXPECT_EQ(answer.substr(4, 16), request.substr(4, 16));
    EXPECT_EQ(stun_read_u16(answer, 20), stun_mapped_address);
    EXPECT_EQ(stun_read_u16(answer, 22), c.expected_size - 24);
    EXPECT_EQ(answer.at(24), 0);
    EXPECT_EQ(answer.at(25), c.family);
    // The mapped address is the sender as the SIP socket saw it; on the loopback that is the
    // phone's own port and address.
    EXPECT_EQ(stun_read_u16(answer, 26), phone.get_port());
    EXPECT_EQ(answer.substr(28), c.loopback);
}

INSTANTIATE_TEST_SUITE_P(families, stun_sip_answer,
                         ::testing::Values(answer_case{"ipv4", v4_loopback, 32, 1},
                                           answer_case{"ipv6", v6_loopback, 44, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct not_stun_case {
    const char* name;
    str datagram;
};

class stun_sip_not_stun : public ::testing::TestWithParam<not_stun_case> {};

// A false result is what passes a datagram on to SIP. Seven zero bytes are refused despite the
// leading zero, and a SIP request is told apart by its first byte, a letter.
TEST_P(stun_sip_not_stun, is_left_to_sip)
{
    UDP sip;
    ASSERT_TRUE(sip.open(0, v4_loopback, true));
    EXPECT_FALSE(stun_on_sip_datagram(sip, GetParam().datagram, ip_adr(v4_loopback, 5062)));
}

INSTANTIATE_TEST_SUITE_P(cases, stun_sip_not_stun,
                         ::testing::Values(not_stun_case{"seven_bytes_from_zero", str((char)0, 7)},
                                           not_stun_case{"first_byte_two", bytes_of({2, 0, 0, 0, 0, 0, 0, 0})},
                                           not_stun_case{"sip_request", str("OPTIONS sip:a@b SIP/2.0\r\n\r\n")},
                                           not_stun_case{"empty", str()}),
                         [](const auto& info) { return std::string(info.param.name); });

// The core's side, as a test double of the hooks: two trunks with their requests.
std::vector<std::string> delivered;
// Refilled by each response case, since the requests carry fresh ids every time.
std::list<stun_trunk_request> trunks;

std::list<stun_trunk_request> list_trunks()
{
    return trunks;
}

void record_response(const str& trunk, const stun_message& response)
{
    str address;
    int port = 0;
    stun_extract_address(response.attributes[stun_mapped_address - 1], address, port);
    delivered.push_back(text_of(trunk) + " " + text_of(ip_port_to_string(ip_adr(address, port))));
}

// Copies the 16 id bytes at offset 4 of the request, the part that ties a response to the trunk
// that asked.
str response_to(const str& request)
{
    stun_message m(stun_binding_response, request.substr(4, 16));
    m.attribute(stun_mapped_address) = stun_address_attribute(1, bytes_of({198, 51, 100, 9}), 40000);
    return m.encode();
}

struct response_case {
    const char* name;
    int answered_trunk;     // whose request the response carries the id of; -1: a fresh id
    ip_adr sender;
    bool hooks;
    // One entry for each delivery; empty when the response must be dropped.
    std::vector<std::string> expected;
};

// The two servers share a port and differ only in address, so swapping them tests the address
// comparison alone; the case with port 3479 tests the port alone.
const ip_adr server_a(bytes_of({192, 0, 2, 1}), 3478);
const ip_adr server_b(bytes_of({192, 0, 2, 2}), 3478);

class stun_sip_response : public ::testing::TestWithParam<response_case> {};

TEST_P(stun_sip_response, goes_only_to_the_trunk_that_asked_that_server)
{
    const response_case& c = GetParam();
    delivered.clear();
    // The third trunk has not sent a request yet. It names server_a, so a response from there with
    // an unknown id must not be taken as its answer.
    trunks = {{str("a"), stun_trunk_binding_request(), server_a},
              {str("b"), stun_trunk_binding_request(), server_b},
              {str("fresh"), str(), server_a}};
    // Without hooks there is no trunk list to search, and the handler must cope with null pointers
    // in both places.
    stun_trunks = c.hooks ? stun_trunk_hooks{&list_trunks, &record_response} : stun_trunk_hooks{nullptr, nullptr};
    str request = c.answered_trunk < 0 ? stun_trunk_binding_request()
                                       : std::next(trunks.begin(), c.answered_trunk)->request;
    UDP sip;
    ASSERT_TRUE(sip.open(0, v4_loopback, true));
    // True even where nothing is delivered: an unmatched response is still STUN and must not reach
    // the SIP parser.
    EXPECT_TRUE(stun_on_sip_datagram(sip, response_to(request), c.sender));
    EXPECT_EQ(delivered, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    cases, stun_sip_response,
    ::testing::Values(response_case{"from_the_asked_server", 0, server_a, true, {"a 198.51.100.9:40000"}},
                      response_case{"second_trunk", 1, server_b, true, {"b 198.51.100.9:40000"}},
                      response_case{"from_another_server", 0, server_b, true, {}},
                      response_case{"from_another_port", 0, ip_adr(server_a.adr, 3479), true, {}},
                      response_case{"unknown_transaction", -1, server_a, true, {}},
                      response_case{"no_trunks_registered", 0, server_a, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
