// settings/settings_config.cpp -- the settings as part of a configuration document,
// and the restore of the default configuration.
#include "settings/settings_hooks.h"
#include "settings/settings_store.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/xml.h"

str export_configuration_xml()
{
    str out = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<Config>";
    settings_mutex.lock();
    for (int id = 0; id < setting_count; id++) {
        out.append("<SetSetting name=");
        out.append(xml_quote_attribute(setting_names[id]));
        out.append('>');
        auto kept = setting_file_values.find(id);
        out.append(xml_escape(kept == setting_file_values.end() ? setting_values[id] : kept->second));
        out.append("</SetSetting>");
    }
    settings_mutex.unlock();
    out.append(exported_tables_xml());
    out.append("</Config>");
    return out;
}

static void log_restore(const char* text)
{
    if (log_enabled(0, 0))
        log_message(0, 0, text, str::null);
}

bool restore_default_configuration()
{
    if (default_config_name.empty()) {
        log_restore("Cannot restore default configuration because there is no filename for this.");
        return false;
    }
    str text = read_file(default_config_name, false);
    if (text.empty())
        text = builtin_file_text(default_config_name);
    if (text.empty()) {
        log_restore("Cannot restore default configuration because the default configuration cannot be found.");
        return false;
    }
    bool document = text.left(5) == "<?xml";
    // Without the configuration database nothing can be restored; saving would
    // then only rewrite pbx.xml unchanged, so the failure is reported instead.
    if (!configuration_restore_available(document))
        return false;
    log_restore("Restoring default configuration");
    restore_configuration_text(text, document);
    return save_settings();
}
