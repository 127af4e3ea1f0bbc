// db/config_tar.h -- the whole-system backup as a tar archive of the files in
// the working directory (the settings file, the table directories, the
// recordings), and its restore.
// Owns:    nothing beyond the files it writes.
// Lock:    ctrl_run_mutex, held by the caller (start-up: none yet); the restore
//          restarts the application in process under it.
// Runs on: the web request that asks (the HTTP worker), main at start-up.
#pragma once

#include "runtime/str.h"

// The backup: the settings file as "pbx.xml" (whatever --config names), then
// the 29 configuration table directories and recordings/, as they lie on disk. Empty when it would exceed the setting
// max_tar or a file name cannot go into an archive: logged "Configuration:
// backup exceeds max_tar" (or "... cannot hold the name %s"); a partial
// backup is never given out.
str make_config_tar();

// The restore. Checks the whole archive first (headers, checksums, sizes, end
// blocks, names: nothing absolute, no ".." part, nothing through a symbolic
// link; the one exception is the settings file, see below); a refused archive
// is logged and changes nothing. The settings file's member is "pbx.xml", or
// the name the settings file has here, or (backups that stored the path given
// to --config) a file whose name leaves the working directory and ends in the
// settings file's base name; it is written to the settings file, never at
// its own name. Then it empties
// only what the archive carries (the tables whose directories it holds, any
// other directory it holds, the settings file when it holds one), unpacks it,
// logs "Configuration: Successfully loaded configuration", reloads the
// settings when the archive held them (this machine's twelve host network
// settings stay), and restarts the application in process. True when it
// restored; an empty archive logs "Configuration: No tar file specified".
bool load_config_tar(const str& archive);

// The settings file's name in a backup.
extern const char* const config_tar_settings_member;   // "pbx.xml"

// The directories of the backup, in archive order (recordings last).
extern const char* const config_tar_directories[];
extern const int config_tar_directory_count;   // 30
