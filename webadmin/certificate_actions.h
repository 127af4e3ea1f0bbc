// webadmin/certificate_actions.h -- the certificates of the system
// administrator's page: importing a certificate with its key (`importcert`)
// into the `certificates` table and the running store, and deleting one
// (`deletecert`). The key is stored with the row and handed to the store;
// it is never logged and no page or download shows it.
// Owns:    nothing; writes `certificates` rows and the certificate store.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The handlers of the form dispatch (level 0 rows); each returns false: the
// page is served afterwards.
bool import_certificate_action(http_request& request, const str& action, const std::map<str, str>& fields,
                               const str& current_domain);
bool delete_certificate_action(http_request& request, const str& action, const std::map<str, str>& fields,
                               const str& current_domain);
