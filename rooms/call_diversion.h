// rooms/call_diversion.h -- the Diversion value of a call sent to a mailbox:
// why and from whom the call was diverted, kept on the call object for an
// outgoing trunk call placed later for it (an external voicemail).
// Owns:    the call object's `diversion` cell.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the application threads.
#pragma once

#include "runtime/str.h"

// The value for the mailbox owner's account and the reason word: with the
// setting diversion_style "sip" (exactly) the account's name-addr, else
// "<tel:" the account's name ">"; then ";reason=" the reason and
// ";screen=no;privacy=off".
str call_diversion_value(int account_id, const str& reason);
// Stores call_diversion_value in the call object's `diversion` (written at
// once).
void set_call_diversion(int call_object, int account_id, const str& reason);
