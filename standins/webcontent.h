// standins/webcontent.h -- stand-in for the web page content (webcontent/)
// until it lands: the web console's XML updates.
// Owns:    nothing.
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: the web connection threads.
#pragma once

#include <map>

#include "runtime/str.h"

// The web console's XML update for an extension whose column changed; empty
// when there is nothing to send (stand-in: always empty).
str build_console_extension_update(int account_id, const str& column, const str& value);

// The web console's XML update ("<Call>") for the account's view of the leg
// of the call (stand-in: logs, and is empty).
str build_console_call_update(int account_id, int call_object, int leg_id, bool inbound);

// The web console's update of a park orbit: always empty, its post only
// wakes the consoles.
str build_console_orbit_update(int orbit_account, int call_object, int leg_id, int flag);
