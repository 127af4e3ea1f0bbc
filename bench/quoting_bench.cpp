// Parameter and list lookup in typical SIP header values, against a naive split
// of a std::string (which, unlike ours, ignores quotes).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "runtime/quoting.h"

namespace {

// Times get_param and get_list_item on fixed header values, each beside a peer that splits the
// whole text into std::string pieces for every lookup. A benchmark and its peer ask for the same
// names or indexes in the same order, so their times per iteration compare directly. The answers
// themselves are not compared.
const char* const authorization =
    "Digest username=\"alice\", realm=\"atlanta.example.com\", nonce=\"84a4cc6f3082121f32b42a2187831a9e\", "
    "uri=\"sip:bob@biloxi.example.com\", response=\"7587245234b3434cc3412213e5f113a5\", algorithm=MD5, "
    "cnonce=\"0a4f113b\", qop=auth, nc=00000001";
const char* const via_params = "SIP/2.0/UDP pc33.atlanta.example.com:5060;branch=z9hG4bK776asdhds;rport;received=192.0.2.4";
// The quoted comma makes split return four pieces for these three contacts, so the peer's item 2
// is only the part up to that comma.
const char* const contact_list =
    "<sip:alice@pc33.atlanta.example.com>;expires=3600, <sip:alice@198.51.100.7:5062>;q=0.5, "
    "\"Alice, mobile\" <sip:alice@mobile.example.com>;q=0.1";

std::string trim(const std::string& s)
{
    size_t from = s.find_first_not_of(" \t\r\n");
    if (from == std::string::npos)
        return std::string();
    size_t to = s.find_last_not_of(" \t\r\n");
    return s.substr(from, to - from + 1);
}

// Text with n separators gives n + 1 pieces, empty ones included, so even an empty text gives one
// piece.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(sep, from);
        out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return out;
        from = at + 1;
    }
}

// The whole text is split before the first name is compared, so an early parameter costs as much
// splitting as the last. An empty result means either a missing name or an empty value.
std::string naive_param(const std::string& text, const std::string& name, char sep)
{
    for (const std::string& part : split(text, sep)) {
        size_t eq = part.find('=');
        if (eq == std::string::npos || trim(part.substr(0, eq)) != name)
            continue;
        std::string value = trim(part.substr(eq + 1));
        // The size check keeps a lone quote from making size() - 2 wrap around.
        if (value.size() >= 2 && value.front() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return std::string();
}

void BM_get_param(benchmark::State& state)
{
    str auth(authorization), via(via_params);
    str response("response"), nc("nc"), branch("branch"), received("received");
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_param(auth, response, ',').block);
        benchmark::DoNotOptimize(get_param(auth, nc, ',').block);
        benchmark::DoNotOptimize(get_param(via, branch, ';').block);
        benchmark::DoNotOptimize(get_param(via, received, ';').block);
    }
}
BENCHMARK(BM_get_param);

void BM_get_param_peer(benchmark::State& state)
{
    std::string auth(authorization), via(via_params);
    for (auto _ : state) {
        // Each literal name becomes a temporary std::string per call, while BM_get_param builds
        // its names before the loop.
        benchmark::DoNotOptimize(naive_param(auth, "response", ',').data());
        benchmark::DoNotOptimize(naive_param(auth, "nc", ',').data());
        benchmark::DoNotOptimize(naive_param(via, "branch", ';').data());
        benchmark::DoNotOptimize(naive_param(via, "received", ';').data());
    }
}
BENCHMARK(BM_get_param_peer);

void BM_get_list_item(benchmark::State& state)
{
    str contacts(contact_list);
    for (auto _ : state) {
        for (int i = 0; i < 3; i++)
            benchmark::DoNotOptimize(get_list_item(contacts, i, ',').block);
    }
}
BENCHMARK(BM_get_list_item);

void BM_get_list_item_peer(benchmark::State& state)
{
    std::string contacts(contact_list);
    for (auto _ : state) {
        for (size_t i = 0; i < 3; i++) {
            // Splitting again for each index matches get_list_item, which also gets the whole list
            // on each call.
            std::vector<std::string> items = split(contacts, ',');
            benchmark::DoNotOptimize(trim(items[i]).data());
        }
    }
}
BENCHMARK(BM_get_list_item_peer);

} // namespace
