// Digest authentication of SIP requests on one core: a challenge (401 with a
// fresh nonce) plus the verification of an answer, per second; and the
// response computation itself (three MD5 runs and the hex texts) beside the
// same formula on OpenSSL's MD5 (the _peer benchmark).
#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <string>

#include "runtime/protocol_words.h"
#include "security/digest_response.h"
#include "settings/settings.h"
#include "sip/digest_check.h"
#include "sip/sip_packet.h"

namespace {

const char* register_text =
    "REGISTER sip:example.com SIP/2.0\r\n"
    "Via: SIP/2.0/UDP 192.0.2.10:5060;branch=z9hG4bK-b1\r\n"
    "From: <sip:alice@example.com>;tag=f1\r\n"
    "To: <sip:alice@example.com>\r\n"
    "Call-ID: bench-1@192.0.2.10\r\n"
    "CSeq: 1 REGISTER\r\n"
    "Content-Length: 0\r\n\r\n";

const str fixed_nonce("0123456789abcdef0123456789abcdef");

// One 401 with a new nonce, then one answer verified (its nonce given out
// again just before, as a challenge would have).
void BM_digest_challenge_verify(benchmark::State& state)
{
    set_setting_raw(setting_app_user_agent, "bench");
    digest_credentials c;
    c.realm = "example.com";
    c.username = "alice";
    c.password = "s3cret";
    sip_packet bare{str(register_text)};
    sip_packet answered{str(register_text)};
    str response = compute_digest_response(fixed_nonce, c.username, c.realm, c.password, str("REGISTER"),
                                           str("sip:example.com"), str::null, str::null, str::null);
    answered.add_header(c_authorization,
                        str::format("Digest username=\"alice\",realm=\"example.com\",nonce=\"%s\","
                                    "uri=\"sip:example.com\",response=\"%s\",algorithm=MD5",
                                    fixed_nonce, response));
    for (auto _ : state) {
        sip_packet challenge;
        bool stopped = challenge_request(bare, c, challenge);
        digest_nonces_add(c.nonces, fixed_nonce, walltime_now(), bare.peer.adr);
        sip_packet none;
        bool refused = challenge_request(answered, c, none);
        if (!stopped || refused) {
            state.SkipWithError("the answer did not verify");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_digest_challenge_verify);

void BM_digest_response(benchmark::State& state)
{
    str nonce = fixed_nonce, user("alice"), realm("example.com"), password("s3cret"), method("INVITE"),
        uri("sip:100@example.com"), qop("auth"), nc("00000001"), cnonce("0a4f113b");
    for (auto _ : state) {
        str r = compute_digest_response(nonce, user, realm, password, method, uri, qop, nc, cnonce);
        benchmark::DoNotOptimize(r.block);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_digest_response);

std::string peer_md5_hex(EVP_MD_CTX* ctx, const std::string& data)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    EVP_DigestUpdate(ctx, data.data(), data.size());
    EVP_DigestFinal_ex(ctx, md, &n);
    static const char digits[] = "0123456789abcdef";
    std::string hex(2 * n, '0');
    for (unsigned i = 0; i < n; i++) {
        hex[2 * i] = digits[md[i] >> 4];
        hex[2 * i + 1] = digits[md[i] & 15];
    }
    return hex;
}

// The same formula (RFC 2617 3.2.2.1, qop auth) on OpenSSL's MD5.
void BM_digest_response_peer(benchmark::State& state)
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string nonce(fixed_nonce.data(), (size_t)fixed_nonce.length());
    for (auto _ : state) {
        std::string ha1 = peer_md5_hex(ctx, "alice:example.com:s3cret");
        std::string ha2 = peer_md5_hex(ctx, "INVITE:sip:100@example.com");
        std::string r = peer_md5_hex(ctx, ha1 + ":" + nonce + ":00000001:0a4f113b:auth:" + ha2);
        benchmark::DoNotOptimize(r.data());
    }
    EVP_MD_CTX_free(ctx);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_digest_response_peer);

} // namespace
