// webadmin/domain_list.h -- the system administrator's list of domains: one
// row per domain name with the domain's accounts and registrations, its
// switch, edit and delete links, and the totals under the rows.
// Owns:    nothing; reads `domain_alias`, `domains`, `users` and the
//          registrations.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// Appends the rows (sorted by name) and the totals. page is the page's own
// name (the delete links point back to it), switch_page and edit_page the
// targets of the switch and edit links. With the setting hide_dom_alias
// anything but "false" only each domain's primary name is listed.
void emit_domain_list(str& out, const str& page, const str& switch_page, const str& edit_page);
// A spacer row and the totals row (the text "total", the three numbers).
void domain_totals_rows(str& out, int domain_count, int accounts, int registrations);
