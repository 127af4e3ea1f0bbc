// webadmin/page_fragments.h -- the generators behind the delegated page
// variables (webcontent/page_fragment_hooks.h): each reads the marker's
// arguments and the session and appends the fragment that a webadmin/ unit
// builds. One function per name of PAGE_FRAGMENT_NAMES, named
// page_fragment_<name>.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

class http_request;

// `domain_list` A B: the domain list with A as the switch page and B as the
// edit page; the page's own name is the delete target. Nothing below the
// system administrator: the list names every tenant.
void page_fragment_domain_list(http_request& request, const str& command, const str& group);

// The account list of the session's domain (variable "domain"), for
// administrators only (levels 0 and 1); a level above writes nothing.
// `user_list` K V T ...: one page of rows; triples of account type, the page
// that edits it ("-": none) and the dictionary key of its label, ending at
// the first empty type or page; the filter is the session's "view_type".
void page_fragment_user_list(http_request& request, const str& command, const str& group);
// `user_index`: one link per page of the list.
void page_fragment_user_index(http_request& request, const str& command, const str& group);
// `accounts_nav` X: the previous/next links of the list filtered by X (the
// session's "view_type" when X is empty).
void page_fragment_accounts_nav(http_request& request, const str& command, const str& group);
// `column_headers`: the header cells of the optional columns.
void page_fragment_column_headers(http_request& request, const str& command, const str& group);
// `mac_list`: the domain's extensions with the MAC addresses of their phones.
void page_fragment_mac_list(http_request& request, const str& command, const str& group);

// The trunk pages, for administrators only; a trunk of another domain than
// the session's is never shown (the system administrator's too: the pages
// work on the current domain).
// `trunk_list` X: the domain's trunks with X as the edit page.
void page_fragment_trunk_list(http_request& request, const str& command, const str& group);
// `trunk_link_list` X: X (query-encoded) as the row template per trunk.
void page_fragment_trunk_link_list(http_request& request, const str& command, const str& group);
// `trunk_txt`: the text form of the session's "trunk", escaped for a script
// string.
void page_fragment_trunk_txt(http_request& request, const str& command, const str& group);
// `load_trunk` V: the form values of the trunk whose id the session variable
// V holds, into the session's variables.
void page_fragment_load_trunk(http_request& request, const str& command, const str& group);
// `load_rates` V: the session variable "rates" := the CSV of that trunk's
// rates (unchanged for a trunk that is not there or not the domain's).
void page_fragment_load_rates(http_request& request, const str& command, const str& group);
