// webadmin/button_actions.h -- the form actions of the button profile pages:
// a new profile (`addbutton`), saving keys (`savebutton`), the extension's
// choice (`editbutton`), copying (`bc`) and deleting (`bd`) a profile.
// Outside user mode only administrators (levels 0 and 1) change profiles,
// and only those of the session's domain; in user mode only the session
// account's personal profile changes.
// Owns:    nothing; writes `button_lists`, `buttons` and extensions' `profile`.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// "%s (Copy)" of the name when no profile of any domain has it, else the
// first free "%s (Copy N)" from N = 2.
str button_copy_name(const str& name);

// The handlers of the form dispatch; each returns false: the page is served
// afterwards.
bool add_button_profile_action(http_request& request, const str& action, const std::map<str, str>& fields,
                               const str& current_domain);
bool save_button_profile_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                const str& current_domain);
bool choose_button_profile_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                  const str& current_domain);
bool copy_button_profile_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                const str& current_domain);
bool delete_button_profile_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                  const str& current_domain);
