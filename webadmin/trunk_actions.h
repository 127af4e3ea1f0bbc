// webadmin/trunk_actions.h -- the form actions of the trunk pages: save the
// edit form, apply the text form, delete a trunk, register it again, and
// replace its rates.
// Owns:    nothing; the trunk units below do the work.
// Lock:    ctrl_run_mutex, held by the caller (process_form).
// Runs on: the web connection threads.
//
// Every action needs trunk administration (a system administrator, or a
// domain administrator while trunk_dom_admin is not "false"), and every one
// but the form save checks that the trunk belongs to the session's current
// domain; the rates of another domain's trunk only the system administrator
// replaces. The signature is form_dispatch's.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

bool add_trunk_action(http_request& request, const str& action, const std::map<str, str>& fields,
                      const str& current_domain);
bool save_trunk_text_action(http_request& request, const str& action, const std::map<str, str>& fields,
                            const str& current_domain);
bool delete_trunk_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);
bool trunk_delete_link_action(http_request& request, const str& action, const std::map<str, str>& fields,
                              const str& current_domain);
bool trunk_register_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);
bool set_rates_action(http_request& request, const str& action, const std::map<str, str>& fields,
                      const str& current_domain);
