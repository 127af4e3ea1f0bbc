// distribution/hunt.h -- the hunt-group call script: a call to a hunt group
// rings the group's members in up to three stages, each for its time, then
// goes to the final destination or is refused busy; the caller is checked
// against the domain's black list and the group's night service first.
// Owns:    nothing beyond one object's copies of the call object's script
//          columns (calls/call_script.h); the `cobjs` row carries the state
//          between events.
// Lock:    ctrl_run_mutex, held for the whole life of an object.
// Runs on: the application threads (the dispatchers of the call events),
//          which reach it through calls/hunt_script_hooks.h.
//
// One object per event, built on the stack from the call object. A method
// that hands the call to route_call calls hand_over() first, so that nothing
// is written over the new owner's columns. Columns: `is` the state word.
#pragma once

#include "calls/event_records.h"
#include "calls/hunt_script_hooks.h"
#include "distribution/group_call_script.h"
#include "runtime/str.h"

// The state words of the script (`is` of the call object).
extern const str hunt_stage0, hunt_stage1, hunt_stage2, hunt_stage3, hunt_connected_state;
// The timer of a stage on the caller's dialog.
extern const str hunt_timer_next;

class hunt : public group_call_script {
public:
    // leg_id 0: the call object's `leg`.
    explicit hunt(int call_object_id, int leg_id = 0);

    // The events (hunt.cpp).
    void on_route();
    void on_ringing(const dialog_response_event& response);
    // False when the call is connected already: the answer is refused.
    bool on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response);
    void on_hangup(bool primary);
    void on_dtmf(const str&) {}
    void on_timeout(const str& first, const str& second);
    // True only while connected: the call model plays music to the caller.
    bool on_hold(bool primary) const;
    // The group's `mohs` source when it is its domain's (or global), else
    // the domain's.
    str music_on_hold() const;
    void on_eof() {}

    // The stages (hunt_stages.cpp).
    void next_stage();
    // Starts the members of entries that were not in previous ones, stops
    // those only in previous ones, arms the stage timer; true when a member
    // leg was started or still rings.
    bool start_members(const str& entries, const str& previous, const str& duration, const str& melody);
    // Not in do-not-disturb and not forwarding all calls.
    static bool member_available(int account_id);
    // The stage's seconds: empty stays empty (no timer), a number as it
    // is, other text "10".
    static str stage_duration(const str& cell);

private:
    void send_ringing(const str& file);
    void hangup_busy();
    // Hands the call to the number in the group's domain: route_call as the
    // group, nothing written back afterwards.
    void route_to(const str& number);
    // The night destination that applies now, empty when none.
    str night_destination() const;
    // Starts one stage entry; the legs started.
    int start_entry(const str& entry, const str& from, const str& to, bool secure, const str& melody);
    // Writes `party` (and `ext` when given) on a started leg.
    void mark_leg(int new_leg, const str& entry, int extension) const;
};

// The entries of the call model's hunt table (calls/hunt_script_hooks.h).
hunt_script_hooks hunt_script_entries();
