// media/call_port_hooks.h -- what the call ports tell the core's end of the
// bus, which sits above media/: the bus fills the table at start-up; while an
// entry is null nothing is sent.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          call_port_event_entries (corebus/corebus_hook_entries.h).
// Owns:    call_port_events.
// Lock:    none: filled once at start-up, before the threads run.
// Runs on: the caller's thread (srv_run_mutex held).
#pragma once

#include "runtime/str.h"

// The values of GetDialogState; the last five are left out of the event when
// empty (when false for privacy).
struct dialog_state_query {
    int slot = 0;
    str sip_id;      // the SIP Call-ID of the port's dialog
    str from;        // display name and URI, no tag, no parameters
    str to;
    str uri;         // the request URI
    str transport;
    int codec = 0;   // the port's codec number
    str trunk;
    str replaces;    // the Replaces header
    str identity;    // the P-Preferred-Identity header
    str id;          // key of the registration the request came from
    bool privacy = false;   // the request asked for identity privacy
};

struct call_port_event_hooks {
    // DialogEND: the slot was freed.
    void (*dialog_end)(int slot);
    // DialogResponse: a response to the port's INVITE (or the 415 of a secure
    // leg answered without key). state is the direction of the peer's last
    // description, redirect the only Contact of the response, else empty.
    void (*dialog_response)(int slot, unsigned cseq, int code, const str& method, const str& state,
                            const str& redirect, const str& reason, bool has_sdp);
    // GetDialogPolicy and GetDialogState: a new inbound dialog waits for the
    // application's policy, then for its state.
    void (*get_dialog_policy)(int slot, const str& from, const str& to, const str& transport, const str& trunk);
    void (*get_dialog_state)(const dialog_state_query& q);
    // DialogHangup: the leg ended (reason word, voice-quality report).
    void (*dialog_hangup)(int slot, const str& reason, const str& report);
    // DialogHold: the direction of the peer's new description.
    void (*dialog_hold)(int slot, const str& state);
    // DialogRefer: a REFER in the dialog.
    void (*dialog_refer)(int slot, const str& refer_to, const str& referred_by, const str& user_agent);
    // CMC and DialogRec: the X-ClientCode and Record headers of an INFO.
    void (*cmc)(int slot, const str& code);
    void (*dialog_rec)(int slot, const str& state);
    // DialogDTMF: a key the port received (mapped to its character), or "F"
    // when the port answered with fax.
    void (*dialog_dtmf)(int slot, char key);
    // DialogEOF: the port's play list ended (or its file failed); file is
    // the play text.
    void (*dialog_eof)(int slot, const str& file);
    // DialogTimoutReport: a named dialog timer fired.
    void (*dialog_timeout_report)(int slot, const str& arg1, const str& arg2);
    // AdminEmail: a warning for the operator, the application decides by type.
    void (*admin_email)(const str& type, const str& subject, const str& body, const str& attachment);
};
extern call_port_event_hooks call_port_events;
