// tests/common/trunkcalls_wiring.h -- the call model's tests run the
// external-call script and the call records of trunkcalls/ through the call
// model's tables, as the daemon's wiring unit does at start-up (trunkcalls/
// is above calls/, so its tests reach it here).
#pragma once

#include "trunkcalls/extcall.h"
#include "trunkcalls/trunkcalls.h"

inline void wire_trunk_calls()
{
    extcall_script = extcall_script_entries();
}

inline void wire_call_records()
{
    call_record_calls = call_record_entries();
}
