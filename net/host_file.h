// net/host_file.h -- reads of the host's own files (/etc/resolv.conf,
// /proc/net/dev, /proc/net/arp, /etc/network/interfaces, ...).
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
//
// Every such read goes through here so that the environment variable
// PBX_HOST_ROOT (empty or unset: the real host) can point tests at a fixture tree.
#pragma once

#include "runtime/str.h"

// PBX_HOST_ROOT followed by path (an absolute path of the host).
str host_file_path(const char* path);
// The whole file under the host root; empty when it is missing or unreadable.
str read_host_file(const char* path);
