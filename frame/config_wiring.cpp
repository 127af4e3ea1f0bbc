// frame/config_wiring.cpp -- the configuration hooks of the settings store
// (see the header).
#include "frame/config_wiring.h"

#include "builtin/web_pages.h"
#include "db/config_tar.h"
#include "settings/settings_hooks.h"

static void restore_configuration_tar(const str& archive)
{
    load_config_tar(archive);
}

// What a first start restores when there is no domain: html/<name>, else the
// built-in file.
static str builtin_file(const str& name)
{
    return web_pages::read_raw_file(name);
}

void wire_configuration_archives()
{
    settings_hook_table.restore_configuration_tar = restore_configuration_tar;
    settings_hook_table.builtin_file_text = builtin_file;
}
