// The resolver against a python3-dnslib name server that answers with hostile
// datagrams first: wrong id, wrong source, compression loops, truncated
// records, oversized counts, records for other names, runts. None may crash,
// hang or plant an answer; what a hostile datagram carries correctly may count.
#include <cstdlib>

#include "tests/net/dns_test_util.h"
#include "tests/net/peer_process.h"

namespace {

bool finished = false;

void mark_finished()
{
    finished = true;
}

struct hostile_case {
    const char* mode;
    const char* expected;   // the cached A answer when the query ended
};

class dns_hostile_table : public dns_fixture, public ::testing::WithParamInterface<hostile_case> {
protected:
    peer_process server;

    void SetUp() override
    {
        dns_fixture::SetUp();
        ASSERT_TRUE(server.start({"/usr/bin/python3", PBX_SOURCE_DIR "/tests/net/dns_hostile_server.py"}));
        int port = atoi(server.read_line(10000).c_str());
        ASSERT_GT(port, 0);
        dns_server_port = port;
        use_resolv_conf("nameserver 127.0.0.1\n");
    }
};

TEST_P(dns_hostile_table, hostile_answer_is_survived)
{
    const hostile_case& c = GetParam();
    str name = str(c.mode) + str(".h.test");
    finished = false;
    dns_services.request(name, dns_a, callback(&mark_finished));
    for (int i = 0; i < 50 && !finished; i++)
        dns_pump(100);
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

} // namespace
