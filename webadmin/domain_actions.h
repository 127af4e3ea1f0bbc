// webadmin/domain_actions.h -- the form actions on domains: create one from
// the form (with an uploaded domain archive), rename it and set its limits,
// choose the domain whose names are edited, switch the current domain,
// delete a name, store the domain's settings and mail its call records.
// Owns:    nothing; writes `domains` and `domain_alias` (through
//          accounts/domain_create.h and domain_delete.h) and the session's
//          "domain", "primary_name", "alias_name" and creation flags.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
//
// The dispatch gates them (webadmin/form_dispatch.cpp): all but `editdomain`
// and `send_cdr` for the system administrator only; those two for the
// administrators, on the session's current domain. Below the system
// administrator `editdomain` leaves the domain's name, credit and limits
// alone: they change through `editdomainname` only.
// Each handler has the form dispatch's shape and answers nothing itself
// (false): the named page shows the outcome.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;
struct http_session;

// create_domain with the fields primary_name and alias_name; when it gives a
// domain and the field file (an uploaded archive) is not empty, the archive
// is loaded into that domain. A session with a current domain renames it.
int add_domain_from_form(http_session& session, const std::map<str, str>& fields);

bool domain_action_add(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
// The names, then each of max_accounts, max_extensions, max_calls, max_regs
// and credit that the form carries (an empty value too).
bool domain_action_edit_names(http_request& request, const str& action, const std::map<str, str>& fields,
                              const str& current_domain);
// The field's value is a `domain_alias` row: its domain becomes current, its
// names go to "primary_name" and "alias_name".
bool domain_action_choose(http_request& request, const str& action, const std::map<str, str>& fields,
                          const str& current_domain);
// A number becomes the current domain as posted; a name is looked up.
bool domain_action_switch(http_request& request, const str& action, const std::map<str, str>& fields,
                          const str& current_domain);
// A number is a `domain_alias` row to delete; anything else deletes nothing
// (logged).
bool domain_action_delete_name(http_request& request, const str& action, const std::map<str, str>& fields,
                               const str& current_domain);
// Every field that names a `domains` column (after a "label:" prefix) is
// stored; one row write; a new country_code stores the domain's numbers
// again.
bool domain_action_edit_settings(http_request& request, const str& action, const std::map<str, str>& fields,
                                 const str& current_domain);
// Mails the current domain's call records to its email_cdr addresses.
bool domain_action_send_cdr(http_request& request, const str& action, const std::map<str, str>& fields,
                            const str& current_domain);

// The column a settings field names: the name, or the piece after the first
// run of ':' when it holds one.
str domain_settings_column(const str& field_name);
