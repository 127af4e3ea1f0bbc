// frame/settings_store.h -- the value and key-name arrays shared by the units
// of the settings store (private to frame/settings*.cpp).
// Lock:    settings_mutex guards setting_values; setting_names is written only
//          by load_settings and read without a lock.
#pragma once

#include "frame/settings.h"

extern str setting_values[setting_count];
extern str setting_names[setting_count];
