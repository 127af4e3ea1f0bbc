// frame/host_admin.h -- the one way to act on the host: reboot, power off, the
// host's service scripts.
// Owns:    host_actions_file ("host-actions.log" in the working directory).
// Lock:    none; each action appends one whole line.
// Runs on: the application thread that asks (web forms, housekeeping).
//
// Only an appliance build may act on the host, and this build is none: every
// request is logged and appended to host-actions.log, and nothing else
// happens. Nothing here calls reboot(2) or runs a script. The host's files
// are written under their own root by provisioning/ (provisioning/host_root.h).
#pragma once

#include "runtime/str.h"

extern const char* const host_actions_file;

// True only in an appliance build; this one is not.
bool host_appliance_mode();

// Logs "Host action requested: <action> <detail>" and appends
// "<YYYY-MM-DD hh:mm:ss> <action> <detail>" to host-actions.log. False when
// the line could not be recorded.
bool host_action(const str& action, const str& detail);

// Asks for a restart or a power-off of the host. Outside appliance mode the
// request is only recorded ("reboot", "poweroff"); the call then logs
// "Reboot failed" and returns, as a refused reboot does.
void reboot_system();
void power_off_system();

// The host's service scripts, each logged ("Stopping PBX", "Restaring PBX",
// "Upgrading PBX", "Restarting the system services") and recorded with its
// command line ("pbx-stop /etc/init.d/calyx stop", "pbx-restart
// /etc/init.d/calyx restart", "pbx-upgrade /usr/local/calyx/util/upgrade.sh",
// "services-restart /usr/local/calyx/util/restart_services.sh"): nothing is
// run, and the call returns.
void stop_pbx_service();
void restart_pbx_service();
void upgrade_pbx();
void restart_system_services();
