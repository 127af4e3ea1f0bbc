// settings/settings_store.h -- the value and key-name arrays shared by the units
// of the settings store (private to frame/settings*.cpp).
// Lock:    settings_mutex guards setting_values and setting_file_values;
//          setting_names is written only by load_settings and read without a lock.
#pragma once

#include <map>

#include "settings/settings.h"

extern str setting_values[setting_count];
extern str setting_names[setting_count];
// Settings overridden for this run only: id -> the value pbx.xml keeps, and
// id -> the value in force for the run.
extern std::map<int, str> setting_file_values;
extern std::map<int, str> setting_run_values;

// settings_mutex held: after a load, the run values take over from the
// loaded ones, which become the values pbx.xml keeps.
void reapply_run_values();
