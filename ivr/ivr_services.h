// ivr/ivr_services.h -- hands the call model (calls/, below this folder) the
// attendant's helpers it calls: the ringing code of a leg and the spoken
// prompt lists.
// Owns:    nothing; fills calls/ivr_hooks.h.
// Lock:    none: start-up, before the threads.
// Runs on: main.
#pragma once

void start_ivr_services();
