// frame/object_counts.h -- the status dump: the sizes of the in-memory
// structures and of the main tables as plain text, for diagnosis on the web
// status page.
// Owns:    nothing; reads sizes only and changes nothing.
// Lock:    ctrl_run_mutex held by the caller. srvtrunks is read under
//          srv_run_mutex; the queues and lists that have a mutex of their own
//          are read under it for the moment of the count. Every number is a
//          snapshot that the core's threads may change meanwhile.
// Runs on: a web connection thread (the status page), tests.
#pragma once

#include "runtime/str.h"

// The dump built in out and returned: 31 count lines, then 34 table lines,
// each ended by CR LF.
str& format_object_counts(str& out);
