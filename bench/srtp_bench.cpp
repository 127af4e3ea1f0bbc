// SRTP protect and unprotect of 172-byte packets (12-byte header, 160 bytes
// of G.711 voice) with tags of 4 and 10 bytes, ours and libsrtp2's (the _peer
// benchmarks). Every iteration copies the plain or protected packet first, on
// both sides. Received packets come from a batch protected beforehand, since
// libsrtp2 refuses a packet it has seen.
// BM_srtp_full_house is one protect and one unprotect with 4-byte tags; its
// core_percent counter is the share of one core that 25 600 protected and
// 25 600 unprotected packets a second (512 ports at 50 packets/s each way)
// take, in percent (Google Benchmark prints it with an "s": an inverted rate).
// BM_srtp_keying is a port keying its send direction at a leg's start, with
// the session keys derived at once or left to the first packet.
#include <benchmark/benchmark.h>
#include <srtp2/srtp.h>

#include <cstring>
#include <vector>

#include "media/srtp.h"
#include "runtime/random.h"

namespace {

const uint32_t bench_ssrc = 0x0BE4C400u;
const int payload_bytes = 160;
const int batch = 4096;
const double full_house_pairs = 512.0 * 50;

str plain_packet(uint16_t seq)
{
    str p;
    p.append(str((u8)0x80, (u8)0, (u8)(seq >> 8), (u8)seq));
    p.append(str((u8)0, (u8)0, (u8)0, (u8)160));
    p.append(str((u8)(bench_ssrc >> 24), (u8)(bench_ssrc >> 16), (u8)(bench_ssrc >> 8), (u8)bench_ssrc));
    p.append(random_bytes(payload_bytes));
    return p;
}

void key_ours(srtp_context& ctx, const str& key, int tag_bytes, uint32_t ssrc)
{
    ctx.init(key.left(16), key.substr(16, 14), str((u8)(ssrc >> 24), (u8)(ssrc >> 16), (u8)(ssrc >> 8), (u8)ssrc));
    ctx.tag_bytes = tag_bytes;
}

srtp_t session_peer(const str& key, int tag_bytes, bool outbound)
{
    static bool initialised = false;
    if (!initialised) {
        srtp_init();
        initialised = true;
    }
    srtp_policy_t p;
    memset(&p, 0, sizeof p);
    if (tag_bytes == 4)
        srtp_crypto_policy_set_aes_cm_128_hmac_sha1_32(&p.rtp);
    else
        srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&p.rtp);
    srtp_crypto_policy_set_aes_cm_128_hmac_sha1_80(&p.rtcp);
    static u8 key_bytes[30];
    memcpy(key_bytes, key.bytes(), 30);
    p.key = key_bytes;
    p.ssrc.type = outbound ? ssrc_any_outbound : ssrc_any_inbound;
    p.window_size = 1024;
    p.allow_repeat_tx = 1;
    srtp_t s = nullptr;
    srtp_create(&s, &p);
    return s;
}

// Packets protected by libsrtp2 in sequence order, a batch at a time (made
// with the clock stopped): both receivers take the same wire bytes.
struct peer_wire {
    srtp_t sender;
    uint16_t seq = 0;
    std::vector<std::vector<u8>> packets;
    size_t next = 0;

    explicit peer_wire(const str& key, int tag_bytes) : sender(session_peer(key, tag_bytes, true)) { refill(); }
    ~peer_wire() { srtp_dealloc(sender); }
    peer_wire(const peer_wire&) = delete;
    peer_wire& operator=(const peer_wire&) = delete;

    void refill()
    {
        packets.assign(batch, std::vector<u8>());
        for (auto& packet : packets) {
            str plain = plain_packet(seq++);
            packet.assign(plain.bytes(), plain.bytes() + plain.length());
            packet.resize(packet.size() + SRTP_MAX_TRAILER_LEN);
            int length = plain.length();
            srtp_protect(sender, packet.data(), &length);
            packet.resize((size_t)length);
        }
        next = 0;
    }

    const std::vector<u8>& take(benchmark::State& state)
    {
        if (next == packets.size()) {
            state.PauseTiming();
            refill();
            state.ResumeTiming();
        }
        return packets[next++];
    }
};

// The plain packet with sequence number seq, protected by libsrtp2 into
// buffer; the protected length.
int protect_peer(srtp_t tx, const str& plain, uint16_t seq, u8* buffer)
{
    memcpy(buffer, plain.bytes(), (size_t)plain.length());
    buffer[2] = (u8)(seq >> 8);
    buffer[3] = (u8)seq;
    int length = plain.length();
    srtp_protect(tx, buffer, &length);
    return length;
}

