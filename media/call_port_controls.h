// media/call_port_controls.h -- what the application may change on a running
// leg through the bus: its named dialog timers, the ports that listen to its
// media, and a fresh offer to its peer.
// Owns:    the dialog_timers and listeners fields of each call_port.
// Lock:    srv_run_mutex, held by every caller and by the timer callbacks.
// Runs on: the SIP worker (bus commands and sip_thread_queue).
#pragma once

#include "media/call_port.h"

// Arms (or re-arms) the port's timer of that name to fire after ms
// milliseconds on sip_thread_queue (at once when ms is not above 0); when it
// fires, call_port_events.dialog_timeout_report gets the slot, the name and
// arg. Timers of other names are left alone.
void call_port_set_dialog_timeout(call_port& port, const str& name, const str& arg, int ms);
// Cancels the timer of that name, when there is one.
void call_port_clear_dialog_timeout(call_port& port, const str& name);
// Cancels every named timer of the port.
void call_port_clear_dialog_timeouts(call_port& port);
// The callback of a named timer: the slot in decimal, the name, the argument.
void call_port_dialog_timer_fired(const str& slot_text, const str& name, const str& arg);

// The port at slot receives a copy of this port's media (add) or no longer
// does (remove); slots outside 0..511 are ignored. Either change updates the
// port's media mode (pass-through or not).
void call_port_add_listener(call_port& port, int slot);
void call_port_remove_listener(call_port& port, int slot);

// SendReinvite: the port must be bridged to exactly one other port; the
// new offer goes from the side whose partner has answered its own peer (a
// trunk leg's partner offers instead of the trunk leg; two trunk legs only
// when trunk_reinvite allows). Nothing is sent while the chosen side has an
// offer outstanding that UPDATE cannot replace, or an unfinished INVITE.
void call_port_send_reinvite(call_port& port);
