// Digests, HMAC, AES, AES counter mode, RC4 and RSA against OpenSSL's
// libcrypto (the _peer benchmarks), in MB/s or operations per second.
// BM_srtp_packet is one SRTP packet's crypto: AES-CM over a 160-byte payload
// and HMAC-SHA1 over 172 bytes; its full_house_cpu_percent counter is the
// percentage of one core that 512 ports at 50 packets/s each way would take
// (Google Benchmark prints it with an "s": it is an inverted rate).
#include <benchmark/benchmark.h>

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <cstring>

#include "runtime/random.h"
#include "security/aes.h"
#include "security/aes_cm.h"
#include "security/hmac.h"
#include "security/md5.h"
#include "security/rc4.h"
#include "security/rsa.h"
#include "security/sha1.h"

namespace {

// 512 × 50 × 2 gives 51,200 packets a second, the load that full_house_counter measures one
// packet's cost against.
const double full_house_packets = 512.0 * 50 * 2;

// Called after the timed loop, when state.iterations() holds the final count; per_iteration must
// be the bytes one pass of the loop handles.
void set_bytes(benchmark::State& state, int64_t per_iteration)
{
    state.SetBytesProcessed((int64_t)state.iterations() * per_iteration);
}

// ---------------------------------------------------------------- digests

void digest_ours(benchmark::State& state, str (*digest)(const str&))
{
    // The input is made once before the loop, so the cost of random_bytes stays out of the figure.
    str data = random_bytes((int)state.range(0));
    for (auto _ : state) {
        // The result str is made and destroyed in each pass, so that cost is part of our time; the
        // peer writes into a stack array instead.
        str d = digest(data);
        benchmark::DoNotOptimize(d.block);
    }
    set_bytes(state, state.range(0));
}

void BM_md5(benchmark::State& state) { digest_ours(state, md5_digest); }

void digest_peer(benchmark::State& state, const EVP_MD* md)
{
    str data = random_bytes((int)state.range(0));
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned len;
    for (auto _ : state) {
        // One context serves all messages: EVP_DigestFinal_ex ends a digest, so each message needs
        // this init before it can add data again.
        EVP_DigestInit_ex(ctx, md, nullptr);
        EVP_DigestUpdate(ctx, data.data(), (size_t)data.length());
        EVP_DigestFinal_ex(ctx, out, &len);
        benchmark::DoNotOptimize(out[0]);
    }
    EVP_MD_CTX_free(ctx);
    set_bytes(state, state.range(0));
}

void BM_md5_peer(benchmark::State& state) { digest_peer(state, EVP_md5()); }

void BM_sha1(benchmark::State& state) { digest_ours(state, sha1_digest); }

void BM_sha1_peer(benchmark::State& state) { digest_peer(state, EVP_sha1()); }

void BM_hmac_sha1(benchmark::State& state)
{
    str key = random_bytes(20), data = random_bytes((int)state.range(0));
    for (auto _ : state) {
        str mac = hmac_sha1(key, data);
        benchmark::DoNotOptimize(mac.block);
    }
    set_bytes(state, state.range(0));
}

// One HMAC context, keyed afresh for every message as ours is.
struct hmac_peer_ctx {
    // Members are initialised in the order declared, so mac must stay above ctx, whose initialiser
    // uses it.
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    OSSL_PARAM params[2];
    hmac_peer_ctx()
    {
        // The parameter keeps a pointer to the name, not a copy, which a string literal outlives;
        // length 0 makes OpenSSL measure it with strlen. The end marker in params[1] is what stops
        // OpenSSL reading the array.
        params[0] = OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, const_cast<char*>("SHA1"), 0);
        params[1] = OSSL_PARAM_construct_end();
    }
    ~hmac_peer_ctx()
    {
        EVP_MAC_CTX_free(ctx);
        EVP_MAC_free(mac);
    }
    void run(const str& key, const u8* data, size_t len, unsigned char out[20])
    {
        size_t out_len;
        // Passing the key again repeats HMAC's key set-up for each message. A null key would reuse
        // the previous one and leave the peer with less work than hmac_sha1, which gets the key on
        // each call.
        EVP_MAC_init(ctx, key.bytes(), (size_t)key.length(), params);
        EVP_MAC_update(ctx, data, len);
        // 20 is both the room in out and the length of a SHA-1 tag.
        EVP_MAC_final(ctx, out, &out_len, 20);
    }
};

