// starcodes/starcode_script.h -- the call script of a star-code call: an
// extension dialled one of its domain's feature codes. The script answers,
// runs the matcher (starcodes/starcode_matcher.cpp), plays the confirmation
// of its result word and, for the codes that need more, holds a short key
// dialogue (a forwarding number, an intercom extension, a hot-desk extension
// and PIN); then it hangs up with 486.
// Owns:    nothing beyond one script object's columns (calls/call_script.h);
//          writes the extension feature columns through set_extension_field.
// Lock:    ctrl_run_mutex, held for the whole life of a script object.
// Runs on: the application threads (the dispatchers of the call events).
//
// Columns: `is` the state word (a result word of the matcher or a dialogue
// state), `if` the prompts still to play, `i1` the keys typed so far or the
// value a state confirms, `i2` a pending code or a hot-desk PIN, `i3` the
// hot-desk target's account id. `iu` (the acting account) and `leg` are
// never written back.
#pragma once

#include "calls/call_script.h"
#include "calls/starcode_script_hooks.h"
#include "runtime/str.h"

class starcode : public call_script {
public:
    explicit starcode(int call_object_id);

    // A new star-code call (pin_verified false), or the saved code again
    // after the right mailbox PIN (true).
    void on_route(const str& dialled, bool pin_verified);
    // "#", "*" or a digit on the caller's leg.
    void on_dtmf(const str& key);
    // Always true.
    bool on_hold(bool primary);
    // The current prompt ended.
    void on_eof();

    // The matcher: the result word for the dialled text; may change `i1`,
    // `i2`, the acting account and hand the call on (handed_over).
    str run_code(const str& dialled, bool pin_verified);
    // The prompts of the current state word, blank-separated.
    str prompt_list() const;
    // Plays the first prompt of the queue; false when the queue is empty.
    bool play_next_prompt();
    void stop_prompt();
    void enter_state(const str& word);
    // Hangs the call up with 486 "Busy Here".
    void end_call();

    // The caller's leg row and its bus Call-ID.
    int leg_row;
    str leg_name;
    // The account that dialled the code (`iu`) and its domain.
    int acting_account;
    int domain_id;
    // The call went to another script (mailbox, attendant): nothing more of
    // this script is written or played.
    bool handed_over;

    str& digits() { return values[0]; }
    str& pending() { return values[1]; }
    str& target() { return values[2]; }
    const str& digits() const { return values[0]; }

    // Writes the script's columns now and stops writing them: the script the
    // call goes to owns them from here on.
    void hand_over();

private:
    void forward_key(const str& key);
    void clear_key();
    void digit_key(const str& key);
    void intercom_digits();
};

// A domain code column of the object's domain.
str starcode_domain_code(const starcode& script, const char* column);
// The extension column set to the value, then the extension status email.
void set_feature_and_notify(int account_id, const char* column, const str& value);

// The last caller of the account put on its "white" or "black" list: false
// when it has no call record or the caller was anonymous; `i1` gets the
// caller's number.
bool add_last_caller_to_list(starcode& script, int account_id, const str& list_word);

// The entries of calls/starcode_script_hooks.h.
starcode_script_hooks starcode_script_entries();
