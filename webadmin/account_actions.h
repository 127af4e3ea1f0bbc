// webadmin/account_actions.h -- the form actions on one account besides its
// settings form: creating accounts (`addacc`), the greeting uploads and
// their removal (`editfiles`, `deletewav`), the welcome mail (`welcome`),
// the account's registrations (`clearreg`, `checksync`, `addreg`), the queue
// an agent watches (`sq`) and instant messages (`sendim`).
//
// The account acted on is the session's current one (variable "id"): for a
// domain administrator one of its own domain, for a user or console login
// only the own account. `addacc` needs level 0, or level 1 while
// ac_dom_admin is not "false".
// Owns:    nothing; writes the account tables, `registrations` and the
//          greeting files through their owners.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;
struct http_session;

// The handlers of the form dispatch; each returns false: the page is served
// afterwards.
bool add_accounts_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);
bool edit_files_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool delete_wav_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool welcome_action(http_request& request, const str& action, const std::map<str, str>& fields,
                    const str& current_domain);
bool clear_registrations_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                const str& current_domain);
bool check_sync_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool show_queue_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool send_im_action(http_request& request, const str& action, const std::map<str, str>& fields,
                    const str& current_domain);
bool add_registration_action(http_request& request, const str& action, const std::map<str, str>& fields,
                             const str& current_domain);

// A static registration of the session's account (variable "id") in its
// domain (variable "domain"): a `registrations` row with the contact as
// given and the event in lower case. Refused with a log line when the domain
// does not exist or the account is not in it.
void add_registration_from_form(http_session& session, const str& contact, const str& event);
