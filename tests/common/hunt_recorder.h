// tests/common/hunt_recorder.h -- the call model's tests see which hunt-group
// entry an event reached: each entry of the call model's hunt table logs its
// name as "Recorded call: hunt::<method>" (what recorded_calls() reads)
// and gives the least answer (an answer taken unless the call is connected,
// a hold carried out, the domain's music); nothing else happens. Tests of the
// real script fill the table with hunt_script_entries() instead.
#pragma once

#include "calls/hunt_script_hooks.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "tests/common/call_recorder.h"

namespace hunt_recorder {

inline void route(int) { record_call("hunt::on_route"); }
inline void ringing(int, const dialog_response_event&) { record_call("hunt::on_ringing"); }
inline bool connected(int call_object, const dialog_response_event&)
{
    record_call("hunt::on_connected");
    return cobjs.get(call_object, column::state) != "connected";
}
inline void failed(int, int, const dialog_response_event&) { record_call("hunt::on_failed"); }
inline void hangup(int, bool) { record_call("hunt::on_hangup"); }
inline void dtmf(int, const str&) { record_call("hunt::on_dtmf"); }
inline void timeout(int, const str&, const str&) { record_call("hunt::on_timeout"); }
inline bool hold(int, bool)
{
    record_call("hunt::on_hold");
    return true;
}
inline str music(int call_object)
{
    record_call("hunt::music_on_hold");
    return get_domain_moh_source(cobjs.get(call_object, column::domain).to_int());
}
inline void eof(int) { record_call("hunt::on_eof"); }

}  // namespace hunt_recorder

inline void record_hunt_entries()
{
    namespace r = hunt_recorder;
    // A hunt group queues no calls: no serve_next_call.
    hunt_script = {r::route, r::ringing, r::connected, r::failed, r::hangup, r::dtmf, r::timeout, r::hold, r::music,
                   r::eof, nullptr};
}
