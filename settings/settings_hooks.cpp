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
