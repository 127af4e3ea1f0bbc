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

#include <vector>

#include "runtime/str.h"

// The extension a feature request names: the device's account when it is an
// enabled extension (of domain, when that is not 0); 0 otherwise.
int csta_feature_account(const str& device, int domain);

// One entry of an extension's forwarding list: its CSTA forwarding type, the
// destination and the ring count (0: none given).
struct csta_forward_item {
    const char* type;
    str destination;
    int rings;
};
// The extension's active forwardings as CSTA lists them: redirection or
// forwarding of all calls alone, else busy then no answer; empty when none.
std::vector<csta_forward_item> csta_forwarding_list(int account);
// Stores the forwarding of a CSTA type ("forwardImmediate", "forwardBusy",
// "forwardNoAns", letter case counting): the destination when activate,
// else nothing; an activated no-answer forwarding also keeps its ring count
// as seconds. False, with nothing stored, for another type.
bool csta_store_forwarding(int account, const str& type, bool activate, const str& destination,
                           const str& ring_count);
// Whether do-not-disturb is on: only the exact text "true" counts.
bool csta_dnd_on(int account);
// Stores the do-not-disturb text as sent.
void csta_store_dnd(int account, const str& value);

// The CSTA connection's requests:

// Each returns the reply frame for the request of the header, with the raw
// content of its element.
str csta_get_forwarding(const str& header, const str& content, int domain);
str csta_set_forwarding(const str& header, const str& content, int domain);
str csta_get_dnd(const str& header, const str& content, int domain);
str csta_set_dnd(const str& header, const str& content, int domain);
str csta_get_mwi(const str& header, const str& content, int domain);
str csta_set_mwi(const str& header, const str& content, int domain);
