// frame/config_wiring.cpp -- the entries of the settings store's and the
// process switches' hooks (see the header).
#include "frame/config_wiring.h"

#include "accounts/config_download.h"
#include "builtin/web_pages.h"
#include "db/config_tar.h"
#include "db/config_xml.h"
#include "frame/host_admin.h"
#include "frame/main_loop.h"
#include "frame/process.h"
#include "net/syslog_client.h"
#include "provisioning/dhcp_config.h"
#include "provisioning/dns_config.h"
#include "provisioning/host_network_files.h"
#include "provisioning/host_network_reader.h"

// Builds the two hook tables through which the settings store and the process switches reach the
// configuration database, the built-in files, the syslog client and the host's network files. Both
// tables are returned by value and nothing is installed here, so the entries work only once the
// caller has put them in place.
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

settings_hooks settings_entries()
{
    // Starting from empty braces leaves an entry that gets no assignment below empty instead of
    // undefined.
    settings_hooks settings = {};
    settings.codec_preference_changed = apply_codec_preference;
    settings.builtin_file_text = builtin_file;
    settings.load_host_network_settings = read_host_network_settings;
    settings.apply_configuration_document = apply_configuration_document;
    settings.restore_configuration_tar = restore_configuration_tar;
    settings.export_tables_xml = export_tables_xml;
    settings.configure_syslog = syslog_client_configure;
    return settings;
}

process_hooks process_entries()
{
    // These entries are matched by position, so they must follow the member order of
    // process_hooks. Two neighbours with the same signature could be swapped without a compile
    // error, and one switch would then run the other's action.
    return process_hooks{restart_pbx,
                         open_web_listeners,
                         create_default_domain,
                         reboot_system,
                         write_host_network_config,
                         write_dhcp_server_config,
                         write_dns_server_config,
                         power_off_system,
                         stop_pbx_service,
                         restart_pbx_service,
                         upgrade_pbx,
                         restart_system_services};
}
