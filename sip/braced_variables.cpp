// sip/braced_variables.cpp -- variables in braces (see the header).
#include "sip/braced_variables.h"

// Replaces variables in braces by values from a map: split_braced cuts at the first complete pair,
// and expand_braced_variables repeats this on the remainder, so inserted values are not scanned
// again.
bool split_braced(const str& text, str& out_before, str& out_directive, str& out_after)
{
    int n = text.length();
    const char* p = text.data();
    int open = -1;
    for (int i = 0; i < n; i++) {
        if (p[i] == '{') {
            // The latest opening brace counts: "a{b{c}" gives "a{b" and "c".
            open = i;
        } else if (p[i] == '}' && open >= 0) {
            out_before = text.substr(0, open);
            out_directive = text.substr(open + 1, i - open - 1).trim(str::lws);
            out_after = text.substr(i + 1);
            return true;
        }
    }
    return false;
}

str expand_braced_variables(const str& text, const std::map<str, str>& variables)
{
    str out, rest = text, before, directive, after;
    while (split_braced(rest, before, directive, after)) {
        out.append(before);
        // Map keys must be lower case; an unknown name expands to nothing.
        auto it = variables.find(directive.to_lower());
        if (it != variables.end())
            out.append(it->second);
        rest = after;
    }
    out.append(rest);
    return out;
}
