// Address placeholders expanded per transmission: our address, port and
// transport on the sending socket, the address family, the web address,
// unknown words and unclosed braces.
#include <gtest/gtest.h>

#include "settings/settings.h"
#include "net/host_network.h"
#include "sip/address_placeholders.h"
#include "sip/sip_packet.h"
#include "sip_ports_util.h"
#include "sip_test_util.h"

namespace {

// Opens real SIP listeners on free ports and checks how placeholders in message text are filled in
// from the sending socket, the transport and the destination. Most tests call
// expand_address_placeholders through a small helper; one prints a whole packet to show that
// headers are expanded at that point. Expected texts are built from the ports picked at run time,
// so the listeners must be open before anything is compared.
const str loopback = str((u8)127, (u8)0, (u8)0, (u8)1);

class address_placeholders : public ::testing::Test {
protected:
    int port = 0, tls_port = 0;

    void SetUp() override
    {
        port = free_sip_port();
        tls_port = free_sip_port();
        std::string p = std::to_string(port);
        open_sip_ports_on("127.0.0.1:" + p, "127.0.0.1:" + p, "127.0.0.1:" + std::to_string(tls_port));
        // With exactly one UDP entry, the first key of the map is the name of the socket under
        // test.
        ASSERT_EQ(sip_udp_ports.size(), 1u);
    }

    str expand(const char* text, const str& destination, int transport, const str& socket)
    {
        return expand_address_placeholders(text, destination, sip_transport(transport), socket);
    }
};

TEST_F(address_placeholders, contact_carries_the_socket_address_port_and_transport)
{
    str socket = sip_udp_ports.begin()->first;
    sip_packet m(m_register, name_addr(str("<sip:a@h>")), name_addr(str("<sip:a@h>")), "c", str());
    m.request_uri.set("sip:h");
    m.socket = socket;
    // The placeholders stay in the stored headers; they are filled in by print, which is given the
    // destination and the transport.
    m.contacts.push_back(name_addr(str("<sip:a@{x-pre-adr}:{x-pre-port};transport={x-pre-trans}>")));
    m.vias.push_back("SIP/2.0/{x-pre-trans} {x-pre-adr}:{x-pre-port};branch=z9hG4bK-x");
    std::string text = text_of(m.print(ip_adr(loopback, 5060), sip_transport(sip_transport::udp)));
    std::string p = std::to_string(port);
    EXPECT_EQ(head_value(text, "Contact: "), "<sip:a@127.0.0.1:" + p + ";transport=udp>") << text;
    EXPECT_EQ(head_value(text, "Via: "), "SIP/2.0/udp 127.0.0.1:" + p + ";branch=z9hG4bK-x");
}

TEST_F(address_placeholders, values_per_interface)
{
    str socket = sip_udp_ports.begin()->first;
    str v6 = string_to_ip("::1");
    std::string p = std::to_string(port);
    std::string tp = std::to_string(tls_port);
    struct row {
        const char* text;
        str destination;
        int transport;
        str socket;
        std::string expected;
    };
    // The family follows the destination: an IPv6 one gives IP6 even on the IPv4 socket. Words
    // after the name inside the braces are ignored, transport none gives an empty text, and an
    // unclosed brace is left as it is.
    const row rows[] = {
        {"{x-pre-adr}:{x-pre-port}", loopback, sip_transport::udp, socket, "127.0.0.1:" + p},
        // Without a socket name: the port of a listener of the transport.
        {"{x-pre-port}", loopback, sip_transport::tls, str(), tp},
        {"{x-pre-port}", loopback, sip_transport::tcp, str(), p},
        {"{x-pre-trans}/{x-pre-trans}", loopback, sip_transport::tls, str(), "tls/tls"},
        {"[{x-pre-trans}]", loopback, sip_transport::none, str(), "[]"},
        {"{x-pre-ipv}", loopback, sip_transport::udp, socket, "IP4"},
        {"{x-pre-ipv}", v6, sip_transport::udp, socket, "IP6"},
        {"{x-pre-ipv trailing words}", loopback, sip_transport::udp, socket, "IP4"},
        {"c=IN IP4 {x-pre-adrs}", loopback, sip_transport::udp, socket, "c=IN IP4 127.0.0.1"},
        // An unknown word stops the expansion: it and all after it stay.
        {"{x-pre-ipv} {x-pre-what} {x-pre-adr}", loopback, sip_transport::udp, socket, "IP4 {x-pre-what} {x-pre-adr}"},
        {"a {x-pre-adr", loopback, sip_transport::udp, socket, "a {x-pre-adr"},
        {"no placeholder", loopback, sip_transport::udp, socket, "no placeholder"},
        {"{x-pre-}", loopback, sip_transport::udp, socket, "{x-pre-}"},
    };
    for (const row& r : rows)
        EXPECT_EQ(text_of(expand(r.text, r.destination, r.transport, r.socket)), r.expected) << r.text;
}

TEST_F(address_placeholders, the_wildcard_is_replaced_by_our_address_toward_the_destination)
{
    int any_port = free_sip_port();
    // A port without an address listens on the wildcard, which must never be sent to a peer as our
    // address.
    open_sip_ports_on(std::to_string(any_port), std::to_string(any_port), std::to_string(free_sip_port()));
    ASSERT_EQ(sip_udp_ports.size(), 1u);
    str socket = sip_udp_ports.begin()->first;
    // The expected address is asked for in the same direction as the expansion, toward loopback,
    // instead of being fixed here.
    str own = get_local_ip_for(loopback);
    std::string expected = text_of(ip_to_string(own, true)) + ":" + std::to_string(any_port);
    EXPECT_EQ(text_of(expand("{x-pre-adr}:{x-pre-port}", loopback, sip_transport::udp, socket)), expected);
    // Checks the expected text itself: if the lookup returned the wildcard, the comparison above
    // could pass for the wrong reason.
    EXPECT_NE(expected.rfind("0.0.0.0", 0), 0u);
}

TEST_F(address_placeholders, web_addresses_are_named_even_without_a_listener)
{
    // The fixture opens SIP ports only. The addresses depend on the host, so the test asks just
    // for a text that is not empty and, for https, has no placeholder left.
    EXPECT_FALSE(expand("{x-pre-http}", loopback, sip_transport::udp, str()).empty());
    std::string https = text_of(expand("{x-pre-https}", loopback, sip_transport::udp, str()));
    EXPECT_EQ(https.find("{x-pre-"), std::string::npos);
    EXPECT_FALSE(https.empty());
}

} // namespace
