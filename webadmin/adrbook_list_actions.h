// webadmin/adrbook_list_actions.h -- the ticked rows of the address-book
// lists put on the white list, on the black list or deleted, and the rule
// that keeps a speed-dial code unique in a domain.
// Who is acted on: rows of the session's domain; at levels 2 and 3 only the
// login's own personal rows (webadmin/adrbook_access.h). Other rows and ids
// without a row are skipped silently.
// Owns:    nothing; writes `adrbook`.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The bulk tail's `white_list`, `black_list` and `delete_address`; each
// returns false (the page is served afterwards).
bool white_list_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool black_list_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool delete_address_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);

// After the entry got the code: every other row of the domain with the same
// code loses it (logged per row). Nothing for an empty code.
void make_speed_dial_unique(const str& domain_id, int entry, const str& code);
