// registrar/feature_events.h -- an extension's do-not-disturb and call
// forwarding told to the phones that subscribed to "as-feature-event", as
// the CSTA feature event documents those phones read.
// Owns:    nothing; reads the extension columns `dnd`, `cfa`, `cfb`, `cfn`
//          and `cfn_timeout`.
// Lock:    ctrl_run_mutex, held by every caller.
// Runs on: the application threads (bus events, web requests).
#pragma once

#include "runtime/str.h"

// Sends the selected events of the extension (nothing for another account)
// to the registration, or (0) to every subscriber: one event alone as its
// document, several as the parts of one multipart/mixed body.
void send_feature_event(int account_id, bool dnd, bool cfa, bool cfb, bool cfn, int registration_row);
// The documents, each line ended by CR LF. The device and the target are
// escaped for XML: a target typed on a phone may hold any character.
str do_not_disturb_event(const str& device, bool on);
str forwarding_event(const str& device, const char* type, const str& target, int ring_count);
