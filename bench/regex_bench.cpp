// regex_replace on dial-plan rewrites against std::regex (ECMAScript), which
// gives the same answers for these anchored patterns. The peer's expression is
// compiled once outside the loop, as a caller that caches it would; ours is
// interpreted on every call. Each benchmark first checks that both agree.
#include <benchmark/benchmark.h>

#include <regex>
#include <string>

#include "runtime/mutex.h"
#include "runtime/regex.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

struct dial_plan_case {
    const char* text;
    const char* expression;     // ours
    const char* pattern;        // std::regex
    const char* format;         // std::match_results::format
};

const dial_plan_case cases[] = {
    {"0301234567", "!^0(.*)$!+49\\1!", "^0(.*)$", "+49$1"},
    {"0049301234567", "!^00(.*)$!+\\1!", "^00(.*)$", "+$1"},
    {"915551234567", "!^9?(1[0-9]{10})$!+\\1!", "^9?(1[0-9]{10})$", "+$1"},
    {"345", "!^([2-9][0-9]{2})$!sip:\\1@pbx!", "^([2-9][0-9]{2})$", "sip:$1@pbx"},
    {"+4930123", "!^.*$!sip:info@example.com!", "^.*$", "sip:info@example.com"},
};

std::string peer_replace(const std::string& text, const std::regex& re, const char* format)
{
    std::smatch m;
    if (!std::regex_search(text, m, re))
        return std::string();
    return m.format(format);
}

void BM_regex_replace(benchmark::State& state)
{
    const dial_plan_case& c = cases[state.range(0)];
    str text(c.text), expression(c.expression);
    std::regex re(c.pattern);
    str ours = regex_replace(text, expression);
    if (std::string(ours.c_str()) != peer_replace(c.text, re, c.format)) {
        state.SkipWithError("answers differ from std::regex");
        return;
    }
    for (auto _ : state) {
        str result = regex_replace(text, expression);
        benchmark::DoNotOptimize(result.block);
    }
}

void BM_regex_replace_peer(benchmark::State& state)
{
    const dial_plan_case& c = cases[state.range(0)];
    std::string text(c.text);
    std::regex re(c.pattern);
    for (auto _ : state) {
        std::string result = peer_replace(text, re, c.format);
        benchmark::DoNotOptimize(result.data());
    }
}

} // namespace

BENCHMARK(BM_regex_replace)->DenseRange(0, 4);
BENCHMARK(BM_regex_replace_peer)->DenseRange(0, 4);
