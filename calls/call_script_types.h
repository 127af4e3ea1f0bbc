// calls/call_script_types.h -- the twelve words of a call object's `type`
// column, each naming the call script that runs the call: c_type_attendant,
// c_type_acd, c_type_conference, c_type_caller, c_type_hoot, c_type_hunt,
// c_type_ivrnode, c_type_mailbox, c_type_orbit, c_type_srvflag,
// c_type_starcode and c_type_extcall.
// Owns:    nothing: the words are protocol words of the runtime
//          (runtime/protocol_words.def), shared with every other comparer.
// Lock:    none (constants).
// Runs on: any thread.
//
// A type is compared as an exact, case-sensitive string; a call whose type is
// empty or any other word has no script.
#pragma once

#include "runtime/protocol_words.h"
