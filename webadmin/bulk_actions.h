// webadmin/bulk_actions.h -- the handlers of the bulk tail of the form
// dispatch: the actions of the account and trunk lists on their ticked rows.
//
// Who is acted on:
//   account actions (delete, disable, enable, reboot) and the trunk actions:
//     rows of the session's current domain; any domain at level 0;
//   clear_reg and the field clearing (remove_cellphone, remove_email,
//     remove_mac, the acc_action words): aliases of the current domain, and
//     at levels 2 and 3 only those of the login's own account.
// `acc_action` runs one of "reboot_selected", "remove_cellphone",
// "remove_email", "remove_mac", "clear_reg", "reset_dnd"; any other value
// does nothing.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// Each returns false: the page is served afterwards.
bool delete_selected_action(http_request& request, const str& action, const std::map<str, str>& fields,
                            const str& current_domain);
bool reboot_selected_action(http_request& request, const str& action, const std::map<str, str>& fields,
                            const str& current_domain);
bool disable_selected_action(http_request& request, const str& action, const std::map<str, str>& fields,
                             const str& current_domain);
bool enable_selected_action(http_request& request, const str& action, const std::map<str, str>& fields,
                            const str& current_domain);
bool delete_trunks_action(http_request& request, const str& action, const std::map<str, str>& fields,
                          const str& current_domain);
bool disable_trunks_action(http_request& request, const str& action, const std::map<str, str>& fields,
                           const str& current_domain);
bool enable_trunks_action(http_request& request, const str& action, const std::map<str, str>& fields,
                          const str& current_domain);
bool clear_reg_action(http_request& request, const str& action, const std::map<str, str>& fields,
                      const str& current_domain);
bool remove_cellphone_action(http_request& request, const str& action, const std::map<str, str>& fields,
                             const str& current_domain);
bool remove_email_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);
bool remove_mac_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
bool acc_action_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain);
