// calls/call_events.h -- the handlers of the core's thirteen call events:
// each decodes its event into a record (calls/event_records.h) or a few
// texts and runs one step of the call model with it.
// Owns:    nothing: records and texts live on the handler's stack.
// Lock:    ctrl_run_mutex, held by dispatch_sns_event's caller.
// Runs on: the HTTP worker.
//
// Ten handlers hand their record to one dispatcher of the call model.
// DialogEND, CMC and UpdateCID act on the `legs` table themselves; an event
// whose port names no leg (an empty Call-ID included) changes nothing.
#pragma once

#include "runtime/str.h"

// Each takes the event element's raw content, entities still escaped.
void soap_get_dialog_policy(const str& content);
void soap_get_dialog_state(const str& content);
void soap_dialog_response(const str& content);
void soap_dialog_hangup(const str& content);
void soap_dialog_eof(const str& content);
void soap_dialog_dtmf(const str& content);
// The core has released the port: the call of its leg is hung up with 486.
void soap_dialog_end(const str& content);
void soap_dialog_timout_report(const str& content);
void soap_dialog_hold(const str& content);
// Logged (category 9, level 6) whether or not the leg exists.
void soap_dialog_rec(const str& content);
// A cost-center code entered on a port goes to the port's call.
void soap_cmc(const str& content);
void soap_dialog_refer(const str& content);
// The core took port New for the StartDialog whose CallID was Old: the leg
// of `cid` Old gets `id` New.
void soap_update_cid(const str& content);
