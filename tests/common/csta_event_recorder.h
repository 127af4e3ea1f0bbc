// tests/common/csta_event_recorder.h -- the tests of the folders below apis/
// see what reaches the CSTA monitors: each entry of csta_event_calls logs its
// name as "Recorded call: <name>" (what recorded_calls() reads) and keeps
// its arguments.
#pragma once

#include <string>
#include <vector>

#include "accounts/csta_event_hooks.h"
#include "tests/common/call_recorder.h"
#include "tests/common/text.h"

namespace csta_event_recorder {

// "<leg> <state> <reason>" or "<account> <column> <value>", in order.
inline std::vector<str> calls;

inline void leg_state(int leg_id, const str&, const str& state, const str& reason)
{
    record_call("csta_notify_leg_state");
    calls.push_back(str::format("%d %s %s", leg_id, state, reason));
}
inline void feature(int account_id, const str& column, const str& value)
{
    record_call("csta_notify_feature");
    calls.push_back(str::format("%d %s %s", account_id, column, value));
}

}  // namespace csta_event_recorder

inline void record_csta_event_entries()
{
    csta_event_recorder::calls.clear();
    csta_event_calls.notify_leg_state = csta_event_recorder::leg_state;
    csta_event_calls.notify_feature = csta_event_recorder::feature;
}
