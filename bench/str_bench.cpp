// str against std::string and snprintf: copies, substrings, appends, formatting.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "runtime/mutex.h"
#include "runtime/str.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

void BM_str_copy(benchmark::State& state)
{
    str source('x', (int)state.range(0));
    for (auto _ : state) {
        str copy(source);
        benchmark::DoNotOptimize(copy.block);
    }
}

void BM_str_copy_peer(benchmark::State& state)
{
    std::string source((size_t)state.range(0), 'x');
    for (auto _ : state) {
        std::string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
}

void BM_str_substr(benchmark::State& state)
{
    str source('x', (int)state.range(0));
    int half = (int)state.range(0) / 2;
    for (auto _ : state) {
        str part = source.substr(half / 2, half);
        benchmark::DoNotOptimize(part.block);
    }
}

void BM_str_substr_peer(benchmark::State& state)
{
    std::string source((size_t)state.range(0), 'x');
    size_t half = (size_t)state.range(0) / 2;
    for (auto _ : state) {
        std::string part = source.substr(half / 2, half);
        benchmark::DoNotOptimize(part.data());
    }
}

// A 1000-byte text built from 10-byte pieces.
void BM_str_append(benchmark::State& state)
{
    str piece("0123456789");
    for (auto _ : state) {
        str text;
        for (int i = 0; i < 100; i++)
            text.append(piece);
        benchmark::DoNotOptimize(text.block);
    }
}

void BM_str_append_peer(benchmark::State& state)
{
    std::string piece("0123456789");
    for (auto _ : state) {
        std::string text;
        for (int i = 0; i < 100; i++)
            text.append(piece);
        benchmark::DoNotOptimize(text.data());
    }
}

// A typical log line: text, a number, a str and a hexadecimal value.
void BM_str_format(benchmark::State& state)
{
    str call_id("a84b4c76e66710@pc33.atlanta.example.com");
    int n = 0;
    for (auto _ : state) {
        str line = str::format("SIP: call %s slot %d code %x", call_id, n, (unsigned)n);
        benchmark::DoNotOptimize(line.block);
        n++;
    }
}

void BM_str_format_peer(benchmark::State& state)
{
    std::string call_id("a84b4c76e66710@pc33.atlanta.example.com");
    int n = 0;
    for (auto _ : state) {
        char buf[128];
        int len = snprintf(buf, sizeof buf, "SIP: call %s slot %d code %04X", call_id.c_str(), n, (unsigned)n & 0xFFFF);
        std::string line(buf, (size_t)len);
        benchmark::DoNotOptimize(line.data());
        n++;
    }
}

}  // namespace

BENCHMARK(BM_str_copy)->Arg(16)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_str_copy_peer)->Arg(16)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_str_substr)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_str_substr_peer)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_str_append);
BENCHMARK(BM_str_append_peer);
BENCHMARK(BM_str_format);
BENCHMARK(BM_str_format_peer);
