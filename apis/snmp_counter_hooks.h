// apis/snmp_counter_hooks.h -- the way from the SNMP agent to the counters it
// reports that live above it: the load sampler's latest sample and the email
// thread's delivery counters (both in email/).
// While an entry is null its object is unknown and left out of the answer.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          snmp_counter_entries (frame/snmp_counter_wiring.h).
// Owns:    snmp_counters.
// Lock:    none of its own: written once at start-up; the entries read
//          atomics.
// Runs on: main (the agent).
#pragma once

struct snmp_counter_hooks {
    int (*current_load)();
    int (*emails_sent)();
    int (*emails_failed)();
    // 1 when the last finished delivery attempt failed, else 0.
    int (*last_email_failed)();
};
extern snmp_counter_hooks snmp_counters;
