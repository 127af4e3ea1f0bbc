// calls/service_flag_script_hooks.h -- the way from the call model to the
// service-flag script (calls to accounts of type "srvflags"): the script
// lives in ivr/, above calls/, which fills this table at start-up
//. Each entry builds the script object from the call
// object, runs the method and writes the script's columns back.
// While an entry is null the event is dropped and logged.
// Filled:  by wire_hook_tables (frame/hook_wiring.cpp) with
//          service_flag_script_entries (ivr/service_flag_script.h).
// Owns:    service_flag_script.
// Lock:    none of its own: written once at start-up, read under
//          ctrl_run_mutex.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "runtime/str.h"

struct service_flag_script_hooks {
    void (*on_route)(int call_object);
    void (*on_dtmf)(int call_object, const str& key);
    void (*on_eof)(int call_object);
};
extern service_flag_script_hooks service_flag_script;

void service_flag_route(int call_object);
void service_flag_dtmf(int call_object, const str& key);
void service_flag_eof(int call_object);
