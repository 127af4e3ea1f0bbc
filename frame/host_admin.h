// frame/host_admin.h -- the one way to act on the host: reboot, power off, the
// host's service scripts.
// Owns:    host_actions_file ("host-actions.log" in the working directory).
// Lock:    none; each action appends one whole line.
// Runs on: the application thread that asks (web forms, housekeeping).
//
// Only an appliance build may act on the host, and this build is none: every
// request is logged and appended to host-actions.log, and nothing else
// happens. Nothing here calls reboot(2) or runs a script.
#pragma once

#include "runtime/str.h"

extern const char* const host_actions_file;

// True only in an appliance build; this one is not.
bool host_appliance_mode();

// Logs "Host action requested: <action> <detail>" and appends
// "<YYYY-MM-DD hh:mm:ss> <action> <detail>" to host-actions.log. False when
// the line could not be recorded.
bool host_action(const str& action, const str& detail);

// Asks for a restart of the host. Outside appliance mode the request is only
// recorded; the call then returns, as a failed reboot does ("Reboot failed").
void reboot_system();

// The host service commands of the maintenance page, recorded the same way
// ("poweroff", "pbx-stop", "pbx-restart", "pbx-upgrade", "services-restart"):
// nothing is stopped, restarted or installed, and the call returns.
void power_off_system();
void stop_pbx_service();
void restart_pbx_service();
void upgrade_pbx();
void restart_system_services();
