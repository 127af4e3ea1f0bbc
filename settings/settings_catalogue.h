// settings/settings_catalogue.h -- the fixed table of global settings: key name,
// built-in default and secrecy of every number 0 to 261.
// Owns:    the table, generated from settings/settings_catalogue.def (constant).
// Lock:    none.
// Runs on: any thread.
#pragma once

const int setting_count = 262;

// Setting numbers by key name: setting_log_level is 0, setting_log_filename 1, ...
enum setting_id : int {
#define SETTING(id, key, value, secret) setting_##key = id,
#include "settings/settings_catalogue.def"
#undef SETTING
};

struct setting_info {
    int id;
    const char* key;            // empty for numbers without a key name
    const char* default_value;  // empty text when the catalogue gives none
    bool secret;                // a password or similar: never shown in a log line
};

// The entry of id; an entry with an empty key and default for numbers without a
// key name and for ids outside 0..261.
const setting_info& setting_catalogue_entry(int id);

// Number of ids that have a key name.
int setting_catalogue_key_count();
