// DNS routing of a request whose every answer is cached: a "url" line goes
// through NAPTR, SRV and A to a sendable UDP line (routes per second), and a
// literal address goes straight to its line, for comparison.
#include <benchmark/benchmark.h>

#include "net/dns_resolver.h"
#include "net/ip_families.h"
#include "runtime/mutex.h"
#include "sip/dns_routing.h"
#include "sip/sip_words.h"
#include "sip/transactions.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

int sends = 0;

bool count_send(int, pending_packet&, const str&)
{
    sends++;
    return true;
}

void fill_cache()
{
    system_ipv4 = true;
    system_ipv6 = true;
    sip_wire_test_seam.send = &count_send;
    if (dns_services.cache_count() > 0)
        return;
    dns_services.add_entry(str("bench.test"), str("10 10 s SIP+D2U - _sip._udp.bench.test\r\n"), 3600, dns_naptr);
    dns_services.add_entry(str("_sip._udp.bench.test"), str("10 60 h.bench.test 5060\r\n"), 3600, dns_srv);
    dns_services.add_entry(str("h.bench.test"), str("192.0.2.1"), 3600, dns_a);
}

void route_line(benchmark::State& state, const str& line)
{
    fill_cache();
    str call_id("bench-call");
    sends = 0;
    for (auto _ : state) {
        int number = pending_packet_make(call_id, 0);
        pending_packet& r = *pending_packet_find(number);
        r.message.is_request = true;
        r.message.method = m_invite;
        r.destinations.push_back(line);
        route_pending_packet(number);
        pending_packet_erase(number, call_id);
    }
    if (sends != (int)state.iterations())
        state.SkipWithError("a route did not end in a send");
    state.SetItemsProcessed(state.iterations());
}

void BM_dns_routing_url_to_udp(benchmark::State& state)
{
    route_line(state, str("url sip:bench.test"));
}

void BM_dns_routing_literal(benchmark::State& state)
{
    route_line(state, str("url sip:192.0.2.1"));
}

} // namespace

BENCHMARK(BM_dns_routing_url_to_udp);
BENCHMARK(BM_dns_routing_literal);
