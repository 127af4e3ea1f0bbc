// ivr/ivr_services.h -- hands the call model (calls/, below this folder) the
// attendant's helpers it calls: the ringing code of a leg, the spoken
// prompt lists, the mailbox prefix and the mailbox mark of a leg; the
// attendant and service-flag scripts' entries; and (to registrar/) the state
// of service flags.
// Owns:    nothing; fills calls/ivr_hooks.h, calls/attendant_script_hooks.h,
//          calls/service_flag_script_hooks.h and registrar/service_flag_hooks.h.
// Lock:    none: start-up, before the threads.
// Runs on: main.
#pragma once

void start_ivr_services();
