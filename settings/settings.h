// settings/settings.h -- the global settings store and its file pbx.xml.
// Owns:    global_settings (262 values and key names, by number), the names of
//          the settings file and of the default configuration, the legacy values
//          read from old settings files, and the "do not save" mark set when an
//          existing pbx.xml could not be read.
// Lock:    settings_mutex guards the values, held only while they are copied or
//          stored; it is released before side effects and before saving. A save
//          holds its own lock while it writes, so saves never overtake each other.
// Runs on: get_setting on any thread (hot paths of both halves); writers on the
//          application side.
//
// Values are always text. Numbers, key names and defaults: settings_catalogue.def.
#pragma once

#include <map>

#include "settings/settings_catalogue.h"
#include "runtime/mutex.h"
#include "runtime/str.h"

// find_setting_id's answer for a key that is no key name.
const int setting_unknown = 262;

extern mutex settings_mutex;
extern str settings_file_name;      // "pbx.xml"; --config replaces it
extern str default_config_name;     // "default.tar"; --default replaces it

// Read from old settings files; copied into the domains by the database check.
extern bool legacy_recording_seen;
extern str legacy_record_start;
extern str legacy_record_end;
extern str legacy_mailbox_call;

// A copy of the value; empty for ids outside 0..261. Id 141 is computed.
str get_setting(int id);
// The value pbx.xml holds for id: the file's value while a run value is in
// force, and id 141 as stored, not computed. What a settings form shows, so
// that saving it as shown writes back what the file held.
str get_setting_for_file(int id);
// The value read in place, without a copy (each copy joins the ring of a
// block that every thread's reads share): compared bytewise, compared without
// ASCII case, or as a number (str::to_int), as get_setting(id) would give.
bool setting_equals(int id, const str& value);
bool setting_equals_nocase(int id, const str& value);
int get_setting_int(int id);
// Stores the value and applies its side effect when it differs from the stored
// one; then saves pbx.xml when save is set. False when the save failed or was
// refused (the value stays stored in memory).
bool set_setting(int id, const str& value, bool save);
// Stores without side effect and without saving.
void set_setting_raw(int id, const str& value);
// A value for this run only (the ports given on the command line): in force
// until the process ends, through reloads of pbx.xml, and never saved or
// exported; saves and exports carry the file's value, which set_setting
// changes meanwhile.
void set_setting_for_run(int id, const str& value);
// Ends the run value of id: the file's value is in force again.
void end_setting_for_run(int id);
str get_setting_name(int id);
// Lowest id whose key name equals key without regard to ASCII case; setting_unknown when none.
int find_setting_id(const str& key);
// map[key name] = value for every id in ascending order.
void get_all_settings(std::map<str, str>& out);

// Defaults and key names, then pbx.xml, the audio languages and the host's
// network configuration. An existing pbx.xml that cannot be read or parsed
// leaves the defaults, logs an ALERT line and marks the store so that no save
// overwrites the file until a later load reads it (or it is gone). False then.
bool load_settings();
// Writes pbx.xml (declaration line, then one line). False when the write
// failed or the save was refused because of an unreadable pbx.xml.
bool save_settings();
// The value get_setting(141) returns: the known codec numbers of the stored list.
str compute_codec_preference();

// The whole configuration as one document: the settings and the tables.
str export_configuration_xml();
// Restores the default configuration (document or tar archive), then saves.
bool restore_default_configuration();

// Applies the loaded log settings (level, file, limit, keep, categories with
// id 23 for category 11, the remote syslog server); the start-up calls it
// right after load_settings.
void apply_log_settings();

// The value as it may appear in a log line: secrets are masked.
str setting_value_for_log(int id, const str& value);
