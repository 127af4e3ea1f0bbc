// Finding the trunk of a new INVITE (it runs for every new INVITE and every
// MESSAGE outside a dialog) with 1, 20 and 200 trunks: the usual case of a
// request from no trunk, which goes through every rule of every trunk, and a
// request from the last trunk's address with its DID.
#include <benchmark/benchmark.h>

#include "corebus/trunk.h"
#include "corebus/trunk_identify.h"
#include "sip/sip_packet.h"

namespace {

// Trunks "1000".."1000+n-1", each with its own address, two DIDs and a domain.
void make_trunks(int n)
{
    srvtrunks.clear();
    for (int i = 0; i < n; i++) {
        str name(1000 + i, 0);
        trunk& t = srvtrunks[name];
        t.name = name;
        t.address = str::format("10.0.%d.%d", i / 200, i % 200 + 1);
        t.address_entries.insert(t.address);
        t.dids.insert(str::format("+4930%d", 100000 + i));
        t.dids.insert(str::format("+4930%d", 200000 + i));
        t.domains.insert(str::format("carrier%d.example", i));
        t.country_code = "49";
        t.area_code = "30";
    }
}

sip_packet invite_from(const char* user, const str& address)
{
    sip_packet p(str::format("INVITE sip:%s@pbx.example SIP/2.0\r\nVia: SIP/2.0/UDP 192.0.2.7;branch=z9hG4bK-1\r\n"
                             "From: <sip:caller@192.0.2.7>;tag=1\r\nTo: <sip:%s@pbx.example>\r\nCall-ID: b-1\r\n"
                             "CSeq: 1 INVITE\r\nContact: <sip:caller@192.0.2.7>\r\nContent-Length: 0\r\n\r\n",
                             user, user));
    p.peer = ip_adr(string_to_ip(address), 5060);
    p.transport = sip_transport(sip_transport::udp);
    return p;
}

void BM_find_trunk_no_match(benchmark::State& state)
{
    make_trunks((int)state.range(0));
    sip_packet request = invite_from("100", str("192.0.2.7"));
    for (auto _ : state)
        benchmark::DoNotOptimize(find_trunk(request));
    srvtrunks.clear();
}
BENCHMARK(BM_find_trunk_no_match)->Arg(1)->Arg(20)->Arg(200);

void BM_find_trunk_did_of_the_last(benchmark::State& state)
{
    int n = (int)state.range(0);
    make_trunks(n);
    str user = str::format("+4930%d", 100000 + n - 1);
    sip_packet request = invite_from(user.c_str(), srvtrunks.rbegin()->second.address);
    for (auto _ : state)
        benchmark::DoNotOptimize(find_trunk(request));
    srvtrunks.clear();
}
BENCHMARK(BM_find_trunk_did_of_the_last)->Arg(1)->Arg(20)->Arg(200);

}  // namespace
