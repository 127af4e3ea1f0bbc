// standins/starcodes.h -- stand-in for the caller scripts of star codes
// (starcodes/) until it lands: wakeup calls and other scheduled calls.
// Owns:    nothing.
// Lock:    as the callers hold it (ctrl_run_mutex).
// Runs on: main and the HTTP worker.
#pragma once

void run_scheduled_calls();
void schedule_wakeup_calls();
