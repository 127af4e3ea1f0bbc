// corebus/dialog_events.h -- the events that tell the application what
// happens on the core's call legs. Each builder writes the body element with
// its fields in their fixed order and posts it with send_sns_event.
// Owns:    nothing; the builders keep no state.
// Lock:    none of their own (posting takes ctrl_queue_mutex).
// Runs on: any thread; the callers are the call ports and the SIP code
//          (srv_run_mutex held) and the StartDialog handler.
//
// slot is the call port's number, 0 to 511; the field Call-ID of every event
// here (and New of UpdateCID) carries the port's name, call_port_name (slot)
// (media/call_port_names.h), which tells the slot's dialogs apart. Every
// text is escaped; a field "left out when empty" says so below.
#pragma once

#include "media/call_port_hooks.h"
#include "runtime/str.h"

// GetDialogPolicy: the first request of a new incoming dialog waits for the
// application's policy. transport is format_transport_address's text; trunk
// is empty without a trunk.
void event_get_dialog_policy(int slot, const str& from, const str& to, const str& transport, const str& trunk);

// GetDialogState: where the call goes (the query is defined with the
// port hooks, media/call_port_hooks.h).
void event_get_dialog_state(const dialog_state_query& q);

// UpdateCID: the CallID of a StartDialog and the slot it received.
void event_update_cid(const str& old_call_id, int slot);

// DialogResponse: a response to the port's INVITE or re-INVITE. state is the
// audio direction of the remote description; redirect the single Contact of
// the response, else empty.
void event_dialog_response(int slot, unsigned cseq, int code, const str& method, const str& state,
                           const str& redirect, const str& explanation, bool has_sdp);

// DialogHangup: a hang-up reason word and the voice-quality report (may be empty).
void event_dialog_hangup(int slot, const str& reason, const str& report);
// DialogEND: the slot was freed.
void event_dialog_end(int slot);
// DialogDTMF: one key, already mapped to its character by the caller.
void event_dialog_dtmf(int slot, char key);
// DialogEOF: the port's current play file (empty once cleared).
void event_dialog_eof(int slot, const str& file);
// DialogTimoutReport: the two arguments of the named dialog timer that fired.
void event_dialog_timeout_report(int slot, const str& arg1, const str& arg2);
// DialogHold: the audio direction of the new remote description.
void event_dialog_hold(int slot, const str& state);
// DialogRec: the Record header of an INFO.
void event_dialog_rec(int slot, const str& state);
// CMC: the X-ClientCode header of an INFO.
void event_cmc(int slot, const str& cmc);
// DialogRefer: Refer-To, Referred-By and User-Agent of a REFER in the dialog.
void event_dialog_refer(int slot, const str& refer_to, const str& referred_by, const str& user_agent);
