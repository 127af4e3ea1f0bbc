// corebus/corebus_hook_entries.h -- the entries the bus gives the hook tables
// of the folders below it: the call ports' and the audio files' events, the
// access list's BlackListAdr event, and the trunks for the SIP stack (their
// binding data, failure counters, Digest answers and STUN discovery).
// Owns:    nothing: each function returns a table's entries; the frame's
//          wiring unit (frame/hook_wiring.cpp) puts them into the tables.
// Lock:    none: called at start-up, before the threads run.
// Runs on: main.
#pragma once

#include "codecs/audio_io_hooks.h"
#include "media/call_port_hooks.h"
#include "net/black_list_hooks.h"
#include "net/stun_trunk_hooks.h"
#include "sip/digest_answer_hooks.h"
#include "sip/trunk_hooks.h"

// The bus events of a call port (media/call_port_hooks.h).
call_port_event_hooks call_port_event_entries();
// FileWritten for a finished recording (codecs/audio_io_hooks.h).
audio_io_event_hooks audio_io_event_entries();
// BlackListAdr (net/black_list_hooks.h).
black_list_adr_fn black_list_entry();
// The trunks' trusted addresses, bindings and failure counters
// (sip/trunk_hooks.h).
trunk_trust_hooks trunk_trust_entries();
trunk_leg_hooks trunk_leg_entries();
// Where a Digest challenge's answer state goes: the call port's own or a
// trunk registration's (sip/digest_answer_hooks.h).
digest_answer_hooks digest_answer_entries();
// Binding responses go to the trunks whose STUN request is pending
// (net/stun_trunk_hooks.h).
stun_trunk_hooks stun_trunk_entries();
