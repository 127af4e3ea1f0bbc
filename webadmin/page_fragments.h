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

// The address books (webadmin/adrbook_pages.h), filtered and limited by the
// session's "search" and "maxlen"; X names the edit page.
// `adrbook_list` X: the shared book of the session's domain with check
// boxes, for administrators (levels 0 and 1) only.
void page_fragment_adrbook_list(http_request& request, const str& command, const str& group);
// `padrbook_list` X: the personal book of the session's "id".
void page_fragment_padrbook_list(http_request& request, const str& command, const str& group);
// `dadrbook_list` X: the shared book as the account "id" sees it (call
// links, no check boxes).
void page_fragment_dadrbook_list(http_request& request, const str& command, const str& group);
// `pac_adrbook` X: the personal book in the user portal; the page itself
// is the delete target.
void page_fragment_pac_adrbook(http_request& request, const str& command, const str& group);
// `pac_adrbook_iphone`: the personal book by letter.
void page_fragment_pac_adrbook_iphone(http_request& request, const str& command, const str& group);
// `load_adrbook` VAR: the entry whose id the session variable VAR holds into
// the edit form's session values; an entry of another domain, or another
// user's personal entry seen from a user login, gives empty values.
void page_fragment_load_adrbook(http_request& request, const str& command, const str& group);
