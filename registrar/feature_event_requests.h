// registrar/feature_event_requests.h -- the requests a phone carries in the
// body of its "as-feature-event" SUBSCRIBE: call forwarding, do-not-disturb
// and its agent state.
// Owns:    nothing; writes the extension columns `cfa`, `cfb`, `cfn`,
//          `cfn_timeout` and `dnd` through set_extension_field.
// Lock:    ctrl_run_mutex, held by the caller.
// Runs on: the HTTP worker.
#pragma once

#include "runtime/str.h"

// Reads the top-level SetForwarding, SetDoNotDisturb and SetAgentState
// elements of the body (names without regard to case or namespace prefix).
// A forwarding request is acted on alone; else do-not-disturb; else the agent
// state. A body that is no XML, or holds none of the three, changes nothing.
void apply_feature_event_request(int account_id, const str& body);
