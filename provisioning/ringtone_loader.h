// provisioning/ringtone_loader.h -- reading ringtones.xml: the ring tones and
// the names of the internal, external and intercom tones.
// Owns:    nothing; changes the definitions.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the main thread at start-up, web connection threads later.
#pragma once

#include "runtime/str.h"

// A text whose root is not "ringtones" changes nothing; otherwise tones are
// added or replaced by name (none is removed), and the last tone of each of
// the three types names it.
void load_ringtones(const str& text);
