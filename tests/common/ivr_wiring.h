// tests/common/ivr_wiring.h -- the call model's tests run the answers with
// the attendant's helpers and the attendant script of ivr/ in the call
// model's tables, as the daemon's wiring unit does at start-up (ivr/ is above
// calls/, so its tests reach it here).
#pragma once

#include "ivr/ivr_services.h"
#include "ivr/ivrnode.h"

inline void wire_ivr_helpers()
{
    ivr_calls = ivr_call_entries();
    attendant_script = attendant_script_entries();
    service_flag_queries = service_flag_query_entries();
    service_flag_script = service_flag_script_entries();
    ivrnode_script = ivrnode_script_entries();
}
