// frame/process.h -- the process frame: the start-up of the daemon, its
// process-wide switches and the pieces of start-up that are called again later
// (the configuration load, the in-process restart, the default domain).
// Owns:    the switches below, start_time, the version text, the override
//          directory of the web files, ctrl_queue and the two big locks.
// Lock:    the switches are written once at start-up, before any other thread
//          exists, and only read afterwards. ctrl_queue under ctrl_queue_mutex.
// Runs on: main (start-up); load_configuration and restart_pbx later on an
//          application thread with ctrl_run_mutex held.
#pragma once

#include <list>

#include "runtime/mutex.h"
#include "runtime/str.h"
#include "runtime/time.h"

// "Version: " + this on --version, "Starting up version " + this in the log.
extern const char* const pbx_version;

// The switches the rest of the system reads; copied from the command line
// after the fork (IPv6 also after the probe).
extern bool system_ipv4;
extern bool system_ipv6;
extern bool daemon_mode;        // false with --no-daemon: log lines echo on stderr
extern bool check_ports;        // a service port that cannot be opened ends the process
extern bool flash_operation;    // read by the audio file thread
extern str http_override_dir;   // "html/" until --http-dir replaces it

// 0 until start-up has loaded everything; the up-time counts from it.
extern rtimestamp start_time;

// The core-to-application direction of the internal bus: SOAP texts.
extern std::list<str> ctrl_queue;
extern mutex ctrl_queue_mutex;
// The big lock of the application half and the one of the server core.
extern mutex ctrl_run_mutex;
extern mutex srv_run_mutex;

// The whole start-up; never returns (the process ends with _exit).
[[noreturn]] void pbx_main(int argc, char** argv);

// Settings, database, log settings, remote syslog, echo, volatile call tables.
void load_configuration();
// After a configuration restore: reload and reopen what changed.
void restart_pbx();
// Creates the default domain when the domains table is empty.
void ensure_default_domain();
// Empty url: restore the default configuration (or create "localhost");
// otherwise download a configuration from url.
void create_default_domain(const str& url);
// The built-in default of the branding settings 183 to 188; empty for other ids.
str get_default_app_text(int id);

// Ends the process with code: the queued log lines are written first, then
// log_up goes false and the process exits without running static destructors
// (other threads may still be using them).
[[noreturn]] void exit_process(int code);
