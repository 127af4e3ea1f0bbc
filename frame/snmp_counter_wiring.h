// frame/snmp_counter_wiring.h -- the entries that give the SNMP agent of
// apis/ the load sample and the email counters of email/, above it.
// Owns:    nothing: the function returns the table's entries; the wiring unit
//          (frame/hook_wiring.cpp) puts them into snmp_counters
//          (apis/snmp_counter_hooks.h).
// Lock:    none: called once at start-up, before the threads run.
// Runs on: main.
#pragma once

#include "apis/snmp_counter_hooks.h"

snmp_counter_hooks snmp_counter_entries();
