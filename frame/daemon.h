// frame/daemon.h -- detaching the daemon from its terminal.
// Owns:    nothing.
// Lock:    none: runs on main before any other thread exists.
// Runs on: main.
#pragma once

#include "runtime/str.h"

// Closes the standard streams and forks. The parent writes the child's pid to
// pid_file when one is given (a file that cannot be created is skipped) and
// ends with code 0; a failed fork ends the process with code 2. The child
// reopens standard input, output and error on /dev/null (so no later socket or
// file gets descriptors 0 to 2), starts its own session and returns.
void detach_daemon(bool has_pid_file, const str& pid_file);

// Four bytes of /dev/urandom, most significant first, for srand; false when
// the device cannot be opened.
bool read_random_seed(unsigned& out_seed);
