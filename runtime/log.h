// runtime/log.h -- the two calls every subsystem logs through.
// Owns:    (in runtime/log.cpp) the log state: switches, level, the in-memory list,
//          the writer queue and the open file.
// Lock:    log_mutex inside log_message; log_enabled reads plain values.
// Runs on: any thread.
//
// Callers ask log_enabled first and build their text only when it says yes.
#pragma once

#include "runtime/str.h"

bool log_enabled(int category, int level);
void log_message(int category, int level, const str& text, const str& attachment);
