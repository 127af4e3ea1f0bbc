// distribution/hunt_entries.cpp -- the entries of the call model's hunt table:
// each builds the script object from the call object, runs one method and
// lets the object write its columns back.
#include "distribution/hunt.h"

namespace {

void hunt_route_entry(int call_object)
{
    hunt script(call_object);
    script.on_route();
}

void hunt_ringing_entry(int call_object, const dialog_response_event& response)
{
    hunt script(call_object);
    script.on_ringing(response);
}

bool hunt_connected_entry(int call_object, const dialog_response_event& response)
{
    hunt script(call_object);
    return script.on_connected(response);
}

void hunt_failed_entry(int call_object, int code, const dialog_response_event& response)
{
    hunt script(call_object);
    script.on_failed(code, response);
}

void hunt_hangup_entry(int call_object, bool primary)
{
    hunt script(call_object);
    script.on_hangup(primary);
}

void hunt_dtmf_entry(int call_object, const str& key)
{
    hunt script(call_object);
    script.on_dtmf(key);
}

void hunt_timeout_entry(int call_object, const str& first, const str& second)
{
    hunt script(call_object);
    script.on_timeout(first, second);
}

bool hunt_hold_entry(int call_object, bool primary)
{
    hunt script(call_object);
    return script.on_hold(primary);
}

str hunt_music_entry(int call_object)
{
    hunt script(call_object);
    return script.music_on_hold();
}

void hunt_eof_entry(int call_object)
{
    hunt script(call_object);
    script.on_eof();
}

}  // namespace

hunt_script_hooks hunt_script_entries()
{
    return hunt_script_hooks{hunt_route_entry,   hunt_ringing_entry, hunt_connected_entry, hunt_failed_entry,
                             hunt_hangup_entry,  hunt_dtmf_entry,    hunt_timeout_entry,   hunt_hold_entry,
                             hunt_music_entry,   hunt_eof_entry};
}
