// tests/common/hoot_recorder.h -- the call model's tests see which paging
// entry an event reached: each entry of the call model's paging table logs
// its name as "Recorded call: hoot::<method>" (what recorded_calls()
// reads) and gives the least answer (no hold); nothing else happens. Tests of
// the real script fill the table with hoot_script_entries() instead.
#pragma once

#include "calls/hoot_script_hooks.h"
#include "tests/common/call_recorder.h"

namespace hoot_recorder {

inline void route(int) { record_call("hoot::on_route"); }
inline void ringing(int, const dialog_response_event&) { record_call("hoot::on_ringing"); }
inline void connected(int, const dialog_response_event&) { record_call("hoot::on_connected"); }
inline void failed(int, int, const dialog_response_event&) { record_call("hoot::on_failed"); }
inline void hangup(int, bool) { record_call("hoot::on_hangup"); }
inline void timeout(int, const str&, const str&) { record_call("hoot::on_timeout"); }
inline bool hold(int, bool)
{
    record_call("hoot::on_hold");
    return false;
}
inline void eof(int) { record_call("hoot::on_eof"); }
inline void leg_eof(int, int) { record_call("hoot::on_leg_eof"); }
inline void recorded(int) { record_call("page_recorded_message"); }

}  // namespace hoot_recorder

inline void record_hoot_entries()
{
    namespace r = hoot_recorder;
    hoot_script = {r::route, r::ringing, r::connected, r::failed, r::hangup, r::timeout, r::hold, r::eof, r::leg_eof,
                   r::recorded};
}
