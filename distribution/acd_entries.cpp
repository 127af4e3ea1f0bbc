// distribution/acd_entries.cpp -- the entries of the call model's queue table:
// each builds the script object from the call object, runs one method and
// lets the object write its columns back.
#include "distribution/acd.h"

namespace {

void acd_route_entry(int call_object)
{
    acd script(call_object);
    script.on_route();
}

void acd_ringing_entry(int call_object, const dialog_response_event& response)
{
    acd script(call_object);
    script.on_ringing(response);
}

bool acd_connected_entry(int call_object, const dialog_response_event& response)
{
    acd script(call_object);
    return script.on_connected(response);
}

void acd_failed_entry(int call_object, int code, const dialog_response_event& response)
{
    acd script(call_object);
    script.on_failed(code, response);
}

void acd_hangup_entry(int call_object, bool primary)
{
    acd script(call_object);
    script.on_hangup(primary);
}

void acd_dtmf_entry(int call_object, const str& key)
{
    acd script(call_object);
    script.on_dtmf(key);
}

void acd_timeout_entry(int call_object, const str& first, const str& second)
{
    acd script(call_object);
    script.on_timeout(first, second);
}

bool acd_hold_entry(int call_object, bool primary)
{
    acd script(call_object);
    return script.on_hold(primary);
}

str acd_music_entry(int call_object)
{
    acd script(call_object);
    return script.music_on_hold();
}

void acd_eof_entry(int call_object)
{
    acd script(call_object);
    script.on_eof();
}

void acd_serve_entry(int call_object)
{
    acd script(call_object);
    script.serve_next_call();
}

}  // namespace

acd_script_hooks acd_script_entries()
{
    return acd_script_hooks{acd_route_entry,   acd_ringing_entry, acd_connected_entry, acd_failed_entry,
                             acd_hangup_entry,  acd_dtmf_entry,    acd_timeout_entry,   acd_hold_entry,
                             acd_music_entry,   acd_eof_entry, acd_serve_entry};
}
