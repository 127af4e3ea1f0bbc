// tests/common/hoot_recorder.h -- the call model's tests see which paging
// entry an event reached: each entry of the call model's paging table logs
// its name as "Stand-in called: hoot::<method>" (what standins_called()
// reads) and gives the least answer (no hold); nothing else happens. Tests of
// the real script fill the table with hoot_script_entries() instead.
#pragma once

#include "calls/hoot_script_hooks.h"
#include "standins/standin_log.h"

namespace hoot_recorder {

inline void route(int) { standin_called("hoot::on_route"); }
inline void ringing(int, const dialog_response_event&) { standin_called("hoot::on_ringing"); }
inline void connected(int, const dialog_response_event&) { standin_called("hoot::on_connected"); }
inline void failed(int, int, const dialog_response_event&) { standin_called("hoot::on_failed"); }
inline void hangup(int, bool) { standin_called("hoot::on_hangup"); }
inline void timeout(int, const str&, const str&) { standin_called("hoot::on_timeout"); }
inline bool hold(int, bool)
{
    standin_called("hoot::on_hold");
    return false;
}
inline void eof(int) { standin_called("hoot::on_eof"); }
inline void leg_eof(int, int) { standin_called("hoot::on_leg_eof"); }
inline void recorded(int) { standin_called("page_recorded_message"); }

}  // namespace hoot_recorder

inline void record_hoot_entries()
{
    namespace r = hoot_recorder;
    hoot_script = {r::route, r::ringing, r::connected, r::failed, r::hangup, r::timeout, r::hold, r::eof, r::leg_eof,
                   r::recorded};
}
