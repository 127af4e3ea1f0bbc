// sip/digest_params.cpp -- reading the parameters of a Digest header value.
#include "sip/digest_params.h"

#include "runtime/quoting.h"

namespace {

struct digest_field {
    const char* name;
    int length;
    str digest_params::*member;
};

const digest_field digest_fields[] = {
    {"realm", 5, &digest_params::realm},       {"nonce", 5, &digest_params::nonce},
    {"opaque", 6, &digest_params::opaque},     {"algorithm", 9, &digest_params::algorithm},
    {"qop", 3, &digest_params::qop},           {"stale", 5, &digest_params::stale},
    {"domain", 6, &digest_params::domain},     {"username", 8, &digest_params::username},
    {"uri", 3, &digest_params::uri},           {"response", 8, &digest_params::response},
    {"nc", 2, &digest_params::nc},             {"cnonce", 6, &digest_params::cnonce},
};
const int digest_field_count = (int)(sizeof digest_fields / sizeof digest_fields[0]);

bool is_param_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool same_name(const char* name, int length, const char* p, int n)
{
    if (n != length)
        return false;
    for (int i = 0; i < n; i++) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        if (c != name[i])
            return false;
    }
    return true;
}

} // namespace

// One walk over the comma-separated parameters: a parameter is a key before
// its last unquoted "=" and a value after it, both without surrounding
// blanks; the first parameter of a name counts (names compared without ASCII
// case), and a quoted value loses its quotes. Commas inside quotes do not
// separate.
bool parse_digest_params(const str& value, digest_params& out)
{
    out = digest_params();
    str text = value.trim(str::lws);
    int n = text.length();
    int i = 0;
    while (i < n && !char_in_set((char)text.at(i), str::lws))
        i++;
    if (i == 0)
        return false;
    out.scheme = text.left(i);
    const char* p = text.data();
    bool taken[digest_field_count] = {};
    int state = quote_outside;
    int param_start = i;
    int key_from = 0, key_to = 0;
    int value_start = 0;
    for (int at = i; at <= n; at++) {
        char c = at < n ? p[at] : ',';
        quote_state_step(state, c);
        if (state != quote_outside)
            continue;
        if (c == '=') {
            key_from = param_start;
            key_to = at;
            while (key_from < key_to && is_param_blank(p[key_from]))
                key_from++;
            while (key_to > key_from && is_param_blank(p[key_to - 1]))
                key_to--;
            value_start = at + 1;
            continue;
        }
        if (c != ',')
            continue;
        for (int k = 0; key_to > key_from && k < digest_field_count; k++) {
            if (taken[k] || !same_name(digest_fields[k].name, digest_fields[k].length, p + key_from, key_to - key_from))
                continue;
            int from = value_start, to = at;
            while (from < to && is_param_blank(p[from]))
                from++;
            while (to > from && is_param_blank(p[to - 1]))
                to--;
            str found = text.substr(from, to - from);
            out.*digest_fields[k].member = found.at(0) == '"' ? found.unquote() : found;
            taken[k] = true;
            break;
        }
        param_start = at + 1;
        key_from = key_to = 0;
    }
    return true;
}

std::vector<str> digest_qop_options(const str& qop)
{
    std::vector<str> options;
    for (int i = 0;; i++) {
        str option = qop.field(i, ',').trim(str::lws);
        if (option.empty())
            break;
        options.push_back(option);
    }
    return options;
}
