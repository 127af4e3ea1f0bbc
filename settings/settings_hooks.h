// settings/settings_hooks.h -- what the settings store calls in the subsystems above it:
// the codecs, the web server's built-in files, the host administration, the
// configuration database and the remote syslog client.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          settings_entries (frame/config_wiring.h).
// Owns:    one hook per call, null until the owning unit sets it at start-up.
// Lock:    none; hooks are set once, before other threads start.
// Runs on: the callers' threads.
//
// settings/ must not reach upward, so each of these goes through a hook that
// its owner sets at start-up. Until it does, a call does the least: nothing,
// or an empty text.
#pragma once

#include "runtime/str.h"

struct settings_hooks {
    // Codecs: rebuild the core's codec preference list from get_setting(141);
    // the hook takes srv_run_mutex itself.
    void (*codec_preference_changed)();
    // Web server: the text of a built-in file (domain 0, user 0).
    str (*builtin_file_text)(const str& name);
    // Host administration: read /etc/network/interfaces and the resolver,
    // DHCP and name-server files into the settings (set_setting with save).
    void (*load_host_network_settings)();
    // Configuration database: apply a configuration document as if downloaded
    // with status 200; restore a tar archive; export the 19 tables in order.
    void (*apply_configuration_document)(const str& text);
    void (*restore_configuration_tar)(const str& archive);
    str (*export_tables_xml)();
    // Remote syslog client: reconfigure from syslog_server_ip (empty: off).
    void (*configure_syslog)(const str& server);
};

extern settings_hooks settings_hook_table;

void notify_codec_preference_changed();
str builtin_file_text(const str& name);
void load_host_network_settings();
void configure_syslog(const str& server);
// The tables' export document (empty while no database is wired).
str exported_tables_xml();
// Whether a configuration document (document true) or a tar archive can be
// restored now: false while the configuration database is not wired.
bool configuration_restore_available(bool document);
// Applies the document or restores the archive (nothing while not wired).
void restore_configuration_text(const str& text, bool document);
