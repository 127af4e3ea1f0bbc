// db/call_tables.h -- the volatile call tables at start-up and the row counts
// that the keep-alive job samples.
// Owns:    nothing: cobjs, legs, domains and registrations are schema tables.
// Lock:    the application lock (ctrl_run_mutex), or start-up before the threads.
// Runs on: start-up, the restart after a restore, the HTTP worker.
#pragma once

#include <list>

// The row ids of legs, in id order.
std::list<int> list_leg_ids();
// Empties legs and cobjs.
void clear_call_tables();
int domain_count();
int cobj_count();
int leg_count();
int registration_count();
// Registrations whose "event" cell is empty.
int registration_count_without_event();
