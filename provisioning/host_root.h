// provisioning/host_root.h -- where the host administration reads and writes
// the host's configuration files.
// Owns:    nothing (the root is taken from the environment at each call).
// Lock:    none.
// Runs on: any thread.
//
// Every host file lives under one root: PBX_HOST_ROOT when it is set, else
// "hostroot" in the working directory. A root that is the machine's own "/"
// is never used (the working directory's "hostroot" takes its place), so this
// build cannot change the machine's /etc. The daemon's own reading of the
// host for its traffic (name servers, ARP; net/host_file.h) does not use this
// root: without PBX_HOST_ROOT it reads the real host.
#pragma once

#include "runtime/str.h"

// The root without a final "/": PBX_HOST_ROOT or "hostroot".
str host_admin_root();

// The root followed by host_path (an absolute path of the host, "/etc/...").
str host_admin_path(const char* host_path);
