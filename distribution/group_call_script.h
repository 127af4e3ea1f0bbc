// distribution/group_call_script.h -- what the scripts of calls to a group
// account (ACD queue, hunt group, paging group) read when their object is
// built: the leg, its dialog, the group's account, its row in the type's
// table and its domain.
// Owns:    nothing beyond one script object's copies (calls/call_script.h).
// Lock:    ctrl_run_mutex, held for the whole life of a script object.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "calls/call_script.h"
#include "runtime/str.h"

class group_call_script : public call_script {
public:
    // leg_id 0: the call object's `leg`.
    group_call_script(int call_object_id, int leg_id);

    int& call = call_object;
    int leg;      // the leg the event is about (row id); the base's `leg` is the text
    str call_id;  // that leg's dialog on the bus
    int group;    // `iu`: the group's account
    int group_row;  // the account's row in its type's table (`id`)
    int domain;     // the account's domain
};
