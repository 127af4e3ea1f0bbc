// provisioning/device_binding.h -- which accounts a phone that asks for its
// provisioning file is served for: the accounts its MAC address is bound to
// in `macs`, else the extension that waits for any phone ("*" in its `mac`
// cell), bound for good, else the first free extension ("?") that has no
// current registration, for this one request.
// Owns:    nothing; reads `macs`, `extensions`, `users`, `registrations`;
//          writes the `mac` cell of a "*" extension (and so its `macs` rows).
// Lock:    ctrl_run_mutex, held by the callers.
// Runs on: main (TFTP), the web connection threads (HTTP).
#pragma once

#include <vector>

#include "runtime/str.h"

// The accounts for the MAC (twelve upper-case hex digits); empty for an empty
// MAC and for a device nothing takes.
std::vector<int> bind_pnp_device(const str& mac);
