// webadmin/dial_plan_actions.h -- the form actions of the dial-plan pages:
// creating a plan (`adddialplan`), choosing the plan the editor shows
// (`dialplanedit`), deleting a plan (`dialplandel`) or one entry
// (`dialentrydel`), and saving the editor's table or its CSV text
// (`savedial`). Every action works only on plans of the session's domain
// (the system administrator may choose any plan to show).
// Owns:    nothing; writes `dial_plan` and `dial_plan_entry` rows and the
//          session values dialplan, dom_name, dom_exists and name.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;
struct http_session;

// Creates the plan of that name (trimmed) in the session's domain. An empty
// name or one with a character a name may not hold sets dom_name, a name
// the domain has already dom_exists (both with name = the name); nothing is
// stored then.
void add_dial_plan(http_session& session, const str& name);
// Saves the editor of the session's plan (session value dialplan) or, with
// a non-empty field csv, replaces its entries by the CSV text. Nothing when
// the plan of the field dialplan or the session's plan is not of the
// session's domain. Rows naming another plan's entry or a trunk the domain
// may not use are skipped with a log line.
void save_dial_plan_form(http_session& session, const std::map<str, str>& fields, bool system_admin);
// The session value "name" and "global" from the plan the session value
// var names, when the session may see that plan; both emptied otherwise.
void load_dial_plan_form(http_session& session, const str& var);

// The handlers of the form dispatch; each returns false: the page is served
// afterwards.
bool add_dial_plan_action(http_request& request, const str& action, const std::map<str, str>& fields,
                          const str& current_domain);
bool save_dial_plan_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);
bool edit_dial_plan_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);
bool delete_dial_plan_action(http_request& request, const str& action, const std::map<str, str>& fields,
                             const str& current_domain);
bool delete_dial_plan_entry_action(http_request& request, const str& action, const std::map<str, str>& fields,
                                   const str& current_domain);
