// rooms/mailbox.h -- the call script of voicemail mailboxes (calls whose
// `type` is "mailbox"): a caller's deposit (greeting, recording, the choices
// after it) with its notifications, and the PIN check that opens the
// mailbox to its owner (three wrong PINs end the call), and the owner's
// menus after it: review, greetings, name, PIN change, forwarding, callbacks
// and star codes.
// Owns:    nothing beyond one script object's copies of its call object's
//          columns; the `messages` rows through rooms/mailbox_messages.h.
// Lock:    ctrl_run_mutex, held for the whole life of a script object.
// Runs on: the application threads (the dispatchers of the call events).
//
// A script object lives for one event, on the stack: built from the call
// object, one method runs, the changed columns are written back. Columns:
// `is` the state word, `if` the prompts still to play, `i1` the owner's
// message list ("<row>:<ordinal>" items), `i2` the digits typed, `i3` the
// counts (new, saved, new urgent, saved urgent; while the PIN is asked: the
// wrong PINs so far), `i4` the message being
// recorded or reviewed, `i5` the playback speed; `iu` the mailbox's account
// (read only).
#pragma once

#include "calls/mailbox_script_hooks.h"
#include "runtime/str.h"

class mailbox {
public:
    // leg_id 0: the call object's `leg`.
    explicit mailbox(int call_object_id, int leg_id = 0);
    // Writes the changed columns back, unless the call was handed on or its
    // row is gone.
    ~mailbox();
    mailbox(const mailbox&) = delete;
    mailbox& operator=(const mailbox&) = delete;

    // Dialogue (rooms/mailbox_dialogue.cpp).
    void on_route(bool owner_flag);
    void set_state(const str& new_state);
    void start_owner_recording(int limit);
    str state_prompts();
    void on_eof();
    void on_timeout(const str& name, const str& argument);
    void read_next(bool drop);
    // Owner's states (rooms/mailbox_owner_prompts.cpp).
    str owner_prompts();
    void owner_eof();
    // Answers the call and starts in "greet_prerec" (the greeting star code).
    void start_from_star_code();
    bool prompt_exists(const str& prompt) const;
    // The row id at the head of `i1`, 0 when it is empty.
    int head_id() const;
    // "move_mb2" when "$a/mb_to_move2.wav" exists, else "move_confirm".
    str move_menu_state() const;
    // The message `i4` exists and is of type "msg" (not sent yet).
    bool unsent_check() const;
    // Keys (rooms/mailbox_keys.cpp).
    void on_dtmf(const str& key);
    // The PIN typed (`i2`) against the owner's: his menus, or "wrong_pin".
    // The checks of other callers are counted across calls (rooms/pin_guard.h);
    // "pin_hold" plays silence until a counted attempt may be checked.
    void check_pin();
    // The keys of the owner's states (rooms/mailbox_owner_keys.cpp).
    void owner_dtmf(const str& key);
    // Plays the words; the state stays.
    void say(const str& words);
    // Leaves the mailbox to the destination, dialled by the mailbox's account.
    void leave_to(const str& destination);
    // Deposit (rooms/mailbox_deposit.cpp).
    str initial_state(bool owner_flag);
    void finish_recording(int minimum_seconds);
    void on_hangup();
    void redirect_to_external_voicemail(const str& destination_template);

    // The object's pieces (rooms/mailbox.cpp).
    void stop_prompt();
    bool play_prompts();
    void arm_inactivity_timer(int seconds);
    bool escape_to_operator();
    void load_message_list();
    str owner_start_state();
    int new_count();
    int saved_count();
    // The owner's escape destination, else the domain's.
    str escape_destination() const;
    int domain() const;
    // The domain's max_mb_duration when above 0, else 0.
    int max_duration() const;
    // Ends the leg with 487 "Temporarily Unavailable" after the last prompt.
    void end_the_call();
    // The call leaves the mailbox: nothing is written back any more.
    void hand_on() { call_object = 0; }

    int call_object;
    int leg_row;
    str leg_name;
    int owner;
    bool list_loaded = false;
    str state;     // `is`
    str prompts;   // `if`
    str list;      // `i1`
    str digits;    // `i2`
    str counts;    // `i3`
    int message = 0;  // `i4`
    str speed;     // `i5`

private:
    str loaded[7];
};

// The notifications of a stored message: the voicemail email, the owner's
// message-waiting state and, while the row lasts, the cell-phone call; a row
// that is gone (a deposit too short) only logs.
void notify_new_message(int message_id);
// The copies of a finished deposit for its owner's `mailbox_access` (same
// file and Call-ID), each with its voicemail email and message-waiting update.
void copy_deposit_for_access(int message_id);
// A caller's deposit is final (confirmed, or the caller hung up): the copies
// for the owner's `mailbox_access` are made from it as it now stands (each
// with its email and message-waiting update), then notify_new_message.
// Keys that delete the deposit before this leave no copy behind.
void deliver_deposit(int message_id);
// Sends the message on to the target's extensions (an extension: the dialled
// text; an ACD: its agents; a hunt group: its stage members), one copy with
// its own file for each extension once. False for another target type, no
// recipient, or a message whose file is missing or empty (no row is made).
bool copy_message_to_account(int target_id, int owner_id, int message_id, const str& dialled);
// The state words of the owner's dialogue.
bool is_owner_state(const str& state);
// Appends the words to the blank-separated prompt list.
void add_prompt_words(str& list, const str& words);
// The recorded name when the account uses it, else the digits of its alias
// when that is a dial string, else nothing.
str mailbox_spoken_name(int account);
// The user part of the message's `from` when it is a dial string, else "".
str message_sender_number(int message_id);

// The entries of calls/mailbox_script_hooks.h.
mailbox_script_hooks mailbox_script_entries();
