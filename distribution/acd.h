// distribution/acd.h -- the ACD queue call script: a call to a queue is
// answered, hears the welcome, is redirected when the queue is closed or
// unstaffed, waits with music, is offered stage by stage to the free agents
// (one call per queue at a time) and ends or leaves on timers, keys and
// hang-ups.
// Owns:    nothing beyond one object's copies of the call object's script
//          columns (calls/call_script.h); the `cobjs` row carries the state
//          between events.
// Lock:    ctrl_run_mutex, held for the whole life of an object.
// Runs on: the application threads (the dispatchers of the call events),
//          which reach it through calls/acd_script_hooks.h.
//
// One object per event, built on the stack from the call object. A method
// that hands the call to route_call calls hand_over() first, so that nothing
// is written over the new owner's columns. Columns: `is` the state word, `if`
// the flag, `i1` the cursor, `i2` the next prompt, `i3` the agent, `i4` the
// address-book entry.
#pragma once

#include <vector>

#include "calls/acd_script_hooks.h"
#include "distribution/group_call_script.h"
#include "calls/event_records.h"
#include "runtime/str.h"

// The state words of the script (`is` of the call object).
extern const str acd_init, acd_waiting, acd_next, acd_ringing_state, acd_connected_state;

class acd : public group_call_script {
public:
    // leg_id 0: the call object's `leg`.
    explicit acd(int call_object_id, int leg_id = 0);
    // Puts adrbook_entry into `i4`; the base writes the changed columns back.
    ~acd();

    // The events (acd.cpp).
    void on_route();
    void on_ringing(const dialog_response_event& response);
    // False when the call is connected already: the answer is refused.
    bool on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response);
    void on_hangup(bool primary);
    void on_dtmf(const str& key);
    void on_timeout(const str& first, const str& second);
    bool on_hold(bool primary) const;
    str music_on_hold() const;
    void on_eof();
    void serve_next_call();

    // The stages (acd_stages.cpp). A call that is ending (its last segment
    // closed, the object not yet gone) is not counted toward `maxcall`.
    void next_stage(int ending_call = 0);
    // The agents a stage rings, out of the available ones.
    std::vector<int> select_agents(const std::vector<int>& available) const;
    // The agents rung through their registrations.
    int ring_agents(const std::vector<int>& selected);

    // The report to the queue's outside application (`soap_welcome`), if
    // any: the state word (the script's own when empty) and the reason
    // (acd_reports.cpp).
    void notify_application(const str& state_word, const str& reason) const;
    // The mail to the answering agent when the queue asks for one.
    void send_connect_email() const;

    // The waiting announcements (acd_announcements.cpp). Entering the queue
    // arms the first "mute"; "mute" lowers the music and picks the
    // announcement into `next_prompt`, "prompt" plays it, its end raises the
    // music and arms "mute" again.
    void arm_first_announcement();
    void prepare_announcement();
    void play_announcement();
    void announcement_ended();
    // The queue's calls not yet offered or ringing ("init", "waiting",
    // "next") that began their segment before this one.
    int callers_ahead() const;

    int& queue = group;
    int& queue_row = group_row;
    str& flag = prompt;
    str& cursor = values[0];
    str& next_prompt = values[1];
    str& agent = values[2];
    int adrbook_entry;

private:
    void set_state(const str& word);
    void write_state_now();
    void play(const str& file, bool loop);
    void mark_connected_if_ivr();
    void redirect(const str& destination, const str& reason);
    void enter_queue();
    str route_destination();
    bool agents_logged_out(bool escalation) const;
    bool agents_unregistered(bool escalation) const;
    void arm(const str& kind, int ms);
    // Ringing with a ringback tone: no announcement is prepared or played.
    bool announcements_paused() const;
};

// Agents (extension accounts) of the names of `agents`, and of `escagents`
// with escalation, in order; names that are no extension are logged, skipped.
std::vector<int> acd_agent_list(int queue_row, int domain, bool escalation);
// The queue's agents free for the call, in list order.
std::vector<int> acd_available_agents(int call_object, int queue, int domain, bool escalation);
bool acd_agent_available(int call_object, int queue_row, const str& name, int agent, int recovery_seconds);
// The queue's calls in "init", "waiting" or "next".
std::vector<int> acd_queued_calls(int queue);
// The call to offer next, 0 when none (or one is offered already).
int acd_next_call(int queue, int left_out);
// Offers the next call; left_out ending: that call no longer counts toward
// `maxcall` (it is closing, not answered).
void acd_offer_next_call(int queue, int left_out, bool left_out_ending = false);
// Moves the agent to the end of the queue's `usage` (saved).
void acd_note_agent_use(int queue_row, int agent);

// The queue's `gap_time`: seconds between announcements (below 1 or empty:
// 30) and before the first one (0 or empty: half the interval, else 15).
struct acd_gap_times {
    int interval = 30;
    int first = 15;
};
acd_gap_times acd_read_gap_time(const str& cell);

// The HTTP client's completion of a report: logs the status.
void acd_notify_response(const str& ident, const str& host, const str& path, int status, const str& body,
                         const str& content_type);

// The entries of the call model's queue table (calls/acd_script_hooks.h).
acd_script_hooks acd_script_entries();
