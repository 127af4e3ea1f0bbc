// webadmin/maintenance_actions.h -- the system administrator's maintenance
// actions that act on the whole system: restoring a configuration backup
// (`savetar`), the default configuration (`restore`) or one fetched from an
// address (`getconfig`); the host service commands (`restart`, `shutdown`,
// `pbxstop`, `pbxrestart`, `upgradepbx`, `restartsysservice`); the memory
// dumps (`dump`, `quickdump`) and emptying the log (`clearlog`).
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller (the form dispatch).
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

class http_request;

// The handlers of the form dispatch (level 0 rows); each returns false: the
// page is served afterwards.
bool restore_tar_action(http_request& request, const str& action, const std::map<str, str>& fields,
                        const str& current_domain);
bool restore_default_action(http_request& request, const str& action, const std::map<str, str>& fields,
                            const str& current_domain);
bool fetch_config_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);
// One handler for the six host commands: the action's name chooses.
bool host_command_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain);
bool dump_action(http_request& request, const str& action, const std::map<str, str>& fields,
                 const str& current_domain);
bool clear_log_action(http_request& request, const str& action, const std::map<str, str>& fields,
                      const str& current_domain);

// The session as the system log names it: its first characters only, so
// that the log never holds a usable session id.
str session_log_name(const str& session_id);