void BM_hmac_sha1_peer(benchmark::State& state)
{
    str key = random_bytes(20), data = random_bytes((int)state.range(0));
    hmac_peer_ctx h;
    unsigned char out[20];
    for (auto _ : state) {
        h.run(key, data.bytes(), (size_t)data.length(), out);
        benchmark::DoNotOptimize(out[0]);
    }
    set_bytes(state, state.range(0));
}

// ---------------------------------------------------------------- ciphers

void BM_aes_block(benchmark::State& state)
{
    // AES-128 needs 11 round keys (10 rounds and the initial one) of 4 words each, hence 44.
    uint32_t rk[44];
    aes_expand_key(random_bytes(16).bytes(), rk);
    str data = random_bytes((int)state.range(0));
    u8* p = (u8*)data.buffer();
    for (auto _ : state) {
        // Blocks are encrypted in place, so each pass works on the previous pass's output. The
        // size must be a multiple of 16, or the last block would run past the end; 1024 bytes make
        // 64 blocks.
        for (int i = 0; i < data.length(); i += 16)
            aes_encrypt_block(p + i, rk);
        benchmark::DoNotOptimize(p[0]);
    }
    set_bytes(state, state.range(0));
}

// Expects a 16-byte key for the ciphers used here and expands it once, outside the callers'
// timing. The caller owns the returned context and must free it. ECB and RC4 take no IV and leave
// iv unused.
EVP_CIPHER_CTX* cipher_peer(const EVP_CIPHER* cipher, const str& key, const str& iv)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, cipher, nullptr, key.bytes(), iv.bytes());
    // Without padding the output is as long as the input, which working in place relies on; no
    // final call follows the updates.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    return ctx;
}

// The peer cipher in place over state.range(0) bytes; reset_iv re-arms the
// counter for every message, as a new SRTP packet does.
void cipher_peer_run(benchmark::State& state, const EVP_CIPHER* cipher, bool reset_iv)
{
    str iv = random_bytes(16);
    EVP_CIPHER_CTX* ctx = cipher_peer(cipher, random_bytes(16), iv);
    str data = random_bytes((int)state.range(0));
    u8* p = (u8*)data.buffer();
    int len;
    for (auto _ : state) {
        // Null cipher and key keep those already in the context, so only the counter block is set
        // back. Without a reset, RC4 carries its keystream on from message to message, as BM_rc4
        // does by keeping one state.
        if (reset_iv)
            EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, iv.bytes());
        EVP_EncryptUpdate(ctx, p, &len, p, data.length());
        benchmark::DoNotOptimize(p[0]);
    }
    EVP_CIPHER_CTX_free(ctx);
    set_bytes(state, state.range(0));
}

// ECB encrypts each block independently, which matches the loop over aes_encrypt_block.
void BM_aes_block_peer(benchmark::State& state) { cipher_peer_run(state, EVP_aes_128_ecb(), false); }

void BM_aes_cm(benchmark::State& state)
{
    aes_cm_context ctx;
    // 16 and 14 bytes are the SRTP master key and salt lengths; the last two bytes of the 16-byte
    // counter block are left for counting blocks.
    aes_cm_init(ctx, random_bytes(16), random_bytes(14));
    str data = random_bytes((int)state.range(0));
    for (auto _ : state) {
        // The largest message here, 8192 bytes, takes 512 blocks, well within those 16 bits.
        ctx.counter[14] = ctx.counter[15] = 0;   // a new IV per packet, as the call ports set it
        aes_cm_crypt(ctx, data, data.length());
        benchmark::DoNotOptimize(data.block);
    }
    set_bytes(state, state.range(0));
}

void BM_aes_cm_peer(benchmark::State& state) { cipher_peer_run(state, EVP_aes_128_ctr(), true); }

void BM_rc4(benchmark::State& state)
{
    rc4_state s;
    // The key schedule is run once, so the loop times the cipher alone and not its set-up.
    rc4_init(s, random_bytes(16));
    str data = random_bytes((int)state.range(0));
    for (auto _ : state) {
        str out = rc4_crypt(s, data);
        benchmark::DoNotOptimize(out.block);
    }
    set_bytes(state, state.range(0));
}

void BM_rc4_peer(benchmark::State& state)
{
    // RC4 lives in OpenSSL 3's legacy provider.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    // Loading a provider explicitly stops OpenSSL from loading the default one by itself, so it is
    // loaded here too, or the other peer algorithms could no longer be found. Both are static
    // because the benchmark function is entered many times, for each size and while the iteration
    // count is settled.
    static OSSL_PROVIDER* fallback = OSSL_PROVIDER_load(nullptr, "default");
    // The fetched cipher is a counted reference that must outlive cipher_peer_run and is released
    // after it. The fetch gives null if no loaded provider has RC4.
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    if (!legacy || !fallback || !rc4) {
        state.SkipWithError("OpenSSL legacy provider (RC4) not available");
        return;
    }
    cipher_peer_run(state, rc4, false);
    EVP_CIPHER_free(rc4);
}

