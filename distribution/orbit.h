// distribution/orbit.h -- the script of a call parked on an orbit: the parked
// party hears the orbit's music, the parker's leg ends, and after the orbit's
// (or the domain's) reminder time the call rings the parker again.
// Owns:    one object's copies of its call object's script columns; the
//          `cobjs` row is the only lasting state (an orbit is occupied
//          exactly while a call object has it in `iu`).
// Lock:    ctrl_run_mutex, held for the whole life of an object.
// Runs on: the application threads (the dispatchers of the call events).
#pragma once

#include "calls/call_script.h"
#include "runtime/str.h"

// Timer name (Arg1) of the park reminder.
extern const str orbit_reminder_timer;

class orbit : public call_script {
public:
    // leg_id 0: the call object's `leg`.
    explicit orbit(int call_object_id, int leg_id = 0);

    // The call has just become an orbit call: the other legs end, the parked
    // leg is answered with the orbit's music, the reminder is armed when an
    // extension parked it.
    void on_route();
    // Nothing to do: the call model ends the leg and removes the call.
    void on_hangup() {}
    void on_eof() {}
    // A single key is added to `i1`, which keeps the latest 32; anything
    // longer is only logged.
    void on_dtmf(const str& key);
    // The reminder: ring the parker, or try again in 20 seconds.
    void on_timeout(const str& first, const str& second);

    // The reminder time in seconds for a call parked by an extension: the
    // orbit's `reminder`, else the domain's `park_reminder`; 0 for none.
    int reminder_seconds() const;
    // The music of the orbit's `moh` row (its domain's or any domain's),
    // else the domain's.
    str moh_source() const;

    str call_id;        // the parked leg's bus name
    int parked_leg = 0;
    int parker = 0;     // `ia`: the account that parked the call
    int orbit_account = 0;  // `iu`
    int domain = 0;     // the orbit account's domain
};
