// provisioning/melody_select.h -- the select of the ring tones on the
// settings pages (page variable list_melodies).
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

// The tones other than the intercom tone, in name order; the current value is
// the global setting the name is the key of, else the cell it names
// ("table:column[:variable]"). A non-empty label gives an empty first option.
void emit_melody_select(str& out, const std::map<str, str>& variables, const str& name, const str& label,
                        const str& language);
