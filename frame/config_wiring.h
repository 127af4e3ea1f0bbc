// frame/config_wiring.h -- the entries of the settings store's and the
// process switches' hook tables: the codecs, the configuration database, the
// built-in file store, the remote syslog client, the host's network files
// and the frame's restart, listeners, default domain and reboot.
// Owns:    nothing: the wiring unit (frame/hook_wiring.cpp) puts them in.
// Lock:    none; called once at start-up before the threads run.
// Runs on: main.
#pragma once

#include "settings/process_state.h"
#include "settings/settings_hooks.h"

// settings_hook_table: restore_configuration_tar is load_config_tar,
// builtin_file_text reads the built-in files ("default.tar").
settings_hooks settings_entries();
process_hooks process_entries();
