// calls/tapi_hooks.cpp -- the TAPI table and its entries (see the header).
#include "calls/tapi_hooks.h"

#include "calls/script_entries.h"

tapi_hooks tapi_calls = {};

void tapi_leg_state_changed(int leg_id, const str& tag)
{
    run_present_entry(tapi_calls.notify_call_state, leg_id, tag);
}

void tapi_request_arrived(int registration_id, const str& body)
{
    run_present_entry(tapi_calls.process_request, registration_id, body);
}