// ---------------------------------------------------------------- SRTP packet

void full_house_counter(benchmark::State& state)
{
    // Inverted rate: full-house packets per second / packets per second, in percent.
    state.counters["full_house_cpu_percent"] = benchmark::Counter(
        (double)state.iterations() / (full_house_packets * 100.0),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_srtp_packet(benchmark::State& state)
{
    aes_cm_context ctx;
    str master_salt = random_bytes(14);
    aes_cm_init(ctx, random_bytes(16), master_salt);
    // Key derivation comes before the loop, which reads ctx.derived_auth_key; it happens once a
    // call and not per packet, so it is not timed.
    srtp_derive_keys(ctx, master_salt);
    // 172 bytes are a 12-byte RTP header and 160 bytes of payload.
    str packet = random_bytes(172);
    for (auto _ : state) {
        // The payload is taken out anew in each pass, so that cost is timed as well. The HMAC
        // below runs over packet, and its cost depends on the length, not on the contents.
        str payload = packet.substr(12, 160);
        ctx.counter[14] = ctx.counter[15] = 0;
        aes_cm_crypt(ctx, payload, payload.length());
        str tag = hmac_sha1(ctx.derived_auth_key, packet);
        benchmark::DoNotOptimize(tag.block);
    }
    // At 1 µs a packet the rate is 1,000,000 a second; divided by 51,200 × 100 that is about
    // 0.195, and inverted 5.12, the percentage of a core.
    full_house_counter(state);
    set_bytes(state, 172);
}

void BM_srtp_packet_peer(benchmark::State& state)
{
    str key = random_bytes(16), iv = random_bytes(16), auth = random_bytes(20);
    EVP_CIPHER_CTX* ctx = cipher_peer(EVP_aes_128_ctr(), key, iv);
    hmac_peer_ctx h;
    str packet = random_bytes(172);
    u8* p = (u8*)packet.buffer();
    unsigned char tag[20];
    int len;
    for (auto _ : state) {
        EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, iv.bytes());
        // Skips the 12 header bytes, which SRTP leaves in clear, and encrypts the rest in place;
        // the tag then covers header and ciphertext, all 172 bytes.
        EVP_EncryptUpdate(ctx, p + 12, &len, p + 12, 160);
        h.run(auth, p, 172, tag);
        benchmark::DoNotOptimize(tag[0]);
    }
    EVP_CIPHER_CTX_free(ctx);
    full_house_counter(state);
    set_bytes(state, 172);
}

// ---------------------------------------------------------------- RSA

str bn_param(EVP_PKEY* pkey, const char* name)
{
    // Must start as null so that OpenSSL allocates the number, which is then freed here.
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(pkey, name, &bn);
    // The str is sized first and then filled big-endian without leading zeros, so a value can be
    // shorter than the modulus: the exponent 65537 becomes the 3 bytes 01 00 01.
    str out(nullptr, BN_num_bytes(bn));
    BN_bn2bin(bn, (unsigned char*)out.buffer());
    BN_free(bn);
    return out;
}

// One RSA-1024 key, shared by ours and the peer.
struct rsa_bench_key {
    // Stays first, since the initialisers below read it. The cast matters: the bit count is a
    // variadic argument that OpenSSL reads as size_t.
    EVP_PKEY* pkey = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", (size_t)1024);
    str n = bn_param(pkey, OSSL_PKEY_PARAM_RSA_N), e = bn_param(pkey, OSSL_PKEY_PARAM_RSA_E),
        d = bn_param(pkey, OSSL_PKEY_PARAM_RSA_D), p = bn_param(pkey, OSSL_PKEY_PARAM_RSA_FACTOR1),
        q = bn_param(pkey, OSSL_PKEY_PARAM_RSA_FACTOR2);
    // Gives a number as long as n but smaller, because its first byte is one less: if n starts
    // with C5, x starts with C4 and the other bytes cannot matter. The top byte of a 1024-bit
    // modulus is at least 80 hex, so the subtraction never wraps.
    str below_n()
    {
        str x = random_bytes(n.length());
        x.set_char(0, (char)(n.at(0) - 1));
        return x;
    }
};

rsa_bench_key& bench_key()
{
    // Generated on the first call, so a run that filters out the RSA benchmarks does not pay for
    // it.
    static rsa_bench_key key;
    return key;
}

// Our operation on a fixed input below the modulus.
void rsa_ours(benchmark::State& state, const rsa_key& key, str (*op)(const rsa_key&, const str&))
{
    str in = bench_key().below_n();
    for (auto _ : state) {
        str out = op(key, in);
        benchmark::DoNotOptimize(out.block);
    }
}

// The peer's raw operation (RSA_NO_PADDING); OpenSSL's private operation adds
// blinding and a consistency check.
void rsa_peer(benchmark::State& state, bool private_op)
{
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(bench_key().pkey, nullptr);
    if (private_op)
        EVP_PKEY_decrypt_init(ctx);
    else
        EVP_PKEY_encrypt_init(ctx);
    // Must follow the init call, which selects the operation the padding applies to. Without
    // padding the input has to be exactly as long as the modulus, 128 bytes, as below_n makes it.
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
    str in = bench_key().below_n();
    unsigned char out[256];
    for (auto _ : state) {
        // Holds the room in out on entry and the result's length on return, so it is set again for
        // each call.
        size_t len = sizeof out;
        if (private_op)
            EVP_PKEY_decrypt(ctx, out, &len, in.bytes(), (size_t)in.length());
        else
            EVP_PKEY_encrypt(ctx, out, &len, in.bytes(), (size_t)in.length());
        benchmark::DoNotOptimize(out[0]);
    }
    EVP_PKEY_CTX_free(ctx);
}

void BM_rsa_private_crt(benchmark::State& state)
{
    rsa_bench_key& k = bench_key();
    rsa_key key;
    rsa_set_private_key(key, k.d, k.e, k.n, k.p, k.q);
    rsa_ours(state, key, rsa_decrypt);
}

void BM_rsa_private_crt_peer(benchmark::State& state) { rsa_peer(state, true); }

void BM_rsa_private_plain(benchmark::State& state)
{
    rsa_bench_key& k = bench_key();
    rsa_key key;
    // The same key and operation as BM_rsa_private_crt but without the primes, so the difference
    // between the two shows what they save.
    rsa_set_private_key(key, k.d, k.e, k.n, str(), str());
    rsa_ours(state, key, rsa_decrypt);
}

void BM_rsa_public(benchmark::State& state)
{
    rsa_bench_key& k = bench_key();
    rsa_key key;
    rsa_set_encryption_key(key, k.e, k.n);
    rsa_ours(state, key, rsa_encrypt);
}

void BM_rsa_public_peer(benchmark::State& state) { rsa_peer(state, false); }

// Key set-up with primes: two reductions and two modular inverses.
void BM_rsa_set_private_key(benchmark::State& state)
{
    rsa_bench_key& k = bench_key();
    for (auto _ : state) {
        // A new key object in each pass makes the whole set-up run again, with its construction
        // and destruction timed too.
        rsa_key key;
        rsa_set_private_key(key, k.d, k.e, k.n, k.p, k.q);
        benchmark::DoNotOptimize(key.cq.magnitude.block);
    }
}

} // namespace

