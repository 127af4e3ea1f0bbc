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
