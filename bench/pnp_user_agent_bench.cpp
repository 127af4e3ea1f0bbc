// The recognition of phones by their User-Agent with the built-in patterns:
// every web request that is not otherwise recognised pays it, a browser's
// (no pattern matches) the most.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "provisioning/device_identification.h"
#include "provisioning/pnp_loader.h"

namespace {

// The built-in pnp.xml's User-Agent patterns, without its file entries (whose
// parameters would be written as rows).
void load_built_in_patterns()
{
    std::ifstream in(std::string(PBX_SOURCE_DIR) + "/builtin/files/pnp.xml");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    size_t begin = text.find("<http>");
    size_t end = text.find("</http>");
    std::string patterns = "<plug-and-play>" + text.substr(begin, end + 7 - begin) + "</plug-and-play>";
    load_pnp_entries(str(patterns.data(), (int)patterns.size()));
}

void BM_match_pnp_user_agent_browser(benchmark::State& state)
{
    load_built_in_patterns();
    const str browser = "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 "
                        "Safari/537.36";
    for (auto _ : state)
        benchmark::DoNotOptimize(match_pnp_user_agent(browser));
}

void BM_match_pnp_user_agent_phone(benchmark::State& state)
{
    load_built_in_patterns();
    const str phone = "Yealink SIP-T46S 66.86.0.15";
    for (auto _ : state)
        benchmark::DoNotOptimize(match_pnp_user_agent(phone));
}

} // namespace

BENCHMARK(BM_match_pnp_user_agent_browser);
BENCHMARK(BM_match_pnp_user_agent_phone);
