// provisioning/pnp_loader.h -- reading pnp.xml: its file entries, the
// User-Agent patterns and MAC prefixes of the phones, and the `pnp_parms`
// rows of the entries' parameters.
// Owns:    nothing; changes the definitions and `pnp_parms`.
// Lock:    ctrl_run_mutex, held by the caller (start-up before the threads,
//          or a form action).
// Runs on: the main thread at start-up, web connection threads later.
#pragma once

#include "runtime/str.h"

// A text whose root is not "plug-and-play" (or that does not parse) changes
// nothing. Otherwise the User-Agent patterns and MAC prefixes are read anew,
// entries are added or replaced by name (none is removed), and each
// `pnp_parms` row is active exactly when the text declares its parameter.
void load_pnp_entries(const str& text);
