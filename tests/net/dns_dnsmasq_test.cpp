// The resolver against dnsmasq on 127.0.0.1 at a free high port (the port
// through PBX_DNS_PORT, the server through a fixture resolv.conf): the text
// forms of A, AAAA, CNAME, SRV and NAPTR answers, the 60-second floor of
// TTLs, negative answers, and the blocking form.
#include <cstdlib>

#include "net/ip_families.h"
#include "tests/common/dnsmasq.h"
#include "tests/net/dns_test_util.h"
#include "tests/net/peer_process.h"

namespace {

// Shared by mark_finished and resolve, because the callback takes no argument that could carry a
// result. resolve clears it before each request, so a value left by an earlier query cannot end
// the next wait too soon.
bool finished = false;

void mark_finished()
{
    finished = true;
}

class dns_dnsmasq_test : public dns_fixture {
protected:
    peer_process dnsmasq;

    void SetUp() override
    {
        dns_fixture::SetUp();
        int port = free_udp_port();
        ASSERT_GT(port, 0);
        std::string port_text = std::to_string(port);
        // The port deliberately goes through the environment: the final 1 overwrites a value
        // already set, and the check on dns_server_port below proves that the variable was really
        // read.
        setenv("PBX_DNS_PORT", port_text.c_str(), 1);
        dns_server_port_from_environment();
        ASSERT_EQ(dns_server_port, port);
        use_resolv_conf("nameserver 127.0.0.1\n");
        // b.a.test owns both an A and an AAAA record and alias.a.test only points to it, so one
        // name serves the address, CNAME and IPv6 preference tests. none.a.test is left out on
        // purpose for the negative case.
        ASSERT_TRUE(dnsmasq_start(dnsmasq, port, "a.test",
                                  {"--host-record=b.a.test,192.0.2.1,2001:db8::1", "--cname=alias.a.test,b.a.test",
                                   "--srv-host=_sip._udp.a.test,b.a.test,5060,10,60",
                                   "--naptr-record=a.test,10,20,s,SIP+D2U,,_sip._udp.a.test",
                                   "--naptr-record=n.a.test,10,30,u,E2U+sip,!^.*$!sip:info@a.test!"}));
    }
    // The variable belongs to the whole process and would otherwise still be set when later tests
    // run.
    void TearDown() override
    {
        unsetenv("PBX_DNS_PORT");
        dns_fixture::TearDown();
    }

    // The calling pattern of asynchronous users: follow CNAMEs, look up, and on
    // a miss request with a callback and serve the DNS socket until it runs.
    std::string resolve(const char* name, dns_record_type type)
    {
        str answer;
        // For alias.a.test, round 0 misses and requests; round 1 follows the CNAME now cached to
        // b.a.test and finds 192.0.2.1. A request sent in the last round is not looked up again.
        for (int round = 0; round < 3; round++) {
            str target = dns_services.follow_cname(str(name));
            // A negative entry counts as a hit with empty text, so none.a.test returns "" here,
            // while "<no answer>" means that all three rounds missed.
            if (dns_services.lookup(target, type, answer))
                return text_of(answer);
            finished = false;
            dns_services.request(target, type, callback(&mark_finished));
            for (int i = 0; i < 50 && !finished; i++)
                dns_pump(100);
        }
        return "<no answer>";
    }
};

struct dnsmasq_case {
    const char* label;
    const char* name;
    dns_record_type type;
    const char* expected;
};

class dns_dnsmasq_table : public dns_dnsmasq_test, public ::testing::WithParamInterface<dnsmasq_case> {};

TEST_P(dns_dnsmasq_table, answer_text_and_ttl_floor)
{
    const dnsmasq_case& c = GetParam();
    EXPECT_EQ(resolve(c.name, c.type), c.expected);
    // dnsmasq gives local records a TTL of 30; the cache keeps them 60 s.
    str key = dns_key(c.type, dns_services.follow_cname(str(c.name)));
    // Must stop the test when the entry is absent, since the next line dereferences the result of
    // find. The key uses the followed name: for alias.a.test the address is stored under b.a.test.
    ASSERT_EQ(dns_services.cache.count(key), 1u);
    int ttl = dns_services.cache.find(key)->second.expiry.remaining_seconds();
    // 59 is accepted because a second may tick over between caching the answer and reading the
    // entry.
    EXPECT_TRUE(ttl == 60 || ttl == 59) << ttl;
}

INSTANTIATE_TEST_SUITE_P(
    cases, dns_dnsmasq_table,
    ::testing::Values(dnsmasq_case{"a", "b.a.test", dns_a, "192.0.2.1"},
                      dnsmasq_case{"aaaa", "b.a.test", dns_aaaa, "[2001:db8::1]"},
                      dnsmasq_case{"cname_then_a", "alias.a.test", dns_a, "192.0.2.1"},
                      dnsmasq_case{"srv", "_sip._udp.a.test", dns_srv, "10 60 b.a.test 5060\r\n"},
                      dnsmasq_case{"naptr_empty_regexp", "a.test", dns_naptr, "10 20 s SIP+D2U - _sip._udp.a.test\r\n"},
                      dnsmasq_case{"naptr_root_replacement", "n.a.test", dns_naptr,
                                   "10 30 u E2U+sip !^.*$!sip:info@a.test! \r\n"},
                      dnsmasq_case{"name_error_is_negative", "none.a.test", dns_a, ""},
                      dnsmasq_case{"no_data_is_negative", "b.a.test", dns_naptr, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(dns_dnsmasq_test, cname_is_cached_from_the_answer)
{
    EXPECT_EQ(resolve("alias.a.test", dns_a), "192.0.2.1");
    str target;
    // No CNAME query was ever made, so a hit here shows that the answer to the A query also filled
    // the CNAME entry.
    EXPECT_TRUE(dns_services.lookup(str("alias.a.test"), dns_cname, target));
    EXPECT_EQ(text_of(target), "b.a.test");
    EXPECT_EQ(text_of(dns_services.follow_cname(str("alias.a.test"))), "b.a.test");
}

TEST_F(dns_dnsmasq_test, blocking_form_prefers_ipv6_then_ipv4)
{
    mutexes_disabled = false;
    mutex big_lock;
    // This test calls no dns_pump itself. The receiver stays in scope during all three blocking
    // calls and, being declared after big_lock, is destroyed before it.
    dns_receiver receiver(big_lock);
    system_ipv6 = true;
    EXPECT_EQ(text_of(resolve_host_blocking(str("b.a.test"))), "[2001:db8::1]");
    system_ipv6 = false;
    EXPECT_EQ(text_of(resolve_host_blocking(str("alias.a.test"))), "192.0.2.1");
    EXPECT_EQ(text_of(resolve_host_blocking(str("none.a.test"))), "");
}

} // namespace
