// settings/process_state.h -- the process-wide switches and figures that every
// folder may read, the orderly end of the process, and the hooks through which
// lower folders ask the process frame for a restart or new web listeners.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          process_entries (frame/config_wiring.h).
// Owns:    pbx_version, daemon_mode, check_ports, flash_operation,
//          http_override_dir, start_time, process_hook_table.
// Lock:    none: the frame writes the switches and hooks once at start-up,
//          before any other thread exists; afterwards they are only read.
//          start_time is written once more by the start-up, still before the
//          threads run.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"
#include "runtime/time.h"

// "Version: " + this on --version, "Starting up version " + this in the log.
extern const char* const pbx_version;

// Copied from the command line after the fork.
extern bool daemon_mode;        // false with --no-daemon: log lines echo on stderr
extern bool check_ports;        // a service port that cannot be opened ends the process
extern bool flash_operation;    // read by the audio file thread
extern str http_override_dir;   // "html/" until --http-dir replaces it

// 0 until start-up has loaded everything; the up-time counts from it.
extern rtimestamp start_time;

// Ends the process with code: the queued log lines are written first, then
// log_up goes false and the process exits without running static destructors
// (other threads may still be using them).
[[noreturn]] void exit_process(int code);

// What the process frame does for the folders below it; null until the frame
// fills the table at start-up, and a call then does nothing.
struct process_hooks {
    // After a configuration restore: reload and reopen what changed.
    void (*restart_pbx)();
    // Reopens the web listeners when their port settings changed; true when it did.
    bool (*open_web_listeners)();
    // Empty url: restore the default configuration (or create the default
    // domain); otherwise download and apply a configuration document from url.
    void (*create_default_domain)(const str& url);
    // Asks the host to restart (the host-admin layer records the request).
    void (*reboot_system)();
    // Rewrite the host's network interface, DHCP server and name server
    // files from the settings (the host-admin layer records the request).
    void (*write_host_network_config)();
    void (*write_dhcp_server_config)();
    void (*write_dns_server_config)();
    // Host service commands of the maintenance page (the host-admin layer
    // records each request).
    void (*power_off_system)();
    void (*stop_pbx_service)();
    void (*restart_pbx_service)();
    void (*upgrade_pbx)();
    void (*restart_system_services)();
};
extern process_hooks process_hook_table;

void request_restart_pbx();
void request_reboot_system();
void request_write_host_network_config();
void request_write_dhcp_server_config();
void request_write_dns_server_config();
bool request_open_web_listeners();
void request_create_default_domain(const str& url);
void request_power_off_system();
void request_stop_pbx_service();
void request_restart_pbx_service();
void request_upgrade_pbx();
void request_restart_system_services();