void BM_srtp_protect(benchmark::State& state)
{
    srtp_context tx;
    key_ours(tx, random_bytes(30), (int)state.range(0), bench_ssrc);
    str plain = plain_packet(1000);
    uint32_t index = 1000;
    for (auto _ : state) {
        str packet = plain;
        srtp_protect_rtp(tx, packet, index++);
        benchmark::DoNotOptimize(packet.block);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * plain.length());
}

void BM_srtp_protect_peer(benchmark::State& state)
{
    srtp_t tx = session_peer(random_bytes(30), (int)state.range(0), true);
    str plain = plain_packet(1000);
    u8 buffer[256];
    uint16_t seq = 1000;
    for (auto _ : state)
        benchmark::DoNotOptimize(protect_peer(tx, plain, seq++, buffer));
    srtp_dealloc(tx);
    state.SetBytesProcessed((int64_t)state.iterations() * plain.length());
}

void BM_srtp_unprotect(benchmark::State& state)
{
    str key = random_bytes(30);
    peer_wire wire(key, (int)state.range(0));
    srtp_context rx;
    key_ours(rx, key, (int)state.range(0), 0);
    for (auto _ : state) {
        const std::vector<u8>& w = wire.take(state);
        str packet(w.data(), (int)w.size());
        uint32_t ext_seq = 0;
        benchmark::DoNotOptimize(srtp_unprotect_rtp(rx, packet, ext_seq));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (12 + payload_bytes));
}

void BM_srtp_unprotect_peer(benchmark::State& state)
{
    str key = random_bytes(30);
    peer_wire wire(key, (int)state.range(0));
    srtp_t rx = session_peer(key, (int)state.range(0), false);
    u8 buffer[256];
    for (auto _ : state) {
        const std::vector<u8>& w = wire.take(state);
        memcpy(buffer, w.data(), w.size());
        int length = (int)w.size();
        benchmark::DoNotOptimize(srtp_unprotect(rx, buffer, &length));
    }
    srtp_dealloc(rx);
    state.SetBytesProcessed((int64_t)state.iterations() * (12 + payload_bytes));
}

void full_house_counter(benchmark::State& state)
{
    state.counters["core_percent"] = benchmark::Counter((double)state.iterations() / (full_house_pairs * 100.0),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One port's send and receive: our packet out, the peer's back in (here our
// own protected packet, which our receiver takes without a replay list).
void BM_srtp_full_house(benchmark::State& state)
{
    str key = random_bytes(30);
    srtp_context tx, rx;
    key_ours(tx, key, 4, bench_ssrc);
    key_ours(rx, key, 4, 0);
    str plain = plain_packet(1000);
    uint32_t index = 1000;
    for (auto _ : state) {
        str packet = plain;
        srtp_protect_rtp(tx, packet, index++);
        uint32_t ext_seq = 0;
        benchmark::DoNotOptimize(srtp_unprotect_rtp(rx, packet, ext_seq));
    }
    full_house_counter(state);
}

void BM_srtp_full_house_peer(benchmark::State& state)
{
    str key = random_bytes(30);
    srtp_t tx = session_peer(key, 4, true);
    srtp_t rx = session_peer(key, 4, false);
    str plain = plain_packet(1000);
    u8 buffer[256];
    uint16_t seq = 1000;
    for (auto _ : state) {
        int length = protect_peer(tx, plain, seq++, buffer);
        benchmark::DoNotOptimize(srtp_unprotect(rx, buffer, &length));
    }
    srtp_dealloc(tx);
    srtp_dealloc(rx);
    full_house_counter(state);
}

} // namespace

// A call port keying its send direction at a leg's start: init derives the
// SRTP and SRTCP session keys and the HMAC pads at once (deferred 0);
// init_deferred keeps the master key and leaves them to the first packet
// (deferred 1), which a peer without SDES never sends through the context.
void BM_srtp_keying(benchmark::State& state)
{
    str key = random_bytes(30);
    str ssrc = random_bytes(4);
    bool deferred = state.range(0) != 0;
    srtp_context ctx;
    for (auto _ : state) {
        if (deferred)
            ctx.init_deferred(key.left(16), key.substr(16, 14), ssrc);
        else
            ctx.init(key.left(16), key.substr(16, 14), ssrc);
        benchmark::DoNotOptimize(ctx.keyed);
    }
}

BENCHMARK(BM_srtp_protect)->Arg(4)->Arg(10);
BENCHMARK(BM_srtp_protect_peer)->Arg(4)->Arg(10);
BENCHMARK(BM_srtp_unprotect)->Arg(4)->Arg(10);
BENCHMARK(BM_srtp_unprotect_peer)->Arg(4)->Arg(10);
BENCHMARK(BM_srtp_full_house);
BENCHMARK(BM_srtp_full_house_peer);
BENCHMARK(BM_srtp_keying)->ArgName("deferred")->Arg(0)->Arg(1);
