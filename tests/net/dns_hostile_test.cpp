// The resolver against a python3-dnslib name server that answers with hostile
// datagrams first: wrong id, wrong source, compression loops, truncated
// records, oversized counts, records for other names, runts. None may crash,
// hang or plant an answer; what a hostile datagram carries correctly may count.
// Then well-formed answers with hostile content: names and texts with blanks,
// line ends or other bytes that would forge fields of the cached texts, and a
// CNAME chain whose records ask to live for decades.
#include <cstdlib>

#include "tests/net/dns_test_util.h"
#include "tests/net/peer_process.h"
#include "tests/common/test_paths.h"

namespace dns_hostile_test {

bool finished = false;

void mark_finished()
{
    finished = true;
}

struct hostile_case {
    const char* mode;
    const char* expected;   // the cached A answer when the query ended
};

// The python3-dnslib server of dns_hostile_server.py as the name server.
class dns_hostile_server_test : public dns_fixture {
protected:
    peer_process server;

    void SetUp() override
    {
        dns_fixture::SetUp();
        ASSERT_TRUE(server.start({"/usr/bin/python3", std::string(PBX_SOURCE_DIR) + "/tests/net/dns_hostile_server.py"}));
        int port = atoi(server.read_line(10000).c_str());
        ASSERT_GT(port, 0);
        dns_server_port = port;
        use_resolv_conf("nameserver 127.0.0.1\n");
    }
    // Requests the name and serves the DNS sockets until the query ends.
    void ask(const str& name, dns_record_type type)
    {
        finished = false;
        dns_services.request(name, type, callback(&mark_finished));
        for (int i = 0; i < 50 && !finished; i++)
            dns_pump(100);
    }
};

class dns_hostile_table : public dns_hostile_server_test, public ::testing::WithParamInterface<hostile_case> {};

TEST_P(dns_hostile_table, hostile_answer_is_survived)
{
    const hostile_case& c = GetParam();
    str name = str(c.mode) + str(".h.test");
    ask(name, dns_a);
    ASSERT_TRUE(finished);
    // A late second answer for a finished query changes nothing.
    dns_pump(300);
    str answer;
    ASSERT_TRUE(dns_services.lookup(name, dns_a, answer));
    EXPECT_EQ(text_of(answer), c.expected);
    EXPECT_FALSE(dns_services.lookup(str("victim.test"), dns_a, answer));
    EXPECT_EQ(dns_services.pending_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(modes, dns_hostile_table,
                         ::testing::Values(hostile_case{"wrongid", "192.0.2.55"},
                                           hostile_case{"wrongsrc", "192.0.2.55"},
                                           hostile_case{"loop", "192.0.2.55"},
                                           hostile_case{"short", "192.0.2.55"},
                                           // The owner of its only record loops: nothing answers.
                                           hostile_case{"answerloop", ""},
                                           hostile_case{"trunc", "192.0.2.1"},
                                           hostile_case{"counts", "192.0.2.2"},
                                           hostile_case{"foreign", "192.0.2.3"}),
                         [](const auto& info) { return std::string(info.param.mode); });

struct record_case {
    const char* mode;
    dns_record_type type;
    const char* expected;   // the cached answer of the question when the query ended
};

class dns_hostile_records : public dns_hostile_server_test, public ::testing::WithParamInterface<record_case> {};

TEST_P(dns_hostile_records, names_with_bytes_that_forge_fields_are_dropped)
{
    const record_case& c = GetParam();
    str name = str(c.mode) + str(".h.test");
    ask(name, c.type);
    ASSERT_TRUE(finished);
    str answer;
    ASSERT_TRUE(dns_services.lookup(name, c.type, answer));
    EXPECT_EQ(text_of(answer), c.expected);
    EXPECT_EQ(dns_services.pending_count(), 0);
}

const record_case record_cases[] = {
    {"srvblank", dns_srv, "20 0 ok.test 5060\r\n"},
    // A CR LF in the target would add a line of the attacker's choosing.
    {"srvcrlf", dns_srv, "20 0 ok.test 5060\r\n"},
    // A dot inside one label reads as two labels in the text.
    {"srvdot", dns_srv, "20 0 ok.test 5060\r\n"},
    {"srvctl", dns_srv, "20 0 ok.test 5060\r\n"},
    {"srvhigh", dns_srv, "20 0 ok.test 5060\r\n"},
    {"naptrblank", dns_naptr, "10 30 s SIP+D2U - _sip._udp.x.test\r\n"},
    // Line ends in the services string and in the replacement name.
    {"naptrcrlf", dns_naptr, "10 40 s SIP+D2T - _sip._tcp.x.test\r\n"},
    // The CNAME target is refused, so its address is not the question's.
    {"cnamecrlf", dns_a, ""},
};

INSTANTIATE_TEST_SUITE_P(modes, dns_hostile_records, ::testing::ValuesIn(record_cases),
                         [](const auto& info) { return std::string(info.param.mode); });

class dns_hostile_chain : public dns_hostile_server_test {
protected:
    int ttl_of(dns_record_type type, const char* name)
    {
        auto it = dns_services.cache.find(dns_key(type, str(name)));
        return it == dns_services.cache.end() ? -1 : it->second.expiry.remaining_seconds();
    }
};

TEST_F(dns_hostile_chain, records_reached_through_a_cname_live_a_day_at_most)
{
    ask(str("chainttl.h.test"), dns_a);
    ASSERT_TRUE(finished);
    str answer;
    ASSERT_TRUE(dns_services.lookup(str("chainttl.h.test"), dns_a, answer));
    EXPECT_EQ(text_of(answer), "192.0.2.7");
    // The question's own record keeps its TTL; the chain's are cut to a day.
    EXPECT_EQ(ttl_of(dns_cname, "chainttl.h.test"), 300);
    EXPECT_EQ(ttl_of(dns_cname, "mid.chainttl.test"), dns_max_chain_ttl);
    EXPECT_EQ(ttl_of(dns_a, "far.chainttl.test"), dns_max_chain_ttl);
    EXPECT_TRUE(log_capture_has("DNS: Add A far.chainttl.test 192.0.2.7 (ttl=86400)"));
}

} // namespace
