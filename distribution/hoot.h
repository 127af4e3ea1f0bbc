// distribution/hoot.h -- the paging and intercom script: a call to a paging
// group (the pager) is answered at once and its voice goes to every
// registered member, whose legs are started with the auto-answer indication
// (unicast), or to one multicast media leg. A begin tone comes before the
// page and an end tone after it.
// Owns:    nothing beyond one object's copies of the call object's script
//          columns (calls/call_script.h); the `cobjs` row carries the state
//          between events.
// Lock:    ctrl_run_mutex, held for the whole life of an object.
// Runs on: the application threads (the dispatchers of the call events),
//          which reach it through calls/hoot_script_hooks.h.
//
// One object per event, built on the stack from the call object.
// Columns: `is` the state word, `i1` the answered member dialogs (tab
// separated; in multicast the media leg's dialog), `i2` the member legs
// started and not yet settled, `i3` the message row being delivered, `if`
// the play list of a recorded message.
#pragma once

#include <vector>

#include "calls/event_records.h"
#include "calls/hoot_script_hooks.h"
#include "distribution/group_call_script.h"
#include "runtime/log.h"
#include "runtime/str.h"

// The state words (`is` of the call object).
extern const str hoot_noise, hoot_begin_tone, hoot_speaking, hoot_end_tone, hoot_refused, hoot_beep,
    hoot_recording, hoot_delivering;

class hoot : public group_call_script {
public:
    // leg_id 0: the call object's `leg`.
    explicit hoot(int call_object_id, int leg_id = 0);
    // Puts awaited into `i2`; the base writes the changed columns back.
    ~hoot();

    void on_route();
    void on_ringing(const dialog_response_event& response);
    void on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response);
    void on_hangup(bool primary);
    void on_timeout(const str& first, const str& second);
    // Always false: a page is never put on hold.
    bool on_hold(bool) const { return false; }
    void on_eof();
    void on_leg_eof(int leg_id);

    // Stores the state word and runs its entry action (tones, recording).
    void set_state(const str& word);
    // True when the calling extension (0: not an extension) may page.
    static bool caller_permitted(const str& perm, int caller);
    // The member accounts of a live page: the entries of `ext` that are
    // registered extensions of the group's domain other than the caller,
    // each once, in ascending account id.
    std::vector<int> live_members(const str& entries, int caller) const;
    std::vector<str> member_dialogs() const;
    // Delivers the `messages` row to the group (hoot_recorded.cpp).
    void play_recorded_message(int message_row);

    // call_id is empty for a delivery (no pager's leg).
    str& members = values[0];
    int awaited;  // `i2`
    str& message = values[2];
    str& play_list = prompt;

private:
    void answer_with(const str& file);
    void add_member_media();
    void members_settled();
    // Starts the legs of the members; the number started.
    int ring_members(const std::vector<int>& accounts, bool secure, int other_leg);
    void start_multicast();
    // The registered extensions of `ext` for a recorded page, each once.
    std::vector<int> delivery_members(const str& entries) const;
    // The resolved file when it exists, else empty (logged when asked).
    str existing_prompt(const str& file, bool log_missing) const;
};

// Logs the paging line (category 3, level 5): a text, or a pattern and its
// arguments, formatted only when the line is written.
template <typename... args_t>
void hoot_log(const args_t&... args)
{
    log_at(3, 5, args...);
}
// The group's next ready page message is delivered unless a delivery of
// the group is under way (hoot_recorded.cpp).
void deliver_page_messages(int account_id);
// Emails "Page playback failed" for the message and deletes it.
void page_playback_failed(int message_row);

// The entries of the call model's paging table (calls/hoot_script_hooks.h).
hoot_script_hooks hoot_script_entries();
