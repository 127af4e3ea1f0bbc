// libFuzzer target: Authorization / WWW-Authenticate values from arbitrary
// bytes. Each is parsed, answered as a challenge and checked as an answer.
// Our answer must never carry a control byte (a challenge must not be able to
// add a header line to our request), and the realm, nonce and opaque of a
// challenge must come back unchanged when our answer is read again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "sip/digest_answer.h"
#include "sip/digest_check.h"
#include "sip/digest_params.h"

namespace {

bool plain(const str& s)
{
    for (int i = 0; i < s.length(); i++) {
        int c = s.at(i);
        if (c < 0x20 || c == 0x7f || c == '"' || c == '\\')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8192)
        return 0;
    str value(data, (int)size);
    digest_params p;
    bool parsed = parse_digest_params(value, p);
    fuzz_check(parsed == !value.trim(str::lws).empty());
    for (int i = 0; i < p.scheme.length(); i++)
        fuzz_check(!char_in_set((char)p.scheme.at(i), str::lws));
    digest_qop_options(p.qop);

    digest_answer_state state;
    std::vector<str> challenges{value};
    str answer = answer_challenge_header(str("Authorization"), challenges, str("default.example"), str("INVITE"),
                                         str("sip:1@example.com"), str("user"), str("pw"), state);
    if (!parsed || !p.scheme.equals_nocase("Digest"))
        fuzz_check(answer.empty());
    for (int i = 0; i < answer.length(); i++)
        fuzz_check(answer.at(i) >= 0x20 && answer.at(i) != 0x7f);
    if (!answer.empty()) {
        digest_params back;
        fuzz_check(parse_digest_params(answer, back));
        if (plain(p.realm) && plain(p.nonce) && plain(p.opaque)) {
            fuzz_check(back.realm == (p.realm.empty() ? str("default.example") : p.realm));
            fuzz_check(back.nonce == p.nonce);
            fuzz_check(back.opaque == p.opaque);
        }
        fuzz_check(back.username == "user");
        fuzz_check(state.qop.empty() || state.nonce_count == 1);
    }

    digest_credentials c;
    c.realm = p.realm;
    c.username = p.username;
    c.password = "pw";
    if (!p.nonce.empty())
        c.nonces[p.nonce] = digest_nonce{1, str()};
    verify_digest(value, str("REGISTER"), sip_uri(str("sip:example.com")), c, walltime(1), str());
    return 0;
}
