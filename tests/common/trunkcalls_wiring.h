// tests/common/trunkcalls_wiring.h -- the call model's tests run the
// external-call script of trunkcalls/ through the call model's table, as the
// daemon does at start-up (trunkcalls/ is above calls/, so its tests reach
// it here).
#pragma once

#include "trunkcalls/extcall.h"

inline void wire_trunk_calls()
{
    start_trunk_calls();
}
