// frame/performance_report_wiring.h -- the entries that give the performance
// report of email/ the thread counts of the SIP and HTTP halves.
// Owns:    nothing: the function returns the table's entries; the wiring unit
//          (frame/hook_wiring.cpp) puts them into performance_report_calls
//          (email/performance_report_hooks.h).
// Lock:    none: called once at start-up, before the threads run.
// Runs on: main.
#pragma once

#include "email/performance_report_hooks.h"

performance_report_hooks performance_report_entries();
