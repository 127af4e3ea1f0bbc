// provisioning/pnp_file_generation.h -- the file a phone receives: an entry's
// template from the file store expanded for the phone's accounts and the
// request's variables, with a copy kept per account under generated/ (the
// setting tftp_log "true") or an excerpt written to the log, its passwords
// and PINs masked.
// Owns:    nothing; writes generated/<domain>/<account>/<file name>.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: main (TFTP), the web connection threads (HTTP).
#pragma once

#include <map>
#include <vector>

#include "runtime/str.h"

// The largest text kept as a copy under generated/.
const int generated_copy_limit = 262143;
// How much of a text the log shows when no copies are kept.
const int generated_log_excerpt = 2048;

// The text of the entry (a name of the pnp.xml entries) for the accounts
// (the first is the current one; may be empty) and the request's variables
// ("ip" the raw address, "mac", "filename" and the query); empty when the
// entry does not exist or its template expands to nothing.
str generate_pnp_file(const std::vector<int>& accounts, const str& entry, const std::map<str, str>& variables);

// The text with every occurrence of each secret replaced by "********"
// (longer secrets first, so one that contains another is masked whole).
str mask_secrets(const str& text, std::vector<str> secrets);
