// frame/process.h -- the process frame: the start-up of the daemon and the
// pieces of start-up that are called again later (the configuration load, the
// in-process restart, the default domain). The switches every folder reads are
// settings/process_state.h; the two big locks are runtime/timeout.h.
// Owns:    nothing global.
// Lock:    none of its own.
// Runs on: main (start-up); load_configuration and restart_pbx later on an
//          application thread with ctrl_run_mutex held.
#pragma once

#include "net/ip_families.h"   // system_ipv4, system_ipv6
#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "settings/process_state.h"

// The whole start-up; never returns (the process ends with _exit).
[[noreturn]] void pbx_main(int argc, char** argv);

// Settings, database, log settings, remote syslog, echo, volatile call tables.
void load_configuration();
// After a configuration restore: reload and reopen what changed.
void restart_pbx();
// Creates the default domain when the domains table is empty; otherwise,
// when --default named a source, logs that it was not applied and why.
void ensure_default_domain(bool default_named);
// Empty url: restore the default configuration (or create "localhost");
// otherwise download a configuration from url.
void create_default_domain(const str& url);
// The settings store's codec_preference_changed entry: the core's preference
// list from the setting, under srv_run_mutex; nothing before start-up built
// the codec table.
void apply_codec_preference();
// The built-in default of the branding settings 183 to 188; empty for other ids.
str get_default_app_text(int id);
