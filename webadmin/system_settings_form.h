// webadmin/system_settings_form.h -- the system administrator's settings
// form (the action `save` of the reg_ settings pages): every posted field
// that names a global setting is stored, the two password pairs are checked,
// pbx.xml is written once, and the host's network, DHCP server and DNS
// server files are rewritten when a field that feeds them was posted.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// What the pages put in a password field instead of the stored secret; a
// pair whose first field still holds it keeps the stored value.
extern const char* const unchanged_password_text;

// Stores the fields (see the header comment). A pair "pw_pass1"/"pw_pass2"
// that match store their MD5 hex in pw_pass (the empty text for two empty
// fields); "email_pass"/"email_pass2" store the text in email_pass; a pair
// that differs stores nothing.
void save_system_settings(const std::map<str, str>& fields);

// The form action `save`: save_system_settings, then the page is served
// (false: the request is not answered here).
bool system_settings_action(http_request& request, const str& action, const std::map<str, str>& fields,
                            const str& current_domain);
