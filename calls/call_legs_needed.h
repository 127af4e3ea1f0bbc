// calls/call_legs_needed.h -- WHAT THE CALL TABLES PROVIDE (calls/call_tables*,
// built beside these builders): the one call the builders make into them,
// declared here until they are joined; then this header and its body go and
// the includes name the call tables' header.
// Owns:    nothing.
// Lock:    ctrl_run_mutex (reads cobjs and domains).
// Runs on: the application's threads.
#pragma once

#include "runtime/str.h"

// The audio language of a call object: its `lang`, else its domain's
// `lang_audio`, else the setting language_audio, else "en". Call 0 skips the
// first two.
str call_language(int call);
