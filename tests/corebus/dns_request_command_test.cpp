// DNSRequest in process, against the core's resolver with a name server
// socket of the test that never answers: the type word picks the record type
// (case-sensitively), a cached answer (through a cached CNAME too) is posted
// before the handler returns, a query that ends without a cached answer is
// asked again at most three times, and a query nobody answers gives an empty
// Result once the resolver gives up.
#include "corebus/command_dispatch.h"
#include "corebus/dns_request_command.h"
#include "tests/corebus/bus_test_util.h"
#include "tests/net/dns_test_util.h"

namespace dns_request_command_test {

class dns_request : public dns_fixture {
protected:
    UDP silent_server;

    void SetUp() override
    {
        dns_fixture::SetUp();
        bus_reset_queues();
        ASSERT_TRUE(silent_server.open(0, bytes_of({127, 0, 0, 1}), true));
        dns_server_port = silent_server.get_port();
        use_resolv_conf("nameserver 127.0.0.1\n");
    }
    // The resolver outlives the test in this process: its entries and
    // queries go with their timers.
    void TearDown() override
    {
        take_events();
        dns_mutex.lock();
        dns_services.cache.clear();
        dns_services.pending.clear();
        dns_services.pending_keys.clear();
        dns_mutex.unlock();
        dns_fixture::TearDown();
    }

    static void run_request(const std::string& fields)
    {
        srv_run_mutex.lock();
        dispatch_sns_command(str_of("<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                    "xmlns:sns=\"http://bus.pbx.invalid/pbx\"><env:Body><sns:DNSRequest>" +
                                    fields + "</sns:DNSRequest></env:Body></env:Envelope>"));
        srv_run_mutex.unlock();
    }
    // The DNSResponse elements posted since the last call.
    static std::vector<std::string> responses() { return take_event_elements("sns:DNSResponse"); }
    static std::string response(const std::string& adr, const std::string& type, const std::string& result,
                                const std::string& arg)
    {
        return "<sns:DNSResponse><Adr>" + adr + "</Adr><Type>" + type + "</Type><Result>" + result +
               "</Result><Arg>" + arg + "</Arg></sns:DNSResponse>";
    }
    // The id of the one query pending for the name, -1 when none is.
    static int pending_id(const char* name)
    {
        for (auto& [id, q] : dns_services.pending)
            if (q.name == str(name))
                return id;
        return -1;
    }
};

TEST_F(dns_request, a_cached_answer_is_posted_before_the_handler_returns)
{
    dns_services.add_entry(str("host.test"), str("192.0.2.7"), 60, dns_a);
    dns_services.add_entry(str("host.test"), str("10 60 b.host.test 5060\r\n"), 60, dns_srv);
    dns_services.add_entry(str("host.test"), str("10 20 s SIP+D2U - _sip._udp.host.test\r\n"), 60, dns_naptr);
    dns_services.add_entry(str("alias.test"), str("host.test"), 60, dns_cname);
    const struct {
        const char* why;
        std::string fields;
        std::string expected;
    } rows[] = {
        {"srv asks SRV", "<Adr>host.test</Adr><Type>srv</Type><Arg>1</Arg>",
         response("host.test", "srv", "10 60 b.host.test 5060\r\n", "1")},
        {"naptr asks NAPTR", "<Adr>host.test</Adr><Type>naptr</Type><Arg>2</Arg>",
         response("host.test", "naptr", "10 20 s SIP+D2U - _sip._udp.host.test\r\n", "2")},
        {"the comparison is case-sensitive: SRV asks A", "<Adr>host.test</Adr><Type>SRV</Type><Arg>3</Arg>",
         response("host.test", "SRV", "192.0.2.7", "3")},
        {"a missing Type is a", "<Adr>host.test</Adr><Arg>4</Arg>", response("host.test", "a", "192.0.2.7", "4")},
        {"another word asks A", "<Adr>host.test</Adr><Type>aaaa</Type><Arg>5</Arg>",
         response("host.test", "aaaa", "192.0.2.7", "5")},
        {"a cached CNAME is followed, Adr stays the alias", "<Adr>alias.test</Adr><Type>srv</Type><Arg>6</Arg>",
         response("alias.test", "srv", "10 60 b.host.test 5060\r\n", "6")},
        {"Arg comes back unchanged, escaped again", "<Adr>host.test</Adr><Arg>x &amp;lt;y&gt; z</Arg>",
         response("host.test", "a", "192.0.2.7", "x &amp;lt;y&gt; z")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.why);
        run_request(r.fields);
        EXPECT_EQ(responses(), std::vector<std::string>{r.expected});
    }
    EXPECT_EQ(dns_services.pending_count(), 0);
}

TEST_F(dns_request, an_answer_that_never_reaches_the_cache_is_asked_three_more_times)
{
    run_request("<Adr>lost.test</Adr><Type>srv</Type><Arg>n</Arg>");
    int queries = 0;
    std::vector<std::string> answered;
    // Each query ends without a cache entry, as if the answer had been
    // refused: the handler must stop asking on its own.
    for (int round = 0; round < 20 && answered.empty(); round++) {
        int id = pending_id("lost.test");
        ASSERT_GE(id, 0) << "round " << round;
        queries++;
        srv_run_mutex.lock();
        dns_services.complete(id);
        srv_run_mutex.unlock();
        answered = responses();
    }
    EXPECT_EQ(queries, 1 + dns_request_max_repeats);
    EXPECT_EQ(answered, std::vector<std::string>{response("lost.test", "srv", "", "n")});
    EXPECT_EQ(pending_id("lost.test"), -1);
}

TEST_F(dns_request, a_name_nobody_answers_gives_an_empty_result_when_the_resolver_gives_up)
{
    run_request("<Adr>silent.test</Adr><Type>naptr</Type><Arg>q</Arg>");
    EXPECT_TRUE(responses().empty());
    ASSERT_GE(pending_id("silent.test"), 0);
    std::vector<std::string> answered;
    for (int i = 0; i < 50 && answered.empty(); i++) {
        srv_run_mutex.lock();
        sip_thread_queue.fire_next();
        srv_run_mutex.unlock();
        answered = responses();
    }
    EXPECT_EQ(answered, std::vector<std::string>{response("silent.test", "naptr", "", "q")});
    str cached;
    EXPECT_TRUE(dns_services.lookup(str("silent.test"), dns_naptr, cached));
    EXPECT_EQ(pending_id("silent.test"), -1);
}

}  // namespace dns_request_command_test
