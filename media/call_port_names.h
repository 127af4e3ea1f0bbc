// media/call_port_names.h -- the number that names a call port's dialog on
// the bus, and its way back to the slot.
// Owns:    the generation of every slot (call_port_slots.cpp keeps it).
// Lock:    srv_run_mutex.
// Runs on: the SIP thread and the SIP worker (allocation, events, commands).
//
// A slot holds many dialogs one after the other, and the application may
// still name a dialog after its slot went to the next one (its commands and
// the core's events cross in the queues). So the name of a port is
//     slot + call_port_slots * generation
// where the generation counts the dialogs the slot has held since start-up
// (the first one 0, so a fresh process names its first 512 ports 0..511) and
// wraps at call_port_generation_wrap, which keeps every name below 2^29. A
// name whose generation is not the slot's latest names no port.
#pragma once

#include "media/call_port.h"

const int call_port_generation_wrap = 1 << 20;

// The name of the dialog the slot holds (or held last, when it is free);
// a number outside 0..511 is returned as it is.
int call_port_name(int slot);
// The slot whose latest dialog has this name; -1 for a name of an earlier
// dialog of the slot, a negative number or one beyond the last generation.
int call_port_slot_of_name(int name);
// The name a leg reference gives: a number as it is, a SIP Call-ID the name
// of its first port, else -1 (SendRefer's Call-ID).
int find_call_port_name(const str& text);
// True for a number that names an earlier dialog of its slot: a leg that
// ended, where a number no dialog had yet (or no number) names none. After
// the generation wrapped, the oldest names count as none.
bool call_port_name_has_ended(const str& text);
// The slot of the allocated port a leg reference names, else -1: for links
// to another port, which a free slot would hand on to its next dialog.
int find_live_call_port_slot(const str& text);
// Starts every slot's generation again at 0 (test fixtures, with the cursor).
void reset_call_port_names();
