// Slices that outlive the packet they were cut from: a SIP-sized datagram is
// built, a few header values are cut from it, one (a Call-ID) is kept among the
// last 1024 kept, and the packet is dropped. The time is one such round; the
// counter held_bytes_per_kept is the memory the kept slices hold (distinct
// blocks, headers included) divided by their number. The copied variant keeps
// a copy of the slice instead. The peer does the same with std::string, whose
// substrings are copies.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/str_block.h"

namespace {

struct locks_on {
    locks_on() { mutexes_disabled = false; }   // as while the threads run
} const switch_locks_on;

const int kept_count = 1024;

std::string packet_text(int n)
{
    std::string p = "INVITE sip:bob@biloxi.example.com SIP/2.0\r\n"
                    "Via: SIP/2.0/UDP pc33.atlanta.example.com;branch=z9hG4bK776asdhds\r\n"
                    "Max-Forwards: 70\r\nTo: Bob <sip:bob@biloxi.example.com>\r\n"
                    "From: Alice <sip:alice@atlanta.example.com>;tag=1928301774\r\n"
                    "Call-ID: a84b4c76e66710-" +
                    std::to_string(n % 100000) +
                    "@pc33.atlanta.example.com\r\nCSeq: 314159 INVITE\r\n"
                    "Contact: <sip:alice@pc33.atlanta.example.com>\r\n"
                    "Content-Type: application/sdp\r\n\r\n";
    p.append(1200 - p.size(), 'v');
    return p;
}

// Bytes of every distinct block the kept slices hold, headers included.
double held_bytes(const std::vector<str>& kept)
{
    std::set<const str_block*> blocks;
    double total = 0;
    for (const str& s : kept)
        if (s.block && blocks.insert(s.block).second)
            total += s.block->capacity + sizeof(str_block);
    return total;
}

// One round: the packet, the header values a handler reads, and the kept
// Call-ID, shared with the packet's block or copied into a block of its own.
void slice_rounds(benchmark::State& state, bool copy_kept)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 64; i++)
        texts.push_back(packet_text(i));
    std::vector<str> kept(kept_count);
    int n = 0;
    for (auto _ : state) {
        const std::string& t = texts[(size_t)(n % 64)];
        str packet(t.data(), (int)t.size());
        str via = packet.header_value("Via", ':', str::lws);
        str to = packet.header_value("To", ':', str::lws);
        str from = packet.header_value("From", ':', str::lws);
        str cseq = packet.header_value("CSeq", ':', str::lws);
        benchmark::DoNotOptimize(via.block);
        benchmark::DoNotOptimize(to.block);
        benchmark::DoNotOptimize(from.block);
        benchmark::DoNotOptimize(cseq.block);
        str call_id = packet.header_value("Call-ID", ':', str::lws);
        kept[(size_t)(n % kept_count)] = copy_kept ? str(call_id.data(), call_id.length()) : call_id;
        n++;
    }
    state.counters["held_bytes_per_kept"] = held_bytes(kept) / kept_count;
}

void BM_str_slice_outlives_packet(benchmark::State& state)
{
    slice_rounds(state, false);
}

// What a holder that minds the memory does: copy the kept slice.
void BM_str_slice_copied_outlives_packet(benchmark::State& state)
{
    slice_rounds(state, true);
}

void BM_str_slice_outlives_packet_peer(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 64; i++)
        texts.push_back(packet_text(i));
    std::vector<std::string> kept(kept_count);
    int n = 0;
    // The value after "name: " up to the line's end, copied as std::string does.
    auto value = [](const std::string& p, const char* name) {
        size_t at = p.find(std::string("\r\n") + name + ":");
        at = p.find_first_not_of(' ', p.find(':', at + 2) + 1);
        return p.substr(at, p.find("\r\n", at) - at);
    };
    for (auto _ : state) {
        std::string packet(texts[(size_t)(n % 64)]);
        std::string via = value(packet, "Via");
        std::string to = value(packet, "To");
        std::string from = value(packet, "From");
        std::string cseq = value(packet, "CSeq");
        benchmark::DoNotOptimize(via.data());
        benchmark::DoNotOptimize(to.data());
        benchmark::DoNotOptimize(from.data());
        benchmark::DoNotOptimize(cseq.data());
        kept[(size_t)(n % kept_count)] = value(packet, "Call-ID");
        n++;
    }
    double total = 0;
    for (const std::string& s : kept)
        total += (double)s.capacity() + 1;
    state.counters["held_bytes_per_kept"] = total / kept_count;
}

}  // namespace

BENCHMARK(BM_str_slice_outlives_packet);
BENCHMARK(BM_str_slice_copied_outlives_packet);
BENCHMARK(BM_str_slice_outlives_packet_peer);
