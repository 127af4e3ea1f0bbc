// trunkcalls/extcall.h -- the script of calls towards outside numbers: it
// dials through the dial plan (outbound_call.h), plays the caller the call's
// progress (noise, own ringback, or the far end's early media through a
// bridge), connects, fails over to the next trunk or destination, and ends
// the call when either side hangs up or a timer runs out.
// Owns:    one script object per event, on the stack; everything it keeps
//          lives in the call object's columns: `is` the state word, `if` the
//          prompts still to play, `i1` the account name on whose behalf it
//          dials, `i2` the PIN, `i3` the destination and further
//          destinations, `i5` the talk limit, `i6` the keys typed, `i7`
//          the wrong PINs entered so far.
// Lock:    ctrl_run_mutex, held by the dispatcher for the object's life.
// Runs on: the HTTP worker (bus events) and the web connection threads.
#pragma once

#include "calls/call_script.h"
#include "calls/extcall_script_hooks.h"
#include "runtime/str.h"

struct dialog_response_event;

class extcall : public call_script {
public:
    // The script of the call object, talking to the leg (row id); 0 means the
    // call object's own leg, the caller's.
    extcall(int call_object_id, int leg_id);
    // Writes the changed columns back, unless the call object was handed to
    // another script or ended.
    ~extcall();

    // A call to the number; an empty number starts the calling-card
    // dialogue.
    void start(const str& number);
    // A caller another script has identified (the call object made an
    // "extcall" call of the account first): straight to number entry, or to
    // the account's PIN first.
    void ask_number();
    void ask_pin();
    void on_ringing(const dialog_response_event& response, bool has_sdp);
    // True when the caller's leg is an extension's.
    bool on_connected(const dialog_response_event& response);
    // A final failure of the leg whose bus name is failed_leg_id: the next
    // trunk by the trunk's failover rule, else the next destination, else
    // the end of the attempt.
    void on_failed(int code, const str& reason, const str& failed_leg_id);
    void on_hangup(bool primary);
    void on_dtmf(const str& key);
    void on_timeout(const str& kind, const str& argument, int leg);
    void on_eof();
    // The state word is "connected": only then is the far end put on hold.
    bool is_connected() const;

    // Enters the state: its call segment, its timer, its prompts.
    void set_state(const str& word);
    // The prompt list of the current state, items separated by blanks.
    str get_prompt();
    // Plays the first prompt of the list; false when the list is empty.
    bool play_prompt();
    // Silences the leg, DTMF analysis kept on.
    void stop_prompt();
    // The call object's state is a connected one: prompts go out with 200.
    bool is_answered() const;
    void hangup_busy();
    // Dials the number through the dial plan after start_position; false
    // when nothing was placed (the state is unchanged then).
    bool dial(const str& number, int start_position);
    // Dials a destination the caller chose; a refusal ends an unanswered
    // call with 404 and tells an answered caller that it is not allowed.
    void call_destination(const str& number, const str& talk_limit);

private:
    str& account_name() { return values[0]; }
    str& pin() { return values[1]; }
    str& talk_limit() { return values[4]; }
    str& digits() { return values[5]; }
    str& wrong_pins() { return values[6]; }
    // Writes the columns now, before another script may take the call
    // object over, so that nothing is written over its columns later.
    void write_before_hand_over();
    // The answered caller hears the prompts of the state word.
    void enter_dialogue(const str& word);
    // `i3`: the destination, a blank and the further destinations.
    str destinations_text() const;
    // The calling-card dialogue without a number: who calls, then the PIN
    // or the number.
    void start_card_dialogue();
    void identify_caller_by_cell();

    // The keys of each dialogue (extcall_keys.cpp).
    void key_enter_extension(const str& key);
    void key_pin(const str& key);
    void key_access_pin(const str& key);
    void key_customer_id(const str& key);
    void key_number(const str& key);
    void key_after_failure(const str& key);
    void key_callback_offer(const str& key);
    void key_callback_number(const str& key);
    void key_while_calling(const str& key);
    // A full-length PIN that is not the PIN: the retry state, and after the
    // third the call ends once the wrong-PIN prompt has played.
    void wrong_pin_entered(const str& retry_state);
    bool too_many_wrong_pins();
    void check_card_pin();
    void dial_digits();
    void schedule_callback(const str& number);
    void redial();

    int leg_id;
    str call_id;         // the bus name of the leg
    int account_id;      // `iu`
    int domain_id;
    str destination;     // first word of `i3`
    str further;         // the rest of `i3`
    str responding_leg;  // bus name of the leg whose response is handled, if any
    bool handed_over = false;
};

// Whether the number typed so far is complete by the calling card's
// autodial mode: '#' dial now, 'T' dial after 5 s without another key, ' '
// wait for more keys.
char autodial_decision(const str& digits, const str& mode);
// Whether a customer id is acceptable for the account: by its domain's
// `cmcmode` (a length, or "#" for any) or an address-book entry.
bool check_cmc(int account_id, const str& code);

// The entries of the call model's table of the external-call script.
extcall_script_hooks extcall_script_entries();
