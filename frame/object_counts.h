// frame/object_counts.h -- the status dump: the sizes of the in-memory
// structures and of the main tables as plain text, for diagnosis on the web
// status page.
// Owns:    nothing; reads sizes only and changes nothing.
// Lock:    ctrl_run_mutex held by the caller. The server core's structures
//          (ports, connections, registrations, mixers, packets, trunks, CSeq
//          counters, publishers, music streams) are counted in one hold of
//          srv_run_mutex; the queues, lists and counters that have a mutex of
//          their own are read under it for the moment of the count. Every
//          number is a snapshot that the threads may change meanwhile.
// Runs on: a web connection thread (the status page), tests.
#pragma once

#include "runtime/str.h"

// The dump built in out and returned: 31 count lines, then 34 table lines,
// each ended by CR LF.
str& format_object_counts(str& out);
