// Routing of pending packet records against dnsmasq on the loopback: every
// answer comes through a real query, and the resolver's callback routes the
// record again until a line is sent or nothing is left.
#include <cstdlib>

#include "tests/common/dnsmasq.h"
#include "tests/sip/dns_routing_util.h"

namespace {

using lines = std::vector<std::string>;

// Each test gets a dnsmasq of its own with a small r.test zone, started in SetUp. A test makes a
// record, hands its number to route_until_done and then checks what the hooks collected in
// dns_routing_util and which lines the record still holds.
class dns_routing_dnsmasq_test : public dns_routing_fixture {
protected:
    peer_process dnsmasq;

    void SetUp() override
    {
        dns_routing_fixture::SetUp();
        int port = free_udp_port();
        // A failed ASSERT in SetUp keeps the test body from running, so no test routes without its
        // name server.
        ASSERT_GT(port, 0);
        dns_server_port = port;
        // A nameserver line carries no port, so the port chosen above reaches the resolver through
        // dns_server_port.
        use_resolv_conf("nameserver 127.0.0.1\n");
        // Each name covers one path: d has NAPTR records but an SRV record for UDP alone, f just
        // an address, s an SRV record without NAPTR, 9.4.e an ENUM rule, and p one address of each
        // family.
        ASSERT_TRUE(dnsmasq_start(
            dnsmasq, port, "r.test",
            {"--naptr-record=d.r.test,50,50,s,SIPS+D2T,,_sips._tcp.d.r.test",
             "--naptr-record=d.r.test,90,50,s,SIP+D2T,,_sip._tcp.d.r.test",
             "--naptr-record=d.r.test,100,50,s,SIP+D2U,,_sip._udp.d.r.test",
             "--srv-host=_sip._udp.d.r.test,h.r.test,5062,10,60", "--host-record=h.r.test,192.0.2.11",
             "--host-record=f.r.test,192.0.2.12",
             "--srv-host=_sip._udp.s.r.test,t.r.test,5064,10,60", "--host-record=t.r.test,192.0.2.13",
             "--naptr-record=9.4.e.r.test,10,10,u,E2U+sip,!^.*$!sip:192.0.2.7!",
             "--host-record=p.r.test,192.0.2.5,2001:db8::5"}));
    }

