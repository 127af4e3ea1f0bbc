// tests/common/attendant_recorder.h -- the call model's tests see which
// attendant entry an event reached: each entry of the call model's attendant
// table logs its name as "Recorded call: attendant::<method>" (what
// recorded_calls() and the replay logs read) and gives the least answer
// (the answer taken, a hold carried out); nothing else happens. Tests of the
// real script fill the table with wire_ivr_helpers() instead.
#pragma once

#include "calls/attendant_script_hooks.h"
#include "tests/common/call_recorder.h"

namespace attendant_recorder {

inline void route(int, int, bool) { record_call("attendant::on_route"); }
inline void route_intercom(int, const str&) { record_call("attendant::on_route_intercom"); }
inline void route_cell(int, const str&) { record_call("attendant::on_route_cell"); }
inline void ringing(int, const dialog_response_event&) { record_call("attendant::on_ringing"); }
inline bool connected(int, const dialog_response_event&)
{
    record_call("attendant::on_connected");
    return true;
}
inline void failed(int, int, const dialog_response_event&, const str&) { record_call("attendant::on_failed"); }
inline void hangup(int, bool) { record_call("attendant::on_hangup"); }
inline void dtmf(int, const str&) { record_call("attendant::on_dtmf"); }
inline void leg_dtmf(int, const str&, const str&) { record_call("attendant::on_leg_dtmf"); }
inline void timeout(int, const str&, const str&) { record_call("attendant::on_timeout"); }
inline bool hold(int, bool)
{
    record_call("attendant::on_hold");
    return true;
}
inline void eof(int) { record_call("attendant::on_eof"); }
inline void leg_eof(int, const str&) { record_call("attendant::on_leg_eof"); }
inline void convert(int, int) { record_call("convert_to_attendant"); }

}  // namespace attendant_recorder

inline void record_attendant_entries()
{
    namespace r = attendant_recorder;
    attendant_script = {r::route, r::route_intercom, r::route_cell, r::ringing, r::connected,
                        r::failed, r::hangup,        r::dtmf,       r::leg_dtmf, r::timeout,
                        r::hold,  r::eof,            r::leg_eof,    r::convert};
}
