// webadmin/access_list_actions.h -- the IP access list of the system
// administrator's page: adding or changing an entry (`addaccess`) and
// deleting one (`da`), in the `accesslist` table and the running list.
// Owns:    nothing; writes `accesslist` rows and the running access list.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The handlers of the form dispatch (level 0 rows); each returns false: the
// page is served afterwards. An address that does not parse, a prefix that
// is not a decimal number or is too long for the address family: nothing.
bool add_access_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool delete_access_action(http_request& request, const str& action, const std::map<str, str>& fields,
                          const str& current_domain);
