// ivr/ivr_services.h -- hands the call model (calls/, below this folder) the
// attendant's helpers it calls: the ringing code of a leg, the spoken
// prompt lists, the mailbox prefix and the mailbox mark of a leg; the
// attendant and service-flag scripts' entries; and (to registrar/) the state
// of service flags.
// Owns:    nothing; gives the entries of calls/ivr_hooks.h,
//          calls/attendant_script_hooks.h (ivr/attendant.h),
//          calls/service_flag_script_hooks.h (ivr/service_flag_script.h) and
//          registrar/service_flag_hooks.h, which the frame's wiring unit
//          (frame/hook_wiring.cpp) puts in.
// Lock:    none: start-up, before the threads.
// Runs on: main.
#pragma once

#include "calls/ivr_hooks.h"
#include "ivr/attendant.h"
#include "ivr/service_flag_script.h"
#include "registrar/service_flag_hooks.h"

// The attendant's helpers the call model calls.
ivr_hooks ivr_call_entries();
// The state of a service flag ("true" when on).
service_flag_hooks service_flag_query_entries();
