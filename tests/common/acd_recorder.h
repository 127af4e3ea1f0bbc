// tests/common/acd_recorder.h -- the call model's tests see which ACD queue
// entry an event reached: each entry of the call model's queue table logs its
// name as "Recorded call: acd::<method>" (what recorded_calls() reads)
// and gives the least answer (an answer taken unless the call is connected,
// a hold carried out, the domain's music); nothing else happens. Tests of the
// real script fill the table with acd_script_entries() instead.
#pragma once

#include "calls/acd_script_hooks.h"
#include "db/column_names.h"
#include "db/moh_source.h"
#include "db/schema.h"
#include "tests/common/call_recorder.h"

namespace acd_recorder {

inline void route(int) { record_call("acd::on_route"); }
inline void ringing(int, const dialog_response_event&) { record_call("acd::on_ringing"); }
inline bool connected(int call_object, const dialog_response_event&)
{
    record_call("acd::on_connected");
    return cobjs.get(call_object, column::state) != "connected";
}
inline void failed(int, int, const dialog_response_event&) { record_call("acd::on_failed"); }
inline void hangup(int, bool) { record_call("acd::on_hangup"); }
inline void dtmf(int, const str&) { record_call("acd::on_dtmf"); }
inline void timeout(int, const str&, const str&) { record_call("acd::on_timeout"); }
inline bool hold(int, bool)
{
    record_call("acd::on_hold");
    return true;
}
inline str music(int call_object)
{
    record_call("acd::music_on_hold");
    return get_domain_moh_source(cobjs.get(call_object, column::domain).to_int());
}
inline void eof(int) { record_call("acd::on_eof"); }
inline void serve(int) { record_call("acd::serve_next_call"); }

}  // namespace acd_recorder

inline void record_acd_entries()
{
    namespace r = acd_recorder;
    acd_script = {r::route, r::ringing, r::connected, r::failed, r::hangup, r::dtmf, r::timeout, r::hold, r::music,
                   r::eof, r::serve};
}
