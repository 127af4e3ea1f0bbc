// db/config_restore.cpp -- the configuration restore (see db/config_tar.h).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <vector>

#include "db/config_tar.h"
#include "db/schema.h"
#include "db/tar_reader.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "settings/process_state.h"
#include "settings/settings.h"

namespace {

// This machine's network settings: an archive from another machine must not
// change how this one is reached.
const int host_network_settings[] = {
    setting_eth0_dhcp, setting_eth0_address, setting_eth0_netmask, setting_eth0_gateway,
    setting_eth0_vlan_id, setting_eth0_vlan_priority, setting_eth1_dhcp, setting_eth1_address,
    setting_eth1_netmask, setting_eth1_gateway, setting_eth1_vlan_id, setting_eth1_vlan_priority,
};
const int host_network_count = (int)(sizeof host_network_settings / sizeof host_network_settings[0]);

void log_restore(const str& text)
{
    if (log_enabled(0, 0))
        log_message(0, 0, text, str::null);
}

bool is_symbolic_link(const str& path)
{
    str p = path;
    struct stat st;
    return lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The settings file's base name: what its member may end in when a backup
// stored the path given to --config.
str settings_base_name()
{
    str name = settings_file_name;
    for (int i = name.length() - 1; i >= 0; i--)
        if (name.at(i) == '/')
            return name.substr(i + 1);
    return name;
}

// The member that is written to the settings file (see config_tar.h).
bool is_settings_member(const tar_entry& entry)
{
    return !entry.directory &&
           (entry.outside || entry.name == config_tar_settings_member || entry.name == settings_file_name);
}

// A member that would pass through a symbolic link (or, for a directory
// entry, be one) could write outside the working directory.
bool passes_symbolic_link(const tar_entry& entry)
{
    for (int i = 1; i < entry.name.length(); i++)
        if (entry.name.at(i) == '/' && is_symbolic_link(entry.name.left(i)))
            return true;
    return entry.directory && is_symbolic_link(entry.name);
}

// The first part of a member's name when the member lies in a directory (or
// is one); empty for a file at the top.
str top_directory(const tar_entry& entry)
{
    for (int i = 0; i < entry.name.length(); i++)
        if (entry.name.at(i) == '/')
            return entry.name.left(i);
    return entry.directory ? entry.name : str();
}

// Everything below path goes; path stays. Links are removed, never followed.
void remove_tree(const str& path)
{
    str dir = path;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return;
    std::vector<str> names;
    while (dirent* e = readdir(d)) {
        str name(e->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(d);
    for (const str& name : names) {
        str child = path + "/" + name;
        struct stat st;
        if (lstat(child.c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            remove_tree(child);
            if (rmdir(child.c_str()) != 0 && log_enabled(0, 1))
                log_message(0, 1, str::format("Cannot remove directory %s", child), str::null);
        } else {
            remove_file(child, false);
        }
    }
}

// The highest "<id>.xml" in the directory (0 when none).
int highest_row_file(const str& path)
{
    int highest = 0;
    str listing = list_directory(path, false);
    while (!listing.empty()) {
        str name = listing.get_line();
        if (name.length() < 5 || name.right(4) != ".xml")
            continue;
        str digits = name.left(name.length() - 4);
        if (digits.is_number() && digits.to_int() > highest && digits.to_int() < table_max_row_id)
            highest = digits.to_int();
    }
    return highest;
}

// The table whose directory this is, or null (volatile tables count: their
// directories travel too; macs, cells, legs and dummy are never cleared).
table* table_of_directory(const str& name)
{
    for (int i = 0; i < schema_table_count; i++)
        if (schema_tables[i].cleared_by_clear_all && name == schema_tables[i].name)
            return config_database[i];
    return nullptr;
}

void unpack(const std::vector<tar_entry>& entries, bool& out_settings_file)
{
    out_settings_file = false;
    for (const tar_entry& entry : entries) {
        if (entry.directory) {
            make_directories(entry.name + "/");
            continue;
        }
        // A file that cannot be written is logged by write_file; the rest goes on.
        if (is_settings_member(entry)) {
            write_file(entry.content, settings_file_name, flush_soon);
            out_settings_file = true;
        } else {
            write_file(entry.content, entry.name, flush_soon);
        }
    }
}

}  // namespace

bool load_config_tar(const str& archive)
{
    expect_ctrl_run_mutex();
    if (archive.empty()) {
        log_restore("Configuration: No tar file specified");
        return false;
    }
    std::vector<tar_entry> entries;
    tar_refusal refusal;
    if (!tar_check(archive, entries, refusal, settings_base_name())) {
        log_restore(refusal.message);
        return false;
    }
    std::set<str> directories;
    std::set<str> index_files;
    for (const tar_entry& entry : entries) {
        // The settings file goes where this machine keeps it, whatever its
        // member's name says.
        if (is_settings_member(entry))
            continue;
        if (passes_symbolic_link(entry)) {
            log_restore(str::format("Configuration: Member %s passes through a symbolic link", entry.name));
            return false;
        }
        str top = top_directory(entry);
        if (!top.empty())
            directories.insert(top);
        if (!entry.directory && entry.name == top + "/index.txt")
            index_files.insert(top);
    }
    str kept[host_network_count];
    for (int i = 0; i < host_network_count; i++)
        kept[i] = get_setting(host_network_settings[i]);
    for (const str& dir : directories) {
        if (table* t = table_of_directory(dir))
            t->clear();
        remove_tree(dir);
    }
    bool settings_file = false;
    unpack(entries, settings_file);
    // Without its index.txt a table would hand out the ids of restored rows again.
    for (const str& dir : directories) {
        table* t = table_of_directory(dir);
        if (t && t->persistent && !index_files.count(dir))
            write_file(str(highest_row_file(dir) + 1, 0), dir + "/index.txt", flush_soon);
    }
    log_restore("Configuration: Successfully loaded configuration");
    if (settings_file) {
        load_settings();
        for (int i = 0; i < host_network_count; i++)
            set_setting(host_network_settings[i], kept[i], false);
        save_settings();
    }
    request_restart_pbx();
    return true;
}
