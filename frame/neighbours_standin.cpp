// frame/neighbours_standin.cpp -- stand-in for the neighbouring subsystems the
// settings store calls: the codec table (codec preference), the web server
// (built-in file text), the host administration (network settings), the
// configuration database (configuration documents and table export) and the
// remote syslog client. Each owning unit replaces its line here by setting its
// hook in settings_neighbours at start-up; until then every hook is null and
// the calls below do nothing or give the empty text. No email call is needed
// by the settings store, so there is no email hook.
#include "frame/neighbours.h"

settings_neighbour_hooks settings_neighbours = {};

void update_codec_preference()
{
    if (settings_neighbours.update_codec_preference)
        settings_neighbours.update_codec_preference();
}

str builtin_file_text(const str& name)
{
    if (settings_neighbours.builtin_file_text)
        return settings_neighbours.builtin_file_text(name);
    return str();
}

void load_host_network_settings()
{
    if (settings_neighbours.load_host_network_settings)
        settings_neighbours.load_host_network_settings();
}

void configure_syslog(const str& server)
{
    if (settings_neighbours.configure_syslog)
        settings_neighbours.configure_syslog(server);
}
