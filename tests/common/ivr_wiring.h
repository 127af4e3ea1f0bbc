// tests/common/ivr_wiring.h -- the call model's tests run the answers with
// the attendant's helpers and the attendant script of ivr/ in the call
// model's tables, as the daemon does at start-up (ivr/ is above calls/, so
// its tests reach it here).
#pragma once

#include "ivr/ivr_services.h"

inline void wire_ivr_helpers()
{
    start_ivr_services();
}
