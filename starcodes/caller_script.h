// starcodes/caller_script.h -- the script of the calls the system places
// itself: it rings a user and, when the user answers, plays an offer and acts
// on a key. Kinds: "camp" (a busy extension became free), "mwi" (new
// voicemail on a cell phone), "c2d"/"c2d2" (click-to-dial), "wakeup" and "cb"
// (callback into a calling-card dialogue).
// Owns:    nothing beyond one script object's columns (calls/call_script.h):
//          `is` the kind, `i1` the account, `i2` the key seconds, `i3` the
//          number rung, `i4` the offering account (cb), `i5` the destination,
//          `i6` the swap flag.
// Lock:    ctrl_run_mutex, held for the whole life of a script object.
// Runs on: the application threads (the dispatchers, the keep-alive job) and
//          the web request threads that start click-to-dial calls.
//
// A method that hands the call to another script writes the columns back
// first and changes nothing afterwards, so that nothing is written over the
// new owner's columns.
#pragma once

#include "calls/call_script.h"
#include "calls/caller_script_hooks.h"
#include "calls/event_records.h"
#include "runtime/str.h"

class caller : public call_script {
public:
    // leg_id 0: the call object's `leg`.
    caller(int call_object_id, int leg_id);

    // Starters: store the values and ring; a failed ring hangs the call up
    // with 486 "Busy Here".
    void start_camp(const str& number, bool swap, int seconds);
    void start_mwi(const str& number, int seconds);
    bool start_c2d(const str& own_number, const str& destination, const str& tapi, int seconds);
    bool start_c2d2(const str& own_number, const str& destination, const str& tapi, int seconds);
    void start_wakeup(const str& number, const str& name, int seconds);
    void start_callback(const str& number, const str& card_account, const str& account_text, const str& tapi,
                        int seconds);

    // Events of the call model.
    void on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response, const str& redirect);
    void on_dtmf(const str& key);
    void on_timeout(const str& first, const str& second);
    // Always false: no music on hold, no leg state changed.
    bool on_hold(bool primary);
    void on_eof();

    // The offer the answered call hears, entries separated by spaces.
    str get_prompt();
    // Rings the number for the call's account; false when nothing rings.
    bool dial(const str& number, const str& tapi, bool auto_answer);

private:
    int account_id() const { return values[0].to_int(); }
    int domain_id() const;
    void start(const str& kind, const str& number, int seconds);
    bool start_outbound(const str& number, const str& tapi, int& out_leg);
    void mark_tapi(int leg_id, const str& tapi);
    void hang_up();
    void continue_callback();
    void hand_to_attendant();
    void hand_to_mailbox();
    void route_to_destination();
    void snooze();

    int leg_row;
};

// A new call object of type "caller" owned by the account, with its From and
// To texts, state "idle"; its id, 0 when the table is full.
int new_caller_call(int account_id, const str& from, const str& to);

// The local hour and minute of now in the account's zone.
void account_local_time(int account_id, int& out_hour, int& out_minute);
// Five minutes after hour:minute as "%d:%d" (7:58 gives "8:3", 23:57 "0:2").
str snooze_time(int hour, int minute);

// The entries of calls/caller_script_hooks.h.
caller_script_hooks caller_script_entries();
