// The resolver against a fake name server on the loopback: joining queries,
// the text forms of answers, TTLs, search domains, error codes, the resend
// schedule (timers fired by hand), expiry, and the answers it must not believe.
#include "net/dns_resolver.h"

#include <algorithm>
#include <set>

#include "tests/net/dns_test_util.h"

namespace dns_resolver_test {

// Tags in the order their callbacks ran. It outlives a single test, so SetUp has to clear it.
std::vector<std::string> calls;

// The tag is bound when the request is made, so one function can tell several requests apart and
// show their order.
void note_call(const str& tag)
{
    calls.push_back(text_of(tag));
}

// Raw address bytes in network order. The second loopback address lets a test run two servers on
// one port number, or send from a wrong address with the right port.
const str loopback1 = bytes_of({127, 0, 0, 1});
const str loopback2 = bytes_of({127, 0, 0, 2});

str a_rdata(int a, int b, int c, int d)
{
    return bytes_of({a, b, c, d});
}

// The test plays the name server by hand in a single thread: request sends a datagram, next_query
// takes it from the server socket, and reply sends an answer and pumps the resolver once. Nothing
// is answered unless the test does it, which makes silence and bad answers easy to stage.
class dns_resolver_test : public dns_fixture {
protected:
    UDP server;

    void SetUp() override
    {
        dns_fixture::SetUp();
        calls.clear();
        // Port 0 lets the system pick a free port, so the socket must be open before get_port can
        // tell the resolver where to send.
        ASSERT_TRUE(server.open(0, loopback1, true));
        dns_server_port = server.get_port();
        use_resolv_conf("nameserver 127.0.0.1\n");
    }

    // The next query the server got; empty when none came within ms.
    str next_query(UDP& s, int ms = 2000)
    {
        str data;
        ip_adr from;
        if (udp_readable(s, ms))
            s.receive(data, from);
        // A wait that times out leaves the last known address in place, so checking for silence
        // does not spoil a later reply.
        if (!data.empty())
            client = from;
        return data;
    }
    // Sends an answer from the server socket and lets the resolver read it.
    void reply(UDP& s, const str& answer)
    {
        // Needs an earlier next_query that got a datagram, as that is where client comes from. The
        // pump check only proves that a datagram was read; it also holds for answers the resolver
        // then ignores.
        s.set(client);
        s.send(answer);
        EXPECT_TRUE(dns_pump(2000));
    }
    // Keeps two outcomes apart: "<miss>" means there is no entry, while an empty string is a
    // cached negative answer.
    std::string cached(const char* name, dns_record_type type)
    {
        str answer;
        if (!dns_services.lookup(str(name), type, answer))
            return "<miss>";
        return text_of(answer);
    }
    // Reads the cache directly under the exact key, without following CNAMEs; -1 means no entry.
    int ttl_of(const char* name, dns_record_type type)
    {
        auto it = dns_services.cache.find(dns_key(type, str(name)));
        return it == dns_services.cache.end() ? -1 : it->second.expiry.remaining_seconds();
    }

