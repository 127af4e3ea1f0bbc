// calls/conference_script_hooks.cpp -- the conference script's table and its
// entries (see the header).
#include "calls/conference_script_hooks.h"

#include "calls/script_entries.h"

// Passes each call event to its entry in one shared table by way of run_entry, which also gets the
// script's name and the event's name. The zero initialiser makes every entry null, so the table
// can be used before start-up has filled it.
conference_script_hooks conference_script = {};

static const char* const conference_name = "Conference";

void conference_route(int call) { run_entry(conference_script.on_route, conference_name, "on_route", call); }

void conference_dtmf(int call, const str& key)
{
    run_entry(conference_script.on_dtmf, conference_name, "on_dtmf", call, key);
}

void conference_hangup(int call) { run_entry(conference_script.on_hangup, conference_name, "on_hangup", call); }

void conference_eof(int call) { run_entry(conference_script.on_eof, conference_name, "on_eof", call); }

void conference_join_room(int call, int account_id)
{
    run_entry(conference_script.join_room, conference_name, "join_room", call, account_id);
}
