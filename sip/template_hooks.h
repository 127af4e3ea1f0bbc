// sip/template_hooks.h -- the way from the SIP stack and the call ports to the
// provisioning templates above them: the variables in braces of a profile URL
// and of a ring-tone header value.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with template_entries
//          (provisioning/template_syntax.h).
// Owns:    template_calls.
// Lock:    none: the expansion reads only its arguments.
// Runs on: the SIP threads and the call ports.
#pragma once

#include <map>

#include "runtime/str.h"

struct template_hooks {
    str (*expand_braced_variables)(const str& text, const std::map<str, str>& variables);
};
extern template_hooks template_calls;

// Every "{name}" replaced by the variable of the lower-cased name, or by
// nothing when there is no such variable. While the hook is empty (the SIP and
// media tests) the same replacement is made here without the templates.
str expand_braced_variables(const str& text, const std::map<str, str>& variables);