BENCHMARK(BM_md5)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_md5_peer)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_sha1)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_sha1_peer)->Arg(64)->Arg(1024)->Arg(8192);
// 172 is the length BM_srtp_packet authenticates, and 160 below is its payload, so these rows show
// the two parts of its cost.
BENCHMARK(BM_hmac_sha1)->Arg(172)->Arg(1024);
BENCHMARK(BM_hmac_sha1_peer)->Arg(172)->Arg(1024);
BENCHMARK(BM_aes_block)->Arg(16)->Arg(1024);
BENCHMARK(BM_aes_block_peer)->Arg(16)->Arg(1024);
BENCHMARK(BM_aes_cm)->Arg(160)->Arg(1024)->Arg(8192);
BENCHMARK(BM_aes_cm_peer)->Arg(160)->Arg(1024)->Arg(8192);
BENCHMARK(BM_rc4)->Arg(64)->Arg(1024)->Arg(8192);
BENCHMARK(BM_rc4_peer)->Arg(64)->Arg(1024)->Arg(8192);
// No Arg here or on the RSA rows: their sizes are fixed and they never read state.range(0).
BENCHMARK(BM_srtp_packet);
BENCHMARK(BM_srtp_packet_peer);
BENCHMARK(BM_rsa_private_crt);
BENCHMARK(BM_rsa_private_crt_peer);
BENCHMARK(BM_rsa_private_plain);
BENCHMARK(BM_rsa_public);
BENCHMARK(BM_rsa_public_peer);
BENCHMARK(BM_rsa_set_private_key);
