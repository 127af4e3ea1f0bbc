// Routing of pending packet records through their destination lines with the
// answers already in the DNS cache: the order of the lines each step puts in
// front, the sends they lead to, the pauses for answers not cached (the query
// goes to a silent name server of the test on the loopback), the ENUM rewrite,
// the iteration budget and trunk discovery.
#include "tests/sip/dns_routing_util.h"

namespace {

using dns_routing_util::cached;
using lines = std::vector<std::string>;

const char* const three_naptr = "50 50 s SIPS+D2T - _sips._tcp.d.test\r\n"
                                "90 50 s SIP+D2T - _sip._tcp.d.test\r\n"
                                "100 50 s SIP+D2U - _sip._udp.d.test\r\n";

class dns_routing_test : public dns_routing_fixture {
protected:
    UDP name_server;    // never answers: a lookup the cache misses waits

    void SetUp() override
    {
        dns_routing_fixture::SetUp();
        ASSERT_TRUE(name_server.open(0, v4_loopback, true));
        dns_server_port = name_server.get_port();
        use_resolv_conf("nameserver 127.0.0.1\n");
    }
};

struct routing_case {
    const char* label;
    bool ipv4;
    bool ipv6;
    lines start;                    // destination lines of the record
    std::vector<cached> cache;
    lines trace;                    // lines taken up, in order
    lines sent;                     // lines handed to a send hook
    lines left;                     // destination lines when routing stopped
    lines waiting;                  // queries under way ("name type")
};

class dns_routing_table : public dns_routing_test, public ::testing::WithParamInterface<routing_case> {};

TEST_P(dns_routing_table, lines_sends_and_waits)
{
    const routing_case& c = GetParam();
    system_ipv4 = c.ipv4;
    system_ipv6 = c.ipv6;
    fill_cache(c.cache);
    int number = make_record("INVITE", "sip:u@d.test", c.start);
    route_pending_packet(number);
    EXPECT_EQ(resolved(number), c.trace);
    EXPECT_EQ(dns_routing_util::sent, c.sent);
    EXPECT_EQ(lines_left(number), c.left);
    EXPECT_EQ(queries_pending(), c.waiting);
}

INSTANTIATE_TEST_SUITE_P(
    cases, dns_routing_table,
    ::testing::Values(
        // The record that sorts last (order 100) leads.
        routing_case{"three_naptr_records_udp_first", true, true, {"url sip:d.test"},
                     {{"d.test", dns_naptr, three_naptr}},
                     {"url sip:d.test", "naptr d.test", "srv udp _sip._udp.d.test"}, {},
                     {"srv udp _sip._udp.d.test", "srv tcp _sip._tcp.d.test", "srv tls _sips._tcp.d.test"},
                     {"_sip._udp.d.test 1"}},
        routing_case{"no_naptr_falls_back_to_srv_then_addresses", true, true, {"url sip:d.test"},
                     {{"d.test", dns_naptr, ""}},
                     {"url sip:d.test", "naptr d.test", "srv tls _sips._tcp.d.test"}, {},
                     {"srv tls _sips._tcp.d.test", "srv tcp _sip._tcp.d.test", "srv udp _sip._udp.d.test",
                      "aaaa udp d.test 5060", "a udp d.test 5060"},
                     {"_sips._tcp.d.test 1"}},
        routing_case{"sips_no_naptr_stays_on_tls", true, true, {"naptrs d.test"},
                     {{"d.test", dns_naptr, ""}},
                     {"naptrs d.test", "srv tls _sips._tcp.d.test"}, {},
                     {"srv tls _sips._tcp.d.test", "aaaa tls d.test 5061", "a tls d.test 5061"},
                     {"_sips._tcp.d.test 1"}},
        routing_case{"sips_with_port_ipv4_only", true, false, {"url sips:d.test:5071"}, {},
                     {"url sips:d.test:5071", "a tls d.test 5071"}, {}, {"a tls d.test 5071"}, {"d.test 0"}},
        routing_case{"ipv4_literal_defaults_to_udp_5060", true, true, {"url sip:192.0.2.1"}, {},
                     {"url sip:192.0.2.1", "udp 192.0.2.1 5060"}, {"udp 192.0.2.1 5060"}, {}, {}},
        routing_case{"transport_parameter_in_capitals", true, false, {"url sip:192.0.2.1;transport=TCP"}, {},
                     {"url sip:192.0.2.1;transport=TCP", "a tcp 192.0.2.1 5060", "tcp 192.0.2.1 5060"},
                     {"tcp 192.0.2.1 5060"}, {}, {}},
        // The AAAA line of an IPv4 literal goes without a lookup.
        routing_case{"ipv4_literal_skips_aaaa", true, true, {"url sip:192.0.2.1:5070;transport=udp"}, {},
                     {"url sip:192.0.2.1:5070;transport=udp", "a udp 192.0.2.1 5070", "udp 192.0.2.1 5070"},
                     {"udp 192.0.2.1 5070"}, {"aaaa udp 192.0.2.1 5070"}, {}},
        routing_case{"srv_target_address_is_sent_over_udp", true, true, {"srv udp _sip._udp.d.test"},
                     {{"_sip._udp.d.test", dns_srv, "10 60 host.d.test 5070\r\n"},
                      {"host.d.test", dns_a, "192.0.2.3"}},
                     {"srv udp _sip._udp.d.test", "a udp host.d.test 5070", "udp 192.0.2.3 5070"},
                     {"udp 192.0.2.3 5070"}, {"aaaa udp host.d.test 5070"}, {}},
        routing_case{"cname_chain_is_followed", true, false, {"a udp alias.d.test 5060"},
                     {{"alias.d.test", dns_cname, "host.d.test"}, {"host.d.test", dns_a, "192.0.2.4"}},
                     {"a udp alias.d.test 5060", "udp 192.0.2.4 5060"}, {"udp 192.0.2.4 5060"}, {}, {}},
        routing_case{"aaaa_answer_keeps_brackets", false, true, {"aaaa tls host.d.test 5061"},
                     {{"host.d.test", dns_aaaa, "[2001:db8::3]"}},
                     {"aaaa tls host.d.test 5061", "tls [2001:db8::3] 5061"}, {"tls [2001:db8::3] 5061"}, {}, {}},
        // A naptr record whose flag is P or none at all adds nothing, and no
        // fallback either.
        routing_case{"naptr_without_usable_flag_adds_nothing", true, true, {"naptr d.test", "udp 192.0.2.9 5060"},
                     {{"d.test", dns_naptr, "10 10 p SIP+D2U - _sip._udp.d.test\r\n20 10 - SIP+D2T - x.d.test\r\n"}},
                     {"naptr d.test", "udp 192.0.2.9 5060"}, {"udp 192.0.2.9 5060"}, {}, {}},
        routing_case{"unknown_transport_is_dropped", true, false, {"url sip:192.0.2.1;transport=sctp", "srv ? x.d.test"},
                     {}, {"url sip:192.0.2.1;transport=sctp", "a sctp 192.0.2.1 5060", "srv ? x.d.test"}, {}, {}, {}},
        routing_case{"negative_answers_leave_nothing", true, true, {"url sip:d.test"},
                     {{"d.test", dns_naptr, ""},
                      {"_sips._tcp.d.test", dns_srv, ""},
                      {"_sip._tcp.d.test", dns_srv, ""},
                      {"_sip._udp.d.test", dns_srv, ""},
                      {"d.test", dns_aaaa, ""},
                      {"d.test", dns_a, ""}},
                     {"url sip:d.test", "naptr d.test", "srv tls _sips._tcp.d.test", "srv tcp _sip._tcp.d.test",
                      "srv udp _sip._udp.d.test", "aaaa udp d.test 5060", "a udp d.test 5060"},
                     {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(dns_routing_test, logs_of_unusable_lines)
{
    fill_cache({{"d.test", dns_naptr, "10 10 p SIP+D2U - _sip._udp.d.test\r\n20 10 - SIP+D2T - x.d.test\r\n"}});
    int number = make_record("INVITE", "sip:u@d.test", {"naptr d.test", "url sip:192.0.2.1;transport=sctp", "what x"});
    route_pending_packet(number);
    EXPECT_TRUE(log_capture_has("P Flag on NAPTR record ignored"));
    EXPECT_TRUE(log_capture_has("NAPTR: No flag set"));
    EXPECT_TRUE(log_capture_has("Unknown transport layer sctp"));
    EXPECT_TRUE(log_capture_has("Internal error: Unknown DNS resolve type what"));
    EXPECT_TRUE(log_capture_has("Could not determine destination address on " + std::to_string(-number)));
    EXPECT_NE(pending_packet_find(number), nullptr);   // it waits for its lifetime to end
}

TEST_F(dns_routing_test, record_gone_is_only_logged)
{
    int number = make_record("INVITE", "sip:u@d.test", {"url sip:d.test"});
    pending_packet_erase(number, str("routing-call"));
    route_pending_packet(number);
    EXPECT_TRUE(log_capture_has("Could not find packet with number " + std::to_string(-number)));
    EXPECT_TRUE(queries_pending().empty());
}

TEST_F(dns_routing_test, enum_uri_record_replaces_request_uri_and_drops_other_lines)
{
    fill_cache({{"3.2.1.0.3.9.4.e164.test", dns_naptr, "100 10 u E2U+sip !^.*$!sip:192.0.2.7! \r\n"}});
    int number = make_record("INVITE", "sip:+4930123@d.test;enum=true",
                             {"enum 3.2.1.0.3.9.4.e164.test", "udp 192.0.2.99 5060"});
    route_pending_packet(number);
    EXPECT_EQ(resolved(number), lines({"enum 3.2.1.0.3.9.4.e164.test", "url sip:192.0.2.7", "udp 192.0.2.7 5060"}));
    EXPECT_EQ(dns_routing_util::sent, lines({"udp 192.0.2.7 5060"}));
    EXPECT_EQ(text_of(pending_packet_find(number)->message.request_uri.get_text()), "sip:192.0.2.7");
    EXPECT_TRUE(lines_left(number).empty());
    EXPECT_FALSE(log_capture_has("ENUM: Routing call to Request-URI +4930123 (leading '+' missing in the dial plan?)"));
}

TEST_F(dns_routing_test, enum_lookup_without_plus_is_logged_and_names_no_transport)
{
    fill_cache({{"3.2.1.e164.test", dns_naptr, "100 10 sa E2U+sip - sip.d.test\r\n"},
                {"sip.d.test", dns_a, "192.0.2.8"}});
    int number = make_record("INVITE", "sip:123@d.test", {"enum 3.2.1.e164.test"});
    route_pending_packet(number);
    EXPECT_TRUE(log_capture_has("ENUM: Routing call to Request-URI 123 (leading '+' missing in the dial plan?)"));
    // The A line is plain UDP to 5060; the SRV line's transport "?" is dropped.
    EXPECT_EQ(resolved(number), lines({"enum 3.2.1.e164.test", "a udp sip.d.test 5060", "udp 192.0.2.8 5060"}));
    EXPECT_EQ(lines_left(number), lines({"aaaa udp sip.d.test 5060", "srv ? sip.d.test"}));
}

TEST_F(dns_routing_test, budget_runs_out_on_the_line_in_front)
{
    int number = make_record("INVITE", "sip:u@d.test", {"url sip:d.test", "udp 192.0.2.1 5060"});
    pending_packet_find(number)->route_budget = 1;
    route_pending_packet(number);
    EXPECT_TRUE(log_capture_has("Cannot route packet " + std::to_string(-number) +
                                " (too many iterations): naptr d.test"));
    EXPECT_TRUE(lines_left(number).empty());
    EXPECT_TRUE(dns_routing_util::sent.empty());
    EXPECT_TRUE(queries_pending().empty());
}

// Answers that point back at each other end within the budget: every pass,
// the waiting ones too, costs a unit.
TEST_F(dns_routing_test, answers_in_a_loop_end_within_the_budget)
{
    fill_cache({{"loop.d.test", dns_a, "loop.d.test"}});
    int number = make_record("INVITE", "sip:u@d.test", {"a udp loop.d.test 5060"});
    route_pending_packet(number);
    EXPECT_EQ(pending_packet_find(number)->route_budget, 0);
    EXPECT_TRUE(lines_left(number).empty());
    EXPECT_TRUE(log_capture_has("Cannot route packet " + std::to_string(-number) +
                                " (too many iterations): a udp loop.d.test 5060"));
}

TEST_F(dns_routing_test, discovery_trusts_every_address_then_ends)
{
    fill_cache({{"p.d.test", dns_a, "192.0.2.5"}, {"p.d.test", dns_aaaa, "[2001:db8::5]"}});
    int number = make_record("DISCOVER", "sip:p.d.test", {"discover p.d.test:5060", "discover 192.0.2.6", "udp 192.0.2.8 5062"});
    route_pending_packet(number);
    EXPECT_EQ(dns_routing_util::trusted, lines({"trunk1 192.0.2.5:5060", "trunk1 [2001:db8::5]:5060",
                                                "trunk1 192.0.2.6", "trunk1 udp:192.0.2.8:5062"}));
    EXPECT_TRUE(dns_routing_util::sent.empty());    // a discovery is never sent
    EXPECT_EQ(dns_routing_util::finished, lines({"trunk1"}));
    EXPECT_EQ(pending_packet_find(number), nullptr);
    EXPECT_EQ(pending_packet_callids.count(transaction_call_id(str("routing-call"))), 0u);
}

TEST_F(dns_routing_test, discovery_waits_for_a_then_aaaa)
{
    int number = make_record("DISCOVER", "sip:p.d.test", {"discover p.d.test:5060"});
    route_pending_packet(number);
    EXPECT_EQ(queries_pending(), lines({"p.d.test 0"}));
    forget_resolver_state();    // the A query is over: its answer is in
    fill_cache({{"p.d.test", dns_a, "192.0.2.5"}});
    route_pending_packet(number);
    EXPECT_EQ(queries_pending(), lines({"p.d.test 4"}));
    EXPECT_TRUE(dns_routing_util::finished.empty());
}

// Every target of a discovery's SRV answer is looked up, not only the first.
TEST_F(dns_routing_test, discovery_srv_targets_raise_the_budget)
{
    fill_cache({{"_sip._udp.p.d.test", dns_srv, "10 10 h1.d.test 5060\r\n20 10 h2.d.test 5070\r\n"}});
    int number = make_record("DISCOVER", "sip:p.d.test", {"srv udp _sip._udp.p.d.test"});
    int budget = pending_packet_find(number)->route_budget;
    route_pending_packet(number);
    EXPECT_EQ(pending_packet_find(number)->route_budget, budget - 2 + 2 * pending_packet_budget_per_line);
    EXPECT_EQ(lines_left(number), lines({"a udp h1.d.test 5060", "aaaa udp h1.d.test 5060", "a udp h2.d.test 5070",
                                         "aaaa udp h2.d.test 5070"}));
}

} // namespace

namespace {

// Stops a routing that would not end by itself: the record goes, and routing
// returns when it finds it gone.
void trust_until_too_many(const str& trunk, const str& address)
{
    dns_routing_util::record_trusted(trunk, address);
    if (dns_routing_util::trusted.size() >= 5000)
        pending_packets_clear();
}

// A hostile domain whose NAPTR records lead back to themselves and whose SRV
// answer names several targets: the budget a discovery gains per target
// must not outgrow what the loop costs.
TEST_F(dns_routing_test, discovery_loop_through_naptr_and_srv_ends)
{
    system_ipv6 = false;
    trunk_trust_calls.add_to_trusted = &trust_until_too_many;
    fill_cache({{"d.test", dns_naptr, "10 10 u SIP+D2U - sip:d.test\r\n20 10 s SIP+D2U - d.test\r\n"},
                {"d.test", dns_srv, "10 10 x1.d.test 5060\r\n10 10 x2.d.test 5060\r\n10 10 x3.d.test 5060\r\n"},
                {"x1.d.test", dns_a, "192.0.2.1"},
                {"x2.d.test", dns_a, "192.0.2.2"},
                {"x3.d.test", dns_a, "192.0.2.3"}});
    int number = make_record("DISCOVER", "sip:d.test", {"url sip:d.test"});
    route_pending_packet(number);
    // Every pass costs a unit: no more passes than the budget and its gain.
    EXPECT_LE(dns_routing_util::trusted.size(),
              (size_t)(pending_packet_route_budget + pending_packet_discovery_gain));
    std::string out_of_budget = "Cannot route packet " + std::to_string(-number) + " (too many iterations): ";
    bool logged = false;
    for (const std::string& l : log_capture_lines())
        logged = logged || l.compare(0, out_of_budget.size(), out_of_budget) == 0;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(lines_left(number).empty());
}

} // namespace