    // Routes the record, then serves the DNS sockets (the answers' callbacks
    // route it again) until it sends or has no line left.
    void route_until_done(int number)
    {
        route_pending_packet(number);
        // The limit of 100 rounds turns an answer that never comes into failed expectations
        // instead of a hang. A discovery sends nothing, so it ends when its lines run out.
        for (int i = 0; i < 100 && dns_routing_util::sent.empty() && !lines_left(number).empty(); i++)
            dns_pump(100);
    }
};

// Port 5062 comes from the SRV record of h.r.test, not from the default 5060.
TEST_F(dns_routing_dnsmasq_test, naptr_records_lead_to_the_udp_srv_target)
{
    int number = make_record("INVITE", "sip:u@d.r.test", {"url sip:d.r.test"});
    route_until_done(number);
    EXPECT_EQ(dns_routing_util::sent, lines({"udp 192.0.2.11 5062"}));
    // The order-100 record (UDP) was tried first; TCP and TLS wait behind.
    EXPECT_EQ(lines_left(number),
              lines({"aaaa udp h.r.test 5062", "srv tcp _sip._tcp.d.r.test", "srv tls _sips._tcp.d.r.test"}));
}

// With no NAPTR answer the SRV names are tried for TLS, TCP and UDP, then the host's own
// addresses, AAAA before A.
TEST_F(dns_routing_dnsmasq_test, host_without_naptr_or_srv_falls_back_to_its_address)
{
    int number = make_record("INVITE", "sip:u@f.r.test", {"url sip:f.r.test"});
    route_until_done(number);
    EXPECT_EQ(dns_routing_util::sent, lines({"udp 192.0.2.12 5060"}));
    // Each lookup line is taken up twice: once to ask, once with the answer.
    EXPECT_EQ(resolved(number),
              lines({"url sip:f.r.test", "naptr f.r.test", "naptr f.r.test", "srv tls _sips._tcp.f.r.test",
                     "srv tls _sips._tcp.f.r.test", "srv tcp _sip._tcp.f.r.test", "srv tcp _sip._tcp.f.r.test",
                     "srv udp _sip._udp.f.r.test", "srv udp _sip._udp.f.r.test", "aaaa udp f.r.test 5060",
                     "aaaa udp f.r.test 5060", "a udp f.r.test 5060", "a udp f.r.test 5060",
                     "udp 192.0.2.12 5060"}));
    EXPECT_TRUE(lines_left(number).empty());
    // The 14 passes are one for the url line, two for each of the six lookups and one for the
    // send.
    EXPECT_EQ(pending_packet_find(number)->route_budget, pending_packet_route_budget - 14);
}

TEST_F(dns_routing_dnsmasq_test, srv_target_address_is_sent_over_udp)
{
    // Without IPv6 the SRV target adds no AAAA line, which would otherwise still stand in front of
    // the spare line checked below.
    system_ipv6 = false;
    int number = make_record("INVITE", "sip:u@s.r.test", {"srv udp _sip._udp.s.r.test", "udp 192.0.2.99 5060"});
    route_until_done(number);
    EXPECT_EQ(dns_routing_util::sent, lines({"udp 192.0.2.13 5064"}));
    // Routing stops at the first send, so the second destination stays with the record.
    EXPECT_EQ(lines_left(number), lines({"udp 192.0.2.99 5060"}));
}

// The trusted port is the 5060 of the discover line; the 5062 in the SRV record of this host plays
// no part.
TEST_F(dns_routing_dnsmasq_test, discovery_collects_the_addresses_of_a_host)
{
    int number = make_record("DISCOVER", "sip:h.r.test", {"discover h.r.test:5060"});
    route_until_done(number);
    EXPECT_EQ(dns_routing_util::trusted, lines({"trunk1 192.0.2.11:5060"}));
    EXPECT_EQ(dns_routing_util::finished, lines({"trunk1"}));
    // A finished discovery removes its record, while an INVITE that was sent keeps it.
    EXPECT_EQ(pending_packet_find(number), nullptr);
}

TEST_F(dns_routing_dnsmasq_test, enum_record_rewrites_the_request_uri_and_drops_the_other_lines)
{
    system_ipv6 = false;
    int number = make_record("INVITE", "sip:+49@e.r.test", {"enum 9.4.e.r.test", "udp 192.0.2.99 5060"});
    route_until_done(number);
    EXPECT_EQ(dns_routing_util::sent, lines({"udp 192.0.2.7 5060"}));
    EXPECT_EQ(text_of(pending_packet_find(number)->message.request_uri.get_text()), "sip:192.0.2.7");
    EXPECT_TRUE(lines_left(number).empty());
}

// Here the loop ends because the lines run out: every lookup comes back without a record, and the
// failure shows only in the log.
TEST_F(dns_routing_dnsmasq_test, host_without_any_record_leaves_nothing_to_send)
{
    int number = make_record("INVITE", "sip:u@none.r.test", {"url sip:none.r.test"});
    route_until_done(number);
    EXPECT_TRUE(dns_routing_util::sent.empty());
    EXPECT_TRUE(lines_left(number).empty());
    EXPECT_TRUE(log_capture_has("Could not determine destination address on " + std::to_string(-number)));
}

TEST_F(dns_routing_dnsmasq_test, discovery_trusts_both_address_families)
{
    int number = make_record("DISCOVER", "sip:p.r.test", {"discover p.r.test:5060"});
    route_until_done(number);
    // The IPv6 address stands in brackets to keep its colons apart from the port.
    EXPECT_EQ(dns_routing_util::trusted, lines({"trunk1 192.0.2.5:5060", "trunk1 [2001:db8::5]:5060"}));
    EXPECT_EQ(dns_routing_util::finished, lines({"trunk1"}));
}

} // namespace
