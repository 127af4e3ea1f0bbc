// settings/settings.cpp -- the value array: reads, writes with their side effects,
// key-name lookups, and applying the log settings. The file: settings_file.cpp.
#include "settings/settings.h"

#include "settings/settings_hooks.h"
#include "settings/settings_store.h"
#include "runtime/log.h"

// Keeps the settings as text in one array indexed by id, guarded by settings_mutex, and carries
// changes to the parts that depend on them. set_setting compares and stores under the lock, then
// runs side effects, logging and the optional save after releasing it. A value can be overridden
// for the current run: setting_values then holds the run value, while setting_file_values holds
// the one meant for the file. Raw stores skip the side effects, so log settings stored that way
// take effect through apply_log_settings.
mutex settings_mutex;
str settings_file_name = "pbx.xml";
str default_config_name = "default.tar";
bool legacy_recording_seen = false;
str legacy_record_start;
str legacy_record_end;
str legacy_mailbox_call;

str setting_values[setting_count];
str setting_names[setting_count];
// An overridden id has an entry in both maps: here the value for the file, in setting_run_values
// the one in force.
std::map<int, str> setting_file_values;
std::map<int, str> setting_run_values;

static const int codec_preference_id = setting_codec_preference;
static const int syslog_server_id = setting_syslog_server_ip;

static bool valid_id(int id)
{
    return id >= 0 && id < setting_count;
}

str get_setting(int id)
{
    if (id == codec_preference_id)
        return compute_codec_preference();
    if (!valid_id(id))
        return str();
    settings_mutex.lock();
    str value = setting_values[id];
    settings_mutex.unlock();
    return value;
}

str get_setting_for_file(int id)
{
    if (!valid_id(id))
        return str();
    settings_mutex.lock();
    auto kept = setting_file_values.find(id);
    str value = kept == setting_file_values.end() ? setting_values[id] : kept->second;
    settings_mutex.unlock();
    return value;
}

// f of the value: the stored one read under the lock, or get_setting's
// copy for an id it computes or refuses.
template <class F>
static auto read_setting_in_place(int id, F f)
{
    if (id == codec_preference_id || !valid_id(id))
        return f(get_setting(id));
    settings_mutex.lock();
    // f runs under the lock on the stored string itself, which saves a copy; auto drops any
    // reference, so result does not point into the array after the unlock.
    auto result = f(setting_values[id]);
    settings_mutex.unlock();
    return result;
}

bool setting_equals(int id, const str& value)
{
    return read_setting_in_place(id, [&](const str& v) { return v == value; });
}

bool setting_equals_nocase(int id, const str& value)
{
    return read_setting_in_place(id, [&](const str& v) { return v.equals_nocase(value); });
}

int get_setting_int(int id)
{
    return read_setting_in_place(id, [](const str& v) { return v.to_int(); });
}

// Stores and nothing more: no side effect, log line or save, and the run-value maps are left as
// they are.
void set_setting_raw(int id, const str& value)
{
    if (!valid_id(id))
        return;
    settings_mutex.lock();
    setting_values[id] = value;
    settings_mutex.unlock();
}

void set_setting_for_run(int id, const str& value)
{
    if (!valid_id(id))
        return;
    settings_mutex.lock();
    // emplace keeps an entry that is already there: with 5 in the file, run values of 7 and then 9
    // still leave 5 here, where an assignment would record 7.
    setting_file_values.emplace(id, setting_values[id]);
    setting_run_values[id] = value;
    setting_values[id] = value;
    settings_mutex.unlock();
}

void end_setting_for_run(int id)
{
    settings_mutex.lock();
    auto kept = setting_file_values.find(id);
    if (kept != setting_file_values.end() && setting_run_values.erase(id) != 0) {
        setting_values[id] = kept->second;
        setting_file_values.erase(kept);
    }
    settings_mutex.unlock();
}

// Expects setting_values to hold freshly loaded file values; a second call without a load in
// between would record the run values as the file's.
void reapply_run_values()
{
    setting_file_values.clear();
    for (const auto& [id, value] : setting_run_values) {
        setting_file_values[id] = setting_values[id];
        setting_values[id] = value;
    }
}

// The log category each of the ids 11 to 25 switches (id 16 also switches 11).
static const int log_category_of[15] = {0, 1, 2, 3, 4, 5, 6, 7, 14, 8, 9, 10, 11, 12, 13};

// Only the exact text false switches off; an empty value switches on. id must lie in 11 to 25, as
// it indexes the table: 19 gives index 8 and so category 14.
static void switch_log_category(int id, const str& value, bool at_run_time)
{
    bool on = value != "false";
    set_log_category(log_category_of[id - 11], on);
    // Category 11 is also the one of id 23 (index 12). When apply_log_settings goes through all
    // the ids this step is skipped, so that id 23 alone decides it.
    if (id == 16 && at_run_time)
        set_log_category(11, on);
}

static void apply_side_effect(int id, const str& value)
{
    if (id == setting_log_level)
        set_log_level(value.to_int());
    else if (id == setting_log_filename)
        set_log_file(value);
    else if (id == setting_log_length)
        set_log_limit(value.to_int());
    else if (id == setting_log_keep)
        set_log_keep(value.to_int());   // the writer reads it at its next change of file
    else if (id >= setting_log_event_general && id <= setting_log_event_tls)
        switch_log_category(id, value, true);
    else if (id == codec_preference_id)
        notify_codec_preference_changed();
    else if (id == syslog_server_id)
        configure_syslog(value);
}

str setting_value_for_log(int id, const str& value)
{
    // The mask has eight stars whatever the length; an empty secret stays empty, so the log tells
    // clearing from setting.
    if (setting_catalogue_entry(id).secret && !value.empty())
        return "********";
    return value;
}

bool set_setting(int id, const str& value, bool save)
{
    // The result speaks only of the save, so an id out of range is ignored and still gives true.
    if (!valid_id(id))
        return true;
    settings_mutex.lock();
    if (setting_run_values.count(id) != 0) {
        // The run value stays in force; pbx.xml and exports get this one.
        setting_file_values[id] = value;
        settings_mutex.unlock();
        return save ? save_settings() : true;
    }
    bool changed = setting_values[id] != value;
    if (changed)
        setting_values[id] = value;
    settings_mutex.unlock();
    if (changed) {
        apply_side_effect(id, value);
        if (log_enabled(0, 9))
            log_message(0, 9, str::format("Setting %s changed to %s", setting_names[id],
                                          setting_value_for_log(id, value)), str::null);
    }
    return save ? save_settings() : true;
}

str get_setting_name(int id)
{
    return valid_id(id) ? setting_names[id] : str();
}

// The names do not change after the first load, so no lock is taken.
int find_setting_id(const str& key)
{
    for (int id = 0; id < setting_count; id++)
        if (setting_names[id].equals_nocase(key))
            return id;
    return setting_unknown;
}

void get_all_settings(std::map<str, str>& out)
{
    settings_mutex.lock();
    // Copies the slots as stored, run values included; the codec preference is not computed here
    // as it is in get_setting.
    for (int id = 0; id < setting_count; id++)
        out[setting_names[id]] = setting_values[id];
    settings_mutex.unlock();
}

void apply_log_settings()
{
    set_log_level(get_setting(setting_log_level).to_int());
    set_log_file(get_setting(setting_log_filename));
    set_log_limit(get_setting(setting_log_length).to_int());
    set_log_keep(get_setting(setting_log_keep).to_int());
    for (int id = setting_log_event_general; id <= setting_log_event_tls; id++)
        switch_log_category(id, get_setting(id), false);
    configure_syslog(get_setting(syslog_server_id));
}
