// str against std::string and snprintf: copies, substrings, appends, formatting;
// copies of empty strings, new short strings, and copies on three threads at
// once (the allocator lock contended).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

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

// Copies, assignments and destruction of empty strings: a fresh handle and a
// copy of str::null.
void BM_str_copy_empty(benchmark::State& state)
{
    str none;
    for (auto _ : state) {
        str copy(none);
        str other = str::null;
        copy = other;
        benchmark::DoNotOptimize(copy.block);
        benchmark::DoNotOptimize(other.block);
    }
}

void BM_str_copy_empty_peer(benchmark::State& state)
{
    std::string none;
    for (auto _ : state) {
        std::string copy(none);
        std::string other = std::string();
        copy = other;
        benchmark::DoNotOptimize(copy.data());
        benchmark::DoNotOptimize(other.data());
    }
}

// A short string made from a text and dropped: a block taken and given back.
void BM_str_new_short(benchmark::State& state)
{
    for (auto _ : state) {
        str s("Content-Length");
        benchmark::DoNotOptimize(s.block);
    }
}

void BM_str_new_short_peer(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s("Content-Length: and more, past the short-string buffer");
        benchmark::DoNotOptimize(s.data());
    }
}

// A vector of slices of one text grown past its capacity, then rebuilt: each
// element is carried over into the new storage.
void BM_str_vector_growth(benchmark::State& state)
{
    str text('x', 4000);
    for (auto _ : state) {
        std::vector<str> parts;
        for (int i = 0; i < 64; i++)
            parts.push_back(text.substr(i * 50, 40));
        benchmark::DoNotOptimize(parts.data());
    }
}

void BM_str_vector_growth_peer(benchmark::State& state)
{
    std::string text(4000, 'x');
    for (auto _ : state) {
        std::vector<std::string> parts;
        for (int i = 0; i < 64; i++)
            parts.push_back(text.substr((size_t)i * 50, 40));
        benchmark::DoNotOptimize(parts.data());
    }
}

// Three threads copy and drop slices of their own texts at once: every ring
// change of each takes the one allocator lock.
void BM_str_copy_contended(benchmark::State& state)
{
    str source('x', 200);
    str part = source.substr(10, 100);
    for (auto _ : state) {
        str copy(part);
        str slice = copy.substr(5, 20);
        benchmark::DoNotOptimize(slice.block);
    }
}

void BM_str_copy_contended_peer(benchmark::State& state)
{
    std::string source(200, 'x');
    std::string part = source.substr(10, 100);
    for (auto _ : state) {
        std::string copy(part);
        std::string slice = copy.substr(5, 20);
        benchmark::DoNotOptimize(slice.data());
    }
}

// Three threads at once, each copying and slicing its own 512 texts in turn,
// as the daemon's threads each work on the texts of their own packets: a
// ring change of one thread must not take a line that the others' ring
// changes of unrelated blocks use.
void BM_str_copy_many_blocks_contended(benchmark::State& state)
{
    const int count = 512;
    std::vector<str> texts;
    for (int i = 0; i < count; i++)
        texts.emplace_back(str('x', 200).substr(10, 100));
    int i = 0;
    for (auto _ : state) {
        str copy(texts[i]);
        str slice = copy.substr(5, 20);
        benchmark::DoNotOptimize(slice.block);
        i = (i + 1) & (count - 1);
    }
}

void BM_str_copy_many_blocks_contended_peer(benchmark::State& state)
{
    const int count = 512;
    std::vector<std::string> texts;
    for (int i = 0; i < count; i++)
        texts.emplace_back(std::string(200, 'x').substr(10, 100));
    int i = 0;
    for (auto _ : state) {
        std::string copy(texts[i]);
        std::string slice = copy.substr(5, 20);
        benchmark::DoNotOptimize(slice.data());
        i = (i + 1) & (count - 1);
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
BENCHMARK(BM_str_copy_empty);
BENCHMARK(BM_str_copy_empty_peer);
BENCHMARK(BM_str_new_short);
BENCHMARK(BM_str_new_short_peer);
BENCHMARK(BM_str_vector_growth);
BENCHMARK(BM_str_vector_growth_peer);
BENCHMARK(BM_str_copy_contended)->Threads(3)->UseRealTime();
BENCHMARK(BM_str_copy_contended_peer)->Threads(3)->UseRealTime();
BENCHMARK(BM_str_copy_many_blocks_contended)->Threads(3)->UseRealTime();
BENCHMARK(BM_str_copy_many_blocks_contended_peer)->Threads(3)->UseRealTime();
BENCHMARK(BM_str_append);
BENCHMARK(BM_str_append_peer);
BENCHMARK(BM_str_format);
BENCHMARK(BM_str_format_peer);
