// db/config_backup.cpp -- the configuration backup (see db/config_tar.h).
#include "db/config_tar.h"
#include "db/tar_writer.h"
#include "runtime/files.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "settings/settings.h"

// Packs the settings file and thirty directories into one tar archive in memory. make_config_tar
// limits the writer to max_tar, adds the settings and then the directories in list order, and
// checks for refusals only after finish. The result is a whole archive or the empty text, never a
// partial backup.
const char* const config_tar_directories[] = {
    "domain_alias", "domains",     "trunks",    "user_alias",   "users",           "acds",
    "adrbook",      "attendants",  "callingcards", "colines",   "conferences",     "orbits",
    "dial_plan",    "dial_plan_entry", "extensions", "hoots",   "hunts",           "ivrnodes",
    "lamps",        "messages",    "mohs",      "regidx",       "registrations",   "schedules",
    "srvflags",     "button_lists", "buttons",  "pnp_parms",    "accesslist",      "recordings",
};
const char* const config_tar_settings_member = "pbx.xml";
const int config_tar_directory_count = (int)(sizeof config_tar_directories / sizeof config_tar_directories[0]);

// Adding or dropping a directory stops the build until this number is changed too.
static_assert(sizeof config_tar_directories / sizeof config_tar_directories[0] == 30);

str make_config_tar()
{
    expect_ctrl_run_mutex();
    tar_writer writer;
    writer.set_max_size(get_setting(setting_max_tar).to_int());
    // Under its usual name wherever --config put it: a restore refuses names
    // outside the working directory, and writes it to this machine's file.
    str settings = read_file(settings_file_name, true);
    // When nothing could be read, the backup goes on without the member, and a restore from it
    // leaves the settings alone.
    if (!settings.empty())
        writer.add_file(config_tar_settings_member, settings);
    for (int i = 0; i < config_tar_directory_count; i++)
        writer.add_tree(config_tar_directories[i]);
    str archive = writer.finish();
    // One refused name fails the whole backup, and the log gives the first.
    if (writer.refused_names > 0) {
        if (log_enabled(0, 0))
            log_message(0, 0, str::format("Configuration: backup cannot hold the name %s", writer.first_refused),
                        str::null);
        return str();
    }
    if (writer.refused_size > 0 || archive.empty()) {
        if (log_enabled(0, 0))
            log_message(0, 0, "Configuration: backup exceeds max_tar", str::null);
        return str();
    }
    return archive;
}
