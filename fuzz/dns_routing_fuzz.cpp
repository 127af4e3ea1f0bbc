// libFuzzer target: DNS routing of a pending record over cache answers built
// from the input, as a hostile name server could shape them: NAPTR records
// with broken regexps, CNAME chains and loops, SRV and A answers naming hosts
// that point back. Routing must end within the record's budget and its gain,
// without a crash.
//
// Input: byte 0 holds switches (bit 0: a DISCOVER message, bit 1: IPv4 in
// use, bit 2: IPv6 in use); the rest is lines. The first line is the record's
// destination line; every other line is a cache entry: a type letter (a A,
// 6 AAAA, s SRV, n NAPTR, c CNAME), the name, a blank and the answer text,
// in which "|" stands for the CR LF between records.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "net/dns_resolver.h"
#include "net/ip_families.h"
#include "sip/dns_routing.h"
#include "sip/sip_words.h"
#include "sip/trunk_hooks.h"

namespace {

// The budget state of the record when its discovery ended (the record is
// erased right after).
int finished_budget = -1;
int finished_gain_left = -1;
int routed_number = 0;

void note_finished(const str&)
{
    if (pending_packet* r = pending_packet_find(routed_number)) {
        finished_budget = r->route_budget;
        finished_gain_left = r->discovery_gain_left;
    }
}

dns_record_type type_of(int letter, bool& out_known)
{
    out_known = true;
    switch (letter) {
    case 'a': return dns_a;
    case '6': return dns_aaaa;
    case 's': return dns_srv;
    case 'n': return dns_naptr;
    case 'c': return dns_cname;
    default: out_known = false; return dns_a;
    }
}

str records_of(const str& text)
{
    str out;
    const char* p = text.data();
    for (int i = 0; i < text.length(); i++) {
        if (p[i] == '|')
            out.append("\r\n");
        else
            out.append(p[i]);
    }
    return out;
}

void fill_cache(const str& lines)
{
    str rest = lines;
    while (!rest.empty()) {
        str line = rest.get_line();
        bool known;
        dns_record_type type = type_of(line.at(0), known);
        str name = line.substr(1).field(0, ' ');
        if (!known || name.empty())
            continue;
        int blank = line.find(str(" "));
        str answer = blank < 0 ? str() : line.substr(blank + 1);
        dns_services.add_entry(name, records_of(answer), 300, type);
    }
}

void forget_all()
{
    pending_packets_clear();
    pending_packet_callids.clear();
    dns_services.pending.clear();
    dns_services.pending_keys.clear();
    dns_services.cache.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // No name server is known (no host facts are read): a lookup the cache
    // misses starts a query that is never sent.
    trunk_trust_calls.finish_trusted_address = &note_finished;
    int switches = data[0];
    system_ipv4 = (switches & 2) != 0;
    system_ipv6 = (switches & 4) != 0;
    str input(data + 1, (int)size - 1);
    str first = input.get_line();
    fill_cache(input);

    routed_number = pending_packet_make(str("fuzz-call"), 0);
    pending_packet& r = *pending_packet_find(routed_number);
    r.message.is_request = true;
    r.message.method = (switches & 1) ? m_discover : m_invite;
    r.message.request_uri.set(str("sip:+4930123@d.test"));
    r.message.call_id = str("fuzz-call");
    r.message.trunk_name = str("trunk");
    r.destinations.push_back(first);
    finished_budget = -1;
    route_pending_packet(routed_number);

    int budget = finished_budget, gain_left = finished_gain_left;
    if (pending_packet* left = pending_packet_find(routed_number)) {
        budget = left->route_budget;
        gain_left = left->discovery_gain_left;
    }
    fuzz_check(budget >= 0 && gain_left >= 0 && gain_left <= pending_packet_discovery_gain);
    int passes = pending_packet_route_budget + (pending_packet_discovery_gain - gain_left) - budget;
    fuzz_check(passes >= 1 && passes <= pending_packet_route_budget + pending_packet_discovery_gain);
    forget_all();
    return 0;
}
