// tests/common/corebus_wiring.h -- the tests of the bus and of the folders
// that reach it put the bus's entries into the tables below it, as the
// daemon's wiring unit (frame/hook_wiring.cpp) does at start-up.
#pragma once

#include "corebus/corebus_hook_entries.h"

inline void wire_corebus_hooks()
{
    call_port_events = call_port_event_entries();
    audio_io_events = audio_io_event_entries();
    black_list_adr_hook = black_list_entry();
    trunk_trust_calls = trunk_trust_entries();
    trunk_leg_calls = trunk_leg_entries();
    digest_answer_calls = digest_answer_entries();
    stun_trunks = stun_trunk_entries();
}
