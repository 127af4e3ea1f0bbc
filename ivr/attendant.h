// ivr/attendant.h -- the attendant call script: calls to extensions (screening,
// ringing, forwarding, busy and no-answer handling) and the dialogue of auto
// attendants (prompts by state, end of prompt, timers).
// Owns:    nothing beyond attendant_state's copies of the call object's
//          script columns; the `cobjs` row is the only lasting state.
// Lock:    ctrl_run_mutex, held for the whole life of an object.
// Runs on: the application threads (the dispatchers of the call events),
//          which reach it through calls/attendant_script_hooks.h.
//
// One object per event, built on the stack from the call object. A method
// that hands the call to another script, to route_call or to a mailbox sets
// `call` to 0 first, so that nothing is written over the new owner's columns.
#pragma once

#include "calls/attendant_script_hooks.h"
#include "calls/event_records.h"
#include "ivr/attendant_state.h"
#include "runtime/str.h"

class attendant : public attendant_state {
public:
    explicit attendant(int call_object) : attendant_state(call_object, 0) {}

    // Entry and ringing (attendant_routing.cpp).
    void set_state(const str& word);
    void on_route(int extension_account, bool attendant_flag);
    void screen_and_ring();
    void dial_number(const str& dialled);
    void verify_or_ring();
    void transfer_to_destination();
    bool check_night_service();
    void start_fax_detection();
    void stop_fax_detection();

    // Events of the called legs (attendant_progress.cpp).
    void on_ringing(const dialog_response_event& response);
    bool on_connected(const dialog_response_event& response);
    void on_failed(int code, const dialog_response_event& response, const str& contact);
    void on_hangup(bool primary);
    void on_leg_eof(const str& leg_call_id);
    void on_leg_dtmf(const str& leg_call_id, const str& keys);
    void connect_to_number(const str& dialled, bool cell_check);

    // Forwarding, busy and unavailable (attendant_forwarding.cpp).
    void redirect(const str& destination);
    void on_busy();
    // skip_forward: the forward-all step is left out (it named the extension
    // itself).
    void on_unavailable(bool skip_forward = false);
    void reject_anonymous();
    void ask_name();
    void end_attempt(const str& word, int code, const str& reason);

    // The dialogue (attendant_dialogue.cpp).
    str get_prompt();
    void on_eof();
    void on_timeout(const str& name, const str& argument);
    void on_dtmf(const str& key);

private:
    // A new attempt on the call: the number kept, every other field of the
    // last attempt forgotten.
    void start_afresh(const str& dialled);
    // The callback offer in the state word, when the extension has calls in
    // progress and camp-on is allowed; false when it is not offered.
    bool offer_callback(const str& word);
    // Starts the auto attendant's dialogue (no number dialled yet).
    void start_dialogue();
    // Hands the call to route_call acting as the account, towards the number.
    void hand_to_route(int acting_account, const str& destination, const str& to_text);
    // The extension column of target, normalised in the call's domain.
    str target_forward(const char* column) const;
    // Starts the next dial-plan entry for a failed trunk leg when the trunk's
    // failover rule allows; false when no new leg was started.
    bool fail_over(int failed, int code);
};

// Turns the call object into a plain attendant call on the leg.
void attendant_convert(int call_object, int leg);
// The entries of the call model's attendant table (calls/attendant_script_hooks.h).
attendant_script_hooks attendant_script_entries();
