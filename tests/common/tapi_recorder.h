// tests/common/tapi_recorder.h -- the tests of the call model see what
// reaches the TAPI interface: each entry of the TAPI table logs its name as
// "Recorded call: <name>" (what recorded_calls() reads) and keeps its
// arguments.
#pragma once

#include <string>
#include <vector>

#include "calls/tapi_hooks.h"
#include "tests/common/call_recorder.h"
#include "tests/common/text.h"

namespace tapi_recorder {

// "<leg> <tag>" of each line event, "<row> <body>" of each request.
inline std::vector<std::string> line_events;
inline std::vector<std::string> requests;

inline void notify_call_state(int leg_id, const str& tag)
{
    record_call("tapi_notify_call_state");
    line_events.push_back(std::to_string(leg_id) + " " + text_of(tag));
}

inline void process_request(int registration_id, const str& body)
{
    record_call("process_tapi_request");
    requests.push_back(std::to_string(registration_id) + " " + text_of(body));
}

}  // namespace tapi_recorder

inline void record_tapi_entries()
{
    tapi_calls = {tapi_recorder::notify_call_state, tapi_recorder::process_request};
    tapi_recorder::line_events.clear();
    tapi_recorder::requests.clear();
}
