// apis/csta_feature_requests.h -- the CSTA requests on an extension's
// features: forwarding (all, busy, no answer, with the no-answer ring count
// kept as 6 seconds a ring), do-not-disturb and the message-waiting
// indicator. Every write goes through set_extension_field, so a change has
// the side effects (phones, buttons, monitors' events, consoles) that any
// other writer's has. A device that is no enabled extension, or one outside
// domain when that is not 0, answers "invalidDeviceID".
// Owns:    nothing; reads and writes `cfa`, `cfb`, `cfn`, `cfn_timeout`,
//          `dnd` and `vm_indicator`, reads `cfr` of the extension.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the web connection threads.
#pragma once

#include "runtime/str.h"

// Each returns the reply frame for the request of the header, with the raw
// content of its element.
str csta_get_forwarding(const str& header, const str& content, int domain);
str csta_set_forwarding(const str& header, const str& content, int domain);
str csta_get_dnd(const str& header, const str& content, int domain);
str csta_set_dnd(const str& header, const str& content, int domain);
str csta_get_mwi(const str& header, const str& content, int domain);
str csta_set_mwi(const str& header, const str& content, int domain);
