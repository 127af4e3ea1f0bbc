// media/call_port_hooks.h -- what the call ports tell the core's end of the
// bus, which sits above media/: the bus fills the table at start-up; while an
// entry is null nothing is sent.
// Owns:    call_port_events.
// Lock:    none: filled once at start-up, before the threads run.
// Runs on: the caller's thread (srv_run_mutex held).
#pragma once

#include "runtime/str.h"

struct call_port_event_hooks {
    // DialogEND: the slot was freed.
    void (*dialog_end)(int slot);
    // DialogResponse: a response to the port's INVITE (or the 415 of a secure
    // leg answered without key). state is the direction of the peer's last
    // description, redirect the only Contact of the response, else empty.
    void (*dialog_response)(int slot, unsigned cseq, int code, const str& method, const str& state,
                            const str& redirect, const str& reason, bool has_sdp);
    // DialogTimoutReport: the port's named timer fired; name and arg are
    // what the application set it with.
    void (*dialog_timeout_report)(int slot, const str& name, const str& arg);
};
extern call_port_event_hooks call_port_events;
