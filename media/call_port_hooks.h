// media/call_port_hooks.h -- what the call ports tell the core's end of the
// bus, which sits above media/: the bus fills the table at start-up; while an
// entry is null nothing is sent.
// Owns:    call_port_events.
// Lock:    none: filled once at start-up, before the threads run.
// Runs on: the caller's thread (srv_run_mutex held).
#pragma once

struct call_port_event_hooks {
    // DialogEND: the slot was freed.
    void (*dialog_end)(int slot);
};
extern call_port_event_hooks call_port_events;
