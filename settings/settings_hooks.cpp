// settings/settings_hooks.cpp -- the hook table through which the settings
// store reaches the folders above it, and the calls that go through it. A null
// hook (its owner has not registered) makes the call do nothing or give the
// empty text.
#include "settings/settings_hooks.h"

settings_hooks settings_hook_table = {};

void notify_codec_preference_changed()
{
    if (settings_hook_table.codec_preference_changed)
        settings_hook_table.codec_preference_changed();
}

str builtin_file_text(const str& name)
{
    if (settings_hook_table.builtin_file_text)
        return settings_hook_table.builtin_file_text(name);
    return str();
}

void load_host_network_settings()
{
    if (settings_hook_table.load_host_network_settings)
        settings_hook_table.load_host_network_settings();
}

void configure_syslog(const str& server)
{
    if (settings_hook_table.configure_syslog)
        settings_hook_table.configure_syslog(server);
}

str exported_tables_xml()
{
    if (settings_hook_table.export_tables_xml)
        return settings_hook_table.export_tables_xml();
    return str();
}

bool configuration_restore_available(bool document)
{
    return document ? settings_hook_table.apply_configuration_document != nullptr
                    : settings_hook_table.restore_configuration_tar != nullptr;
}

void restore_configuration_text(const str& text, bool document)
{
    void (*apply)(const str&) = document ? settings_hook_table.apply_configuration_document
                                         : settings_hook_table.restore_configuration_tar;
    if (apply)
        apply(text);
}
