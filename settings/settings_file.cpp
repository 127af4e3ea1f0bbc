// settings/settings_file.cpp -- load_settings and save_settings: the file pbx.xml.
// Owns:    save_mutex (one load or save at a time, taken before settings_mutex) and the
//          mark that refuses saves over a pbx.xml that could not be read.
//
// pbx.xml holds the administrator and email passwords, so a file that exists
// but cannot be read or parsed is never overwritten with defaults: the store
// keeps the defaults in memory and refuses to save until a later load reads
// the file, or the file is gone.
#include <atomic>

#include "settings/languages.h"
#include "settings/settings_hooks.h"
#include "settings/settings_store.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/xml.h"

static mutex save_mutex;
static std::atomic<bool> save_refused{false};

static const str root_name = "pbx-config";

static void store_defaults()
{
    settings_mutex.lock();
    for (int id = 0; id < setting_count; id++) {
        const setting_info& info = setting_catalogue_entry(id);
        setting_values[id] = info.default_value;
        if (setting_names[id] != info.key)      // readers look names up without the lock
            setting_names[id] = info.key;
    }
    settings_mutex.unlock();
}

static bool find_root(const str& text, xml_tag& root)
{
    return xml_document_root(text, root) && root.name() == root_name;
}

static void store_legacy(const str& name, const str& value)
{
    if (name == "record_start" || name == "record_end") {
        legacy_recording_seen = true;
        (name == "record_start" ? legacy_record_start : legacy_record_end) = value;
    } else if (name == "mailbox_call") {
        legacy_mailbox_call = value;
    }
}

static void store_children(const xml_tag& root)
{
    str content = root.content();
    while (!content.empty()) {
        xml_tag child(xml_next_element(content), 0);
        content = content.trim(str::lws);
        if (child.name().empty())
            continue;
        int id = find_setting_id(child.name());
        if (id == setting_unknown)
            store_legacy(child.name(), child.text());
        else
            set_setting_raw(id, child.text());
    }
}

static void refuse_saves(const char* reason)
{
    save_refused = true;
    str text = str::format("ALERT: Settings file %s %s; the defaults are used and the file is not saved over until it is fixed",
                           settings_file_name, reason);
    log_message(0, 0, text, str::null);
    log_to_syslog(text);
}

// Reads pbx.xml into the values; false when an existing file is unusable.
static bool read_settings_file()
{
    str text;
    read_result r = read_file_status(settings_file_name, false, text);
    if (r == read_failed) {
        refuse_saves("cannot be read");
        return false;
    }
    if (r == read_missing || text.empty()) {
        save_refused = false;
        return true;
    }
    xml_tag root(false);
    if (!find_root(text, root)) {
        refuse_saves("cannot be parsed");
        return false;
    }
    save_refused = false;
    store_children(root);
    return true;
}

bool load_settings()
{
    // Loads and saves take turns: a save in between would write the half-read
    // values (defaults for everything not read yet) over pbx.xml, and a load
    // in the middle of a save would read a half-written file.
    save_mutex.lock();
    store_defaults();
    bool ok = read_settings_file();
    save_mutex.unlock();
    settings_mutex.lock();
    reapply_run_values();
    settings_mutex.unlock();
    scan_audio_languages();
    load_host_network_settings();
    return ok;
}

static str settings_document()
{
    xml_tag root(false);
    root.set_name(root_name);
    settings_mutex.lock();
    for (int id = 0; id < setting_count; id++) {
        if (setting_names[id].empty())
            continue;
        auto kept = setting_file_values.find(id);
        root.add_child(xml_tag(setting_names[id], kept == setting_file_values.end() ? setting_values[id] : kept->second));
    }
    settings_mutex.unlock();
    return root.to_text(true);
}

bool save_settings()
{
    save_mutex.lock();
    if (save_refused) {
        str ignored;
        if (read_file_status(settings_file_name, true, ignored) != read_missing) {
            save_mutex.unlock();
            if (log_enabled(0, 0))
                log_message(0, 0, str::format("ALERT: Settings not saved: %s could not be read at load and is kept",
                                              settings_file_name), str::null);
            return false;
        }
        save_refused = false;
    }
    bool ok = write_file(settings_document(), settings_file_name);
    save_mutex.unlock();
    return ok;
}
