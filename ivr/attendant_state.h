// ivr/attendant_state.h -- the state of the attendant script of one call (a
// plain call to an extension or a call at an auto attendant) and the small
// operations every attendant event uses: prompts with the state's SIP code,
// answering, dialog timers, hand-over to the mailbox, the missed-call report,
// and the queries of the dispatchers.
// Owns:    one object's copies of its call object's script columns (`is`,
//          `i1` to `i7`); the row of `cobjs` is the only lasting state.
// Lock:    ctrl_run_mutex, held for the whole life of an object.
// Runs on: the application threads (the dispatchers of the call events, the
//          web and SOAP connection threads).
//
// An object lives for one event: built from the row, one operation, then
// destroyed, which writes back the columns whose text changed and commits
// the row once. call 0 (after a hand-over) writes nothing.
#pragma once

#include <vector>

#include "runtime/str.h"

// State words.
extern const str att_wait, att_welcome, att_ask_extension, att_wait_digits, att_say_name, att_noise,
    att_ringing, att_redirecting, att_busy, att_blocked, att_no_answer, att_not_existing,
    att_name_not_existing, att_pdenied, att_search_name, att_select_name, att_ask1, att_ask2, att_ask3, att_ask4,
    att_connected, att_ask_cb, att_ask_cb2, att_callback_active, att_cell_calling, att_read_balance,
    att_special, att_say_ip, att_say_ver, att_restore;
// Timer names (Arg1 of the leg's dialog timers).
extern const str att_timer_timeout, att_timer_operator, att_timer_loopout, att_timer_press, att_timer_wait,
    att_timer_extension, att_timer_mailbox, att_timer_noanswer, att_timer_cell;

class attendant_state {
public:
    // leg_id 0: the call object's `leg`.
    attendant_state(int call_object, int leg_id);
    ~attendant_state();
    attendant_state(const attendant_state&) = delete;
    attendant_state& operator=(const attendant_state&) = delete;

    str call_id;            // bus name of the caller's leg
    int call = 0;           // `cobjs` row; 0: detached, nothing is written back
    int leg = 0;            // the caller's (primary) leg
    int account = 0;        // the auto attendant's account (`iu`); 0 for a call to an extension
    int domain = 0;
    int account_row = 0;    // the auto attendant's `attendants` row; 0 for a call to an extension
    str state;              // `is`
    str number;             // second word of `i1`: the number being dialled
    int target = 0;         // first word of `i1`: the extension reached or offered
    str matches;            // `i6`: dial by name, the account ids offered
    str name_file;          // `i2`: the caller's recorded name
    str forward_number;     // `i3`
    str input;              // `i4`: keys for dial by name and service codes
    int spare = 0;          // `i5`
    int loops = 0;          // `i7`: menu prompts that ended without input

    // The text forms of the script columns, in the order is, i1 .. i7.
    str column_text(int column) const;

    bool on_hold(bool primary) const;   // true exactly in "connected"
    bool call_is_connected() const;
    bool number_not_excluded(const str& candidate) const;
    bool is_own_extension(const str& candidate) const;
    // The user part of the call's From, in the domain's global form.
    str caller_number() const;

    bool play(const str& play_list);
    void answer();
    bool play_to_leg(int leg_id, const str& play_list);
    str screening_prompt() const;

    void set_timer(int seconds, const str& name);
    void arm_hangup_timer();
    void arm_operator_timer();
    void goto_operator();
    void arm_press_timer(int seconds, const str& argument);

    void hangup_busy();
    void drop_other_legs();
    void to_mailbox(const str& reason);
    bool call_cell_phone(const str& cell_number);
    void report_missed_call();
    void delete_name_file();
    void set_first_language();

private:
    str loaded[8];          // is, i1 .. i7 as read
};

// "noise", "ringing" and "redirecting".
bool is_ringing_state(const str& word);
// The ids in decimal, separated by single blanks.
str join_account_list(const std::vector<int>& accounts);
// When the leg's `symbol` has "mailbox" as its second word: hands the
// dispatcher a "mailbox" timeout for the primary leg of the leg's call and
// returns true (the end of playback is consumed); else false.
bool attendant_mailbox_symbol_eof(int leg_id);
