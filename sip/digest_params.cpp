// sip/digest_params.cpp -- reading the parameters of a Digest header value.
#include "sip/digest_params.h"

struct digest_field {
    str name;
    str digest_params::*member;
};

static const digest_field digest_fields[] = {
    {str("realm"), &digest_params::realm},       {str("nonce"), &digest_params::nonce},
    {str("opaque"), &digest_params::opaque},     {str("algorithm"), &digest_params::algorithm},
    {str("qop"), &digest_params::qop},           {str("stale"), &digest_params::stale},
    {str("domain"), &digest_params::domain},     {str("username"), &digest_params::username},
    {str("uri"), &digest_params::uri},           {str("response"), &digest_params::response},
    {str("nc"), &digest_params::nc},             {str("cnonce"), &digest_params::cnonce},
};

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
    str rest = text.substr(i);
    for (const digest_field& f : digest_fields)
        out.*f.member = rest.get_param(f.name, ',');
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
