// frame/config_wiring.h -- connects the settings store's configuration hooks
// to the configuration database and to the built-in file store.
// Owns:    nothing.
// Lock:    none; called once at start-up before the threads run.
// Runs on: main.
#pragma once

// Sets settings_hook_table.restore_configuration_tar (load_config_tar) and
// builtin_file_text (the built-in files: "default.tar").
void wire_configuration_archives();
