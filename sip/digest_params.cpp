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

struct digest_walk {
    const str& text;
    digest_params& out;
    bool taken[digest_field_count];
};

// The first parameter of each field's name counts.
bool take_digest_field(void* context, const param_place& place)
{
    digest_walk& walk = *(digest_walk*)context;
    for (int k = 0; k < digest_field_count; k++) {
        if (walk.taken[k] || !same_name(digest_fields[k].name, digest_fields[k].length, place.bytes + place.name_from,
                                        place.name_to - place.name_from))
            continue;
        walk.out.*digest_fields[k].member = param_value(walk.text, place);
        walk.taken[k] = true;
        break;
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
    digest_walk walk{text, out, {}};
    walk_params(text, i, ',', take_digest_field, &walk);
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
