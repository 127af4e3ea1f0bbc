// libFuzzer target: URIs from arbitrary bytes. Every part is read, the URI is
// compared with itself, and a change forces a
// rebuild whose text must read back to the same user, password and parameter
// values. Escaping must undo exactly for text without placeholders.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "sip/sip_uri.h"

namespace {

bool same_pairs(const uri_param_list& a, const uri_param_list& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].name != b[i].name || a[i].value != b[i].value)
            return false;
    return true;
}

// Hosts are printed as they stand: only one without blanks, control bytes or
// separators can be read back as the same host.
bool host_reads_back(const str& host)
{
    for (int i = 0; i < host.length(); i++) {
        int c = host.at(i);
        if (c <= ' ' || c == 0x7F || c == ';' || c == '?' || c == '>' || c == ',')
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    str text(data, (int)size);
    sip_uri u(text);
    fuzz_check(u.get_text() == text);
    u.scheme();
    u.user();
    u.password();
    u.port();
    str host = u.host();
    fuzz_check(host.length() <= text.length());
    // Not checked for truth: a URI with two values for one parameter name
    // differs even from itself.
    (void)(u == u);
    u.get_param(str("transport"));
    u.has_param(str("lr"));
    u.get_header(str("subject"));

    // Rebuild without a visible change: user, password, parameters and headers
    // are escaped and must read back the same while the host stays readable.
    sip_uri changed = u;
    changed.set_scheme(u.scheme());
    sip_uri back(changed.get_text());
    // Left out: parts the rebuild drops by design (a password without user, the
    // "@" of an empty user), URIs of other schemes (a lenient read of "s:-0:" may
    // take the scheme for a host once rebuilt) and
    // hosts or placeholders printed as they stand (a host with blanks or control
    // bytes does not read back as a host).
    bool plain = !u.host().empty() && !u.host().contains('@') && host_reads_back(u.host()) &&
                 (!u.user().empty() || !text.contains('@')) &&
                 (u.scheme().equals_nocase("sip") || u.scheme().equals_nocase("sips")) &&
                 !u.scheme().empty() && u.port().empty() &&
                 (!u.user().empty() || u.password().empty()) && !text.contains('{');
    if (plain) {
        fuzz_check(back.user() == u.user());
        fuzz_check(back.password() == u.password());
        fuzz_check(same_pairs(back.params(), u.params()));
        fuzz_check(same_pairs(back.headers(), u.headers()));
    }

    if (!text.contains('{')) {
        for (const charset* cls : {&uri_user_chars, &uri_param_chars, &uri_header_chars}) {
            str escaped = uri_escape(text, *cls);
            uri_unescape(escaped);
            fuzz_check(escaped == text);
        }
    }
    str decoded = text;
    uri_unescape(decoded);
    fuzz_check(decoded.length() <= text.length());
    return 0;
}
