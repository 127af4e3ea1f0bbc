// provisioning/template_processor.h -- the provisioning template language:
// directives in braces expanded for the requesting phone's accounts, with an
// output switch set by the conditional directives, loops over the accounts
// and over address-book rows, and parameters that are templates themselves.
// Loop bodies and parameter values nest at most 16 deep and one expansion
// carries out at most a bounded number of directives, so neither a cycle of
// parameters nor a huge template can exhaust the stack or the processor.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the thread that serves the request (main for TFTP, a web
//          connection thread for HTTP).
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// How deep loop bodies and parameter values may nest.
const int template_nesting_limit = 16;
// The most directives one expansion carries out; the rest of the text is
// dropped.
const int template_directive_limit = 200000;

// The text expanded for the file entry (its name for the log, its encoding:
// "xml" escapes the values), the accounts ids (the first is the current one),
// the request's variables ("ip" raw address bytes, "mac", "filename" and the
// query) and the loop count (1 for a whole file). With out_secrets, every
// non-empty password or PIN inserted (as written into the text) is added to
// it, so that a copy of the text shown elsewhere can mask them.
str expand_pnp_template(const str& text, const str& entry, const str& encoding, const std::vector<int>& ids,
                        const std::map<str, str>& variables, int loop_count,
                        std::vector<str>* out_secrets = nullptr);