    // Where the last query came from, which is the resolver's own socket and so the destination
    // for every answer, including those sent from a foreign socket.
    ip_adr client;
};

TEST_F(dns_resolver_test, same_key_sends_once_and_runs_callbacks_in_order)
{
    dns_services.request(str("host.test"), dns_a, callback(&note_call, str("first")));
    // The second request finds the same name and type pending and joins it: one datagram leaves,
    // and the one answer runs both callbacks, "first" before "second".
    dns_services.request(str("host.test"), dns_a, callback(&note_call, str("second")));
    str q = next_query(server);
    ASSERT_FALSE(q.empty());
    // Proving that nothing was sent takes a real wait; 200 ms keeps it short.
    EXPECT_TRUE(next_query(server, 200).empty());
    EXPECT_TRUE(calls.empty());
    reply(server, dns_answer(q, 0, {{"host.test", 1, 300, a_rdata(192, 0, 2, 1)}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(cached("host.test", dns_a), "192.0.2.1");
    EXPECT_EQ(dns_services.pending_count(), 0);
    EXPECT_TRUE(log_capture_has("DNS: Use DNS server 127.0.0.1"));
    EXPECT_TRUE(log_capture_has("DNS: Request host.test from server 127.0.0.1"));
    EXPECT_TRUE(log_capture_has("DNS: Add A host.test 192.0.2.1 (ttl=300)"));
}

struct text_case {
    const char* label;
    const char* name;
    dns_record_type type;
    std::vector<dns_rr> records;
    const char* expected;
    int expected_ttl;
};

// Several A records leave only the last, while SRV and NAPTR records each add a line. The entry
// takes the smallest TTL, so 300 and 120 give 120, and anything under 60 is raised to 60;
// 0x80000000 is negative as an int and ends there too. When no record is usable, because of
// another type, another class or only two address bytes, an empty entry is kept for 60 seconds.
const text_case text_cases[] = {
    {"three_a_records_keep_the_last",
     "h.test",
     dns_a,
     {{"h.test", 1, 300, a_rdata(192, 0, 2, 1)},
      {"h.test", 1, 300, a_rdata(192, 0, 2, 2)},
      {"h.test", 1, 300, a_rdata(192, 0, 2, 3)}},
     "192.0.2.3",
     300},
    {"aaaa_in_brackets",
     "h.test",
     dns_aaaa,
     {{"h.test", 28, 300, bytes_of({0x20, 1, 0xd, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})}},
     "[2001:db8::1]",
     300},
    {"srv_lines_in_answer_order_with_smallest_ttl",
     "_sip._udp.test",
     dns_srv,
     {{"_sip._udp.test", 33, 300, srv_rdata(10, 60, 5060, "one.test")},
      {"_sip._udp.test", 33, 120, srv_rdata(20, 0, 5060, "two.test")}},
     "10 60 one.test 5060\r\n20 0 two.test 5060\r\n",
     120},
    {"srv_port_zero_skipped",
     "_sip._udp.test",
     dns_srv,
     {{"_sip._udp.test", 33, 300, srv_rdata(10, 60, 0, "zero.test")},
      {"_sip._udp.test", 33, 300, srv_rdata(20, 0, 5060, "two.test")}},
     "20 0 two.test 5060\r\n",
     300},
    {"naptr_empty_regexp_and_root_replacement",
     "n.test",
     dns_naptr,
     {{"n.test", 35, 600, naptr_rdata(10, 20, "s", "SIP+D2U", "", "_sip._udp.n.test")},
      {"n.test", 35, 600, naptr_rdata(10, 30, "u", "E2U+sip", "!^.*$!sip:i@n.test!", "")}},
     "10 20 s SIP+D2U - _sip._udp.n.test\r\n10 30 u E2U+sip !^.*$!sip:i@n.test! \r\n",
     600},
    {"ttl_0_becomes_60", "h.test", dns_a, {{"h.test", 1, 0, a_rdata(192, 0, 2, 1)}}, "192.0.2.1", 60},
    {"ttl_30_becomes_60", "h.test", dns_a, {{"h.test", 1, 30, a_rdata(192, 0, 2, 1)}}, "192.0.2.1", 60},
    {"ttl_a_day", "h.test", dns_a, {{"h.test", 1, 86400, a_rdata(192, 0, 2, 1)}}, "192.0.2.1", 86400},
    {"ttl_with_top_bit_becomes_60",
     "h.test",
     dns_a,
     {{"h.test", 1, (int)0x80000000u, a_rdata(192, 0, 2, 1)}},
     "192.0.2.1",
     60},
    {"no_record_gives_negative_entry", "h.test", dns_aaaa, {{"h.test", 1, 300, a_rdata(192, 0, 2, 1)}}, "", 60},
    {"other_class_is_skipped", "h.test", dns_a, {{"h.test", 1, 300, a_rdata(192, 0, 2, 1), 3}}, "", 60},
    {"short_a_data_is_skipped", "h.test", dns_a, {{"h.test", 1, 300, bytes_of({192, 0})}}, "", 60},
};

class dns_text_table : public dns_resolver_test, public ::testing::WithParamInterface<text_case> {};

TEST_P(dns_text_table, answer_is_cached_in_its_text_form)
{
    const text_case& c = GetParam();
    dns_services.request(str(c.name), c.type, callback(&note_call, str("done")));
    str q = next_query(server);
    ASSERT_FALSE(q.empty());
    reply(server, dns_answer(q, 0, c.records));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_EQ(cached(c.name, c.type), c.expected);
    int ttl = ttl_of(c.name, c.type);
    // One second of slack, as the clock may tick between caching and this check.
    EXPECT_TRUE(ttl == c.expected_ttl || ttl == c.expected_ttl - 1) << ttl;
}

INSTANTIATE_TEST_SUITE_P(cases, dns_text_table, ::testing::ValuesIn(text_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(dns_resolver_test, single_label_gets_the_search_domain_and_case_is_ignored)
{
    use_resolv_conf("nameserver 127.0.0.1\nsearch example.test\n");
    dns_services.request(str("Host"), dns_a, callback(&note_call, str("done")));
    str q = next_query(server);
    ASSERT_FALSE(q.empty());
    // The wire form holds length-prefixed lower-case labels, so finding it proves both that the
    // search domain was appended and that "Host" was lowered.
    EXPECT_GE(q.find(dns_name_wire("host.example.test")), 0);
    reply(server, dns_answer(q, 0, {{"host.example.test", 1, 300, a_rdata(192, 0, 2, 5)}}));
    // Lookups normalize names as requests do: "host" gains the domain and "HOST.Example.test"
    // loses its capitals, so both reach the same entry.
    EXPECT_EQ(cached("host", dns_a), "192.0.2.5");
    EXPECT_EQ(cached("HOST.Example.test", dns_a), "192.0.2.5");
}

TEST_F(dns_resolver_test, server_failure_changes_nothing_and_name_error_is_negative)
{
    dns_services.request(str("h.test"), dns_a, callback(&note_call, str("done")));
    str q = next_query(server);
    // Code 2 is a server failure: it neither finishes the query nor caches anything, so the same
    // query can still be answered. Code 3, sent next for the same q, says that the name does not
    // exist and ends it with a negative entry.
    reply(server, dns_answer(q, 2, {}));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dns_services.pending_count(), 1);
    EXPECT_EQ(cached("h.test", dns_a), "<miss>");
    reply(server, dns_answer(q, 3, {}));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_EQ(cached("h.test", dns_a), "");
    EXPECT_EQ(ttl_of("h.test", dns_a), 60);
}

TEST_F(dns_resolver_test, only_the_question_name_and_its_cname_chain_are_cached)
{
    dns_services.request(str("a.test"), dns_a, callback(&note_call, str("done")));
    str q = next_query(server);
    // The chain runs from a.test to b.test, so both records count. The victim.test records are
    // dropped, even the CNAME that points into the chain, because nothing leads from the question
    // to that name.
    reply(server, dns_answer(q, 0,
                             {{"a.test", 5, 300, dns_name_wire("b.test")},
                              {"b.test", 1, 300, a_rdata(192, 0, 2, 9)},
                              {"victim.test", 1, 300, a_rdata(6, 6, 6, 6)},
                              {"victim.test", 5, 300, dns_name_wire("b.test")}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    // The address record belongs to b.test, yet a lookup of a.test yields it.
    EXPECT_EQ(cached("a.test", dns_a), "192.0.2.9");
    EXPECT_EQ(cached("a.test", dns_cname), "b.test");
    EXPECT_EQ(text_of(dns_services.follow_cname(str("a.test"))), "b.test");
    EXPECT_EQ(cached("victim.test", dns_a), "<miss>");
    EXPECT_EQ(cached("victim.test", dns_cname), "<miss>");
}

TEST_F(dns_resolver_test, cname_cycles_end)
{
    // Entries are planted directly, so no server takes part. Each name points to the other, and
    // both lookup and follow_cname would hang here if they followed links without a bound.
    dns_services.add_entry(str("x.test"), str("y.test"), 300, dns_cname);
    dns_services.add_entry(str("y.test"), str("x.test"), 300, dns_cname);
    EXPECT_EQ(cached("x.test", dns_a), "<miss>");
    str end = dns_services.follow_cname(str("x.test"));
    // Which of the two names comes out depends on how many links are followed, so either one is
    // accepted.
    EXPECT_TRUE(text_of(end) == "x.test" || text_of(end) == "y.test");
}

// How an answer is spoiled, and who sends it.
enum spoil { wrong_id, other_port, other_address, other_question, other_qtype, not_response, two_questions };

struct hostile_case {
    const char* label;
    spoil how;
};

class dns_unbelieved_table : public dns_resolver_test, public ::testing::WithParamInterface<hostile_case> {};

TEST_P(dns_unbelieved_table, answer_is_ignored_and_the_query_goes_on)
{
    dns_services.request(str("h.test"), dns_a, callback(&note_call, str("done")));
    str q = next_query(server);
    ASSERT_FALSE(q.empty());
    std::vector<dns_rr> records = {{"h.test", 1, 300, a_rdata(6, 6, 6, 6)}};
    str bad = dns_answer(q, 0, records);
    UDP other;
    UDP* sender = &server;
    switch (GetParam().how) {
    case wrong_id:
        // Flips the lowest bit of the id's second byte, so the id is sure to differ: 0x1234
        // becomes 0x1235.
        bad.set_char(1, (char)(bad.at(1) ^ 1));
        break;
    case other_port:
        // Right address, wrong port. The answer itself is left intact, so only the sender can give
        // it away.
        ASSERT_TRUE(other.open(0, loopback1, true));
        sender = &other;
        break;
    case other_address:
        // Right port, wrong address: the counterpart of the case above.
        ASSERT_TRUE(other.open(dns_server_port, loopback2, true));
        sender = &other;
        break;
    case other_question:
        // Built with the id of the real query, so that the name in the question is the only thing
        // that does not match.
        bad = dns_answer(build_dns_query(str("g.test"), dns_message_id(q), dns_a), 0,
                         {{"g.test", 1, 300, a_rdata(6, 6, 6, 6)}});
        break;
    case other_qtype:
        // Id and name match; only the question type differs, AAAA instead of A.
        bad = dns_answer(build_dns_query(str("h.test"), dns_message_id(q), dns_aaaa), 0, records);
        break;
    case not_response:
        // The top bit of byte 2 marks a response. Writing 0x01 clears it and keeps just the
        // recursion-desired bit, so the datagram reads as a query.
        bad.set_char(2, 0x01);
        break;
    case two_questions:
        // Byte 5 is the low byte of the question count, which now claims two although one question
        // follows.
        bad.set_char(5, 2);
        break;
    }
    reply(*sender, bad);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(dns_services.pending_count(), 1);
    // Not even a negative entry may appear, since that would block the name for 60 seconds.
    EXPECT_EQ(dns_services.cache_count(), 0);
    // The original query must still be open: a proper answer to the same q completes it after the
    // spoiled one was ignored.
    reply(server, dns_answer(q, 0, {{"h.test", 1, 300, a_rdata(192, 0, 2, 1)}}));
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_EQ(cached("h.test", dns_a), "192.0.2.1");
}

INSTANTIATE_TEST_SUITE_P(cases, dns_unbelieved_table,
                         ::testing::Values(hostile_case{"wrong_id", wrong_id}, hostile_case{"other_port", other_port},
                                           hostile_case{"other_address", other_address},
                                           hostile_case{"other_question", other_question},
                                           hostile_case{"other_qtype", other_qtype},
                                           hostile_case{"not_response", not_response},
                                           hostile_case{"two_questions", two_questions}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(dns_resolver_test, unanswered_query_follows_the_resend_schedule_then_gives_up)
{
    UDP server2;
    // Must share the first server's port number, because dns_server_port applies to every server
    // in resolv.conf.
    ASSERT_TRUE(server2.open(dns_server_port, loopback2, true));
    use_resolv_conf("nameserver 127.0.0.1\nnameserver 127.0.0.2\n");

    // The two timestamps enclose the moment the timer is armed, so its due time must lie between
    // before + delay and after + delay. This checks the schedule without waiting for it.
    rtimestamp before = rtimestamp::now();
    dns_services.request(str("silent.test"), dns_a, callback(&note_call, str("done")));
    rtimestamp after = rtimestamp::now();
    str first = next_query(server);
    ASSERT_FALSE(first.empty());
    // The first transmission goes to the first server alone; the second one is brought in by the
    // resends.
    EXPECT_TRUE(next_query(server2, 100).empty());
    int id = dns_message_id(first);

    // Each resend goes to both servers and arms the next by the table.
    for (int attempt = 0; attempt < 7; attempt++) {
        // Has to come before the subscript below, which would create an empty entry for a missing
        // id instead of failing.
        ASSERT_EQ(dns_services.pending.count(id), 1u);
        const timeout& t = dns_services.pending[id].resend_timer;
        ASSERT_EQ(t.queue, &sip_thread_queue);
        int64_t delay = rtimestamp::from_ms(dns_resend_delays[attempt]).ns;
        EXPECT_GE(t.position->first.ns, before.ns + delay) << attempt;
        EXPECT_LE(t.position->first.ns, after.ns + delay) << attempt;
        // Seven delays are checked, but only six timers fire inside the loop, each causing a
        // resend. The seventh is left for after the loop, where it ends the query.
        if (attempt == 6)
            break;
        EXPECT_TRUE(calls.empty());
        before = rtimestamp::now();
        // Fires the timer by hand instead of waiting for it; the stamps around it bracket the
        // arming of the next one.
        sip_thread_queue.fire_next();
        after = rtimestamp::now();
        // Resends are byte for byte the first datagram, id included, so an answer to any of them
        // matches the pending query.
        EXPECT_EQ(next_query(server), first) << attempt;
        EXPECT_EQ(next_query(server2), first) << attempt;
    }
    // The last timer gives up: the callback still runs, a negative entry is kept for 60 seconds
    // and no further datagram leaves.
    sip_thread_queue.fire_next();
    EXPECT_EQ(calls, (std::vector<std::string>{"done"}));
    EXPECT_EQ(dns_services.pending_count(), 0);
    EXPECT_EQ(cached("silent.test", dns_a), "");
    EXPECT_EQ(ttl_of("silent.test", dns_a), 60);
    EXPECT_TRUE(next_query(server, 100).empty());
}

TEST_F(dns_resolver_test, cache_entry_expires_by_its_timer)
{
    dns_services.add_entry(str("e.test"), str("192.0.2.1"), 60, dns_a);
    EXPECT_EQ(cached("e.test", dns_a), "192.0.2.1");
    // The entry's timer is fired by hand, so the test need not wait out the 60 seconds.
    sip_thread_queue.fire_next();
    EXPECT_EQ(cached("e.test", dns_a), "<miss>");
    EXPECT_TRUE(log_capture_has("DNS: A e.test expired"));
}

TEST_F(dns_resolver_test, empty_names_missing_servers_and_stale_timers_are_logged)
{
    // An empty name is refused before anything becomes pending, and its callback is dropped: the
    // check of calls at the end covers "never" as well.
    dns_services.request(str(), dns_a, callback(&note_call, str("never")));
    EXPECT_TRUE(log_capture_has("DNS: Cannot resolve empty DNS address"));
    EXPECT_EQ(dns_services.pending_count(), 0);

    // Nothing is pending at this point, so the id cannot match, as with a timer that fires after
    // its query has ended. It must be logged and do no more.
    dns_resolver::resend_request(12345);
    EXPECT_TRUE(log_capture_has("DNS: Resending packet 12345 not found"));

    use_resolv_conf("");
    read_host_network_config(false, false);
    dns_services.request(str("h.test"), dns_a, callback(&note_call, str("pending")));
    EXPECT_TRUE(log_capture_has("DNS: No server found"));
    // Without a server the request still stays pending: nothing is sent and the caller is not told
    // yet.
    EXPECT_EQ(dns_services.pending_count(), 1);
    EXPECT_TRUE(next_query(server, 100).empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(dns_resolver_test, query_ids_are_random_and_distinct)
{
    std::vector<int> ids;
    for (int i = 0; i < 20; i++) {
        // Each turn uses a new name, since a repeated one would join the pending query and send
        // nothing. No answers are given, so all 20 queries stay open together and their ids must
        // differ.
        dns_services.request(str::format("h%d.test", i), dns_a, callback(&dns_ignore_answer));
        str q = next_query(server);
        ASSERT_FALSE(q.empty());
        ids.push_back(dns_message_id(q));
    }
    std::set<int> distinct(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), ids.size());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0);
    // Stays true only if every id is its predecessor plus one, so a single break in the run is
    // enough to pass.
    bool sequential = true;
    for (size_t i = 1; i < ids.size(); i++)
        sequential = sequential && ids[i] == ids[i - 1] + 1;
    EXPECT_FALSE(sequential);
}

TEST_F(dns_resolver_test, address_literals_resolve_at_once_without_a_query)
{
    // This thread neither pumps nor answers, so the call can only return because the literal is
    // recognized. Both come back as written, the IPv6 one with its brackets.
    EXPECT_EQ(text_of(resolve_host_blocking(str("192.0.2.1"))), "192.0.2.1");
    EXPECT_EQ(text_of(resolve_host_blocking(str("[2001:db8::1]"))), "[2001:db8::1]");
    EXPECT_TRUE(next_query(server, 100).empty());
}

} // namespace
