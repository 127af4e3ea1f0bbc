// URI and name-addr parse plus reprint on typical header values: the carried
// case (read a part, print the unchanged text), the changed case (a setter
// forces a rebuild) and the canonical print of a name-addr.
#include <benchmark/benchmark.h>

#include "sip/name_addr.h"

namespace {

const str request_uri("sip:alice@pbx.example.com:5061;transport=tls;lr");
const str contact("\"Alice Smith\" <sip:alice@192.0.2.10:5062;transport=tcp;ob>;tag=8a7f3c21;expires=3600;"
                  "+sip.instance=\"<urn:uuid:00000000-0000-1000-8000-000A95A0E128>\"");

void BM_sip_uri_parse_print(benchmark::State& state)
{
    for (auto _ : state) {
        sip_uri u(request_uri);
        benchmark::DoNotOptimize(u.host());
        benchmark::DoNotOptimize(u.get_param(str("transport")));
        benchmark::DoNotOptimize(u.get_text());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sip_uri_parse_print);

void BM_sip_uri_parse_rebuild(benchmark::State& state)
{
    for (auto _ : state) {
        sip_uri u(request_uri);
        u.set_port(str("5060"));
        benchmark::DoNotOptimize(u.get_text());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sip_uri_parse_rebuild);

void BM_name_addr_parse_print(benchmark::State& state)
{
    for (auto _ : state) {
        name_addr na(contact);
        benchmark::DoNotOptimize(na.tag());
        benchmark::DoNotOptimize(na.uri().user());
        benchmark::DoNotOptimize(na.print());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_name_addr_parse_print);

void BM_name_addr_parse_rebuild(benchmark::State& state)
{
    for (auto _ : state) {
        name_addr na(contact);
        na.set_tag(str("b71c"));
        benchmark::DoNotOptimize(na.get_text());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_name_addr_parse_rebuild);

} // namespace
