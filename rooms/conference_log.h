// rooms/conference_log.h -- the log lines of the conference script
// (category 3, the call scripts' category).
// Owns:    nothing.
// Lock:    none of its own (the log's).
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// One line at the level, when that level is logged.
void conference_log(int level, const str& text);
