// db/config_tar.h -- the whole-system backup as a tar archive of the files in
// the working directory (the settings file, the table directories, the
// recordings), and its restore.
// Owns:    nothing beyond the files it writes.
// Lock:    ctrl_run_mutex, held by the caller (start-up: none yet); the restore
//          restarts the application in process under it.
// Runs on: the web request that asks (the HTTP worker), main at start-up.
#pragma once

#include "runtime/str.h"

// The backup: the settings file, then the 29 configuration table directories
// and recordings/, as they lie on disk. Empty when it would exceed the setting
// max_tar or a file name cannot go into an archive: logged "Configuration:
// backup exceeds max_tar" (or "... cannot hold the name %s"); a partial
// backup is never given out.
str make_config_tar();

// The restore. Checks the whole archive first (headers, checksums, sizes, end
// blocks, names: nothing absolute, no ".." part, nothing through a symbolic
// link); a refused archive is logged and changes nothing. Then it empties
// only what the archive carries (the tables whose directories it holds, any
// other directory it holds, the settings file when it holds one), unpacks it,
// logs "Configuration: Successfully loaded configuration", reloads the
// settings when the archive held them (this machine's twelve host network
// settings stay), and restarts the application in process. True when it
// restored; an empty archive logs "Configuration: No tar file specified".
bool load_config_tar(const str& archive);

// The directories of the backup, in archive order (recordings last).
extern const char* const config_tar_directories[];
extern const int config_tar_directory_count;   // 30
