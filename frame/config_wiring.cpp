// frame/config_wiring.cpp -- the configuration hooks of the settings store
// (see the header).
#include "frame/config_wiring.h"

#include "accounts/default_tar_builtin.h"
#include "db/config_tar.h"
#include "settings/settings_hooks.h"

static void restore_configuration_tar(const str& archive)
{
    load_config_tar(archive);
}

// The built-in file store until the web server's lands: what a first start
// restores when there is no domain.
static str builtin_file(const str& name)
{
    if (name == "default.tar")
        return str(builtin_default_tar, builtin_default_tar_length);
    return str();
}

void wire_configuration_archives()
{
    settings_hook_table.restore_configuration_tar = restore_configuration_tar;
    settings_hook_table.builtin_file_text = builtin_file;
}
