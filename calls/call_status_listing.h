// calls/call_status_listing.h -- the rows of the administrator's diagnostic
// page that shows every call object and its legs with their columns.
// Owns:    nothing: the column lists are constant.
// Lock:    ctrl_run_mutex, held by the caller for the whole listing, so that
//          it is one consistent snapshot of cobjs and legs.
// Runs on: a web connection thread.
#pragma once

#include "runtime/str.h"

// HTML table rows (two columns, each row ending in CR LF) for every call
// object in ascending id, each followed by its legs in ascending id; "" when
// there is no call object. A leg whose call object is gone is not listed.
// Every value is HTML-escaped: names, URIs, addresses and script variables
// come from callers and phones, and the page is an administrator's.
str print_call_objects();
