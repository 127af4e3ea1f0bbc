// ivr/ivr_services.h -- hands the call model (calls/, below this folder) the
// attendant's helpers it calls: the ringing code of a leg, the spoken
// prompt lists, the mailbox prefix and the mailbox mark of a leg; and the
// attendant script's entries.
// Owns:    nothing; fills calls/ivr_hooks.h and calls/attendant_script_hooks.h.
// Lock:    none: start-up, before the threads.
// Runs on: main.
#pragma once

void start_ivr_services();
