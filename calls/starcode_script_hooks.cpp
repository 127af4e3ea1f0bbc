// calls/starcode_script_hooks.cpp -- the star-code script's table and its
// entries (see the header).
#include "calls/starcode_script_hooks.h"

#include "calls/script_entries.h"

// Hands call events to the star-code script: each entry passes its slot of this table, with the
// script's and the event's name, to run_entry, and only the hold query returns an answer. The
// slots start null until start-up wiring.
starcode_script_hooks starcode_script = {};

static const char* const starcode_name = "Star code";

void starcode_route(int call, const str& dialled, bool pin_verified)
{
    run_entry(starcode_script.on_route, starcode_name, "on_route", call, dialled, pin_verified);
}

void starcode_dtmf(int call, const str& key)
{
    run_entry(starcode_script.on_dtmf, starcode_name, "on_dtmf", call, key);
}

bool starcode_hold(int call, bool primary)
{
    return run_entry(starcode_script.on_hold, starcode_name, "on_hold", call, primary);
}

void starcode_eof(int call) { run_entry(starcode_script.on_eof, starcode_name, "on_eof", call); }
