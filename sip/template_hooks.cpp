// sip/template_hooks.cpp -- the template hook table and its wrapper (see the
// header).
#include "sip/template_hooks.h"

template_hooks template_calls = {};

str expand_braced_variables(const str& text, const std::map<str, str>& variables)
{
    if (template_calls.expand_braced_variables)
        return template_calls.expand_braced_variables(text, variables);
    // The least replacement: each innermost pair of braces by its variable.
    str out;
    int n = text.length(), done = 0, open = -1;
    for (int i = 0; i < n; i++) {
        if (text.at(i) == '{') {
            open = i;
        } else if (text.at(i) == '}' && open >= 0) {
            out.append(text.substr(done, open - done));
            auto it = variables.find(text.substr(open + 1, i - open - 1).trim(str::lws).to_lower());
            if (it != variables.end())
                out.append(it->second);
            done = i + 1;
            open = -1;
        }
    }
    out.append(text.substr(done));
    return out;
}
