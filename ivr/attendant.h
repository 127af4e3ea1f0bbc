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

#include <map>
#include <vector>

#include "calls/attendant_script_hooks.h"
#include "calls/event_records.h"
#include "ivr/attendant_state.h"
#include "ivr/name_key_index.h"
#include "runtime/str.h"

class name_addr;

// What ringing an extension involves: its registrations and whether, which
// and when its cell phones are called.
struct ring_plan {
    std::vector<int> registrations;
    std::vector<int> cell_rows;
    str cell_time;
    bool cells_ring = false;
    int cell_delay = 0;
    bool cells_called() const { return cells_ring && !cell_rows.empty() && !cell_time.empty(); }
    // After the "cell" timer, while the phones already ring.
    bool cells_later() const { return cells_called() && !registrations.empty() && cell_delay >= 1; }
    // At once: no phone to ring, or no delay.
    bool cells_now() const { return cells_called() && (registrations.empty() || cell_delay == 0); }
};

class attendant : public attendant_state {
public:
    explicit attendant(int call_object) : attendant_state(call_object, 0) {}

    // Entry and ringing (attendant_routing.cpp).
    void set_state(const str& word);
    void on_route(int extension_account, bool attendant_flag);
    void screen_and_ring();
    void dial_number(const str& dialled);
    void verify_or_ring();
    // The screened caller's name is recorded: the extension's phones (and
    // cell phones) ring with the name announced to whoever answers; false
    // when it ended in the unavailable handling instead.
    bool ring_after_name();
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

    // Cell phones and intercom (attendant_cells.cpp): a call dialled with
    // the cell-phone code rings only the extension's cell phones, one with
    // the intercom code only its phones (no screening, no timers); a call
    // from an extension's cell phone at an auto attendant gets the
    // extension's menu (true when it was taken).
    void on_route_cell(const str& dialled);
    void on_route_intercom(const str& dialled);
    bool call_from_cell();

    // The caller's keys (attendant_keys.cpp).
    void on_dtmf(const str& key);

    // Menu digits (attendant_digits.cpp): the result letter of the digits in
    // `number` after the key ("n" dial by name, "c" complete, "m" mailbox,
    // "r" a menu option rewrote `number`, "l" language switched; empty: more
    // digits needed). Sets `target` (0 when nothing was found).
    str classify_digits(const str& key);
    // Whether menu option 0..9 takes the digits; its result in result ("r" or
    // "l"). Sets prefix when more digits could still reach its input.
    bool match_option(int option, const str& key, bool& prefix, str& result);

    // Dial by name (dial_by_name.cpp): "c" decided (`target` the one match,
    // 0 for none), "s" several that more keys cannot tell apart (`matches`
    // holds them), empty: more keys needed.
    str check_name_keys();
    // Every account matching `input`, as a list for `matches`.
    str all_name_matches() const;

private:
    // A new attempt on the call: the number kept, every other field of the
    // last attempt forgotten.
    void start_afresh(const str& dialled);
    // The other legs hung up, the timers cancelled, the call idle, then
    // start_afresh.
    void begin_attempt(const str& dialled);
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
    // The steps of screen_and_ring, in their order; a step that returns true
    // has handed the call on (or ended it) and the screening stops there.
    // No such extension, or an account of another type whose script takes it.
    bool handed_to_non_extension();
    // An extension calling itself reaches its own mailbox (unless the domain
    // says no).
    bool own_call_taken_by_mailbox(int caller_extension);
    // The forward-all number, unless it names the extension itself.
    bool forwarded_unconditionally();
    // No registration: the forward-when-unregistered number, else the
    // unavailable handling unless cell phones ring.
    bool unregistered_target_handled(const ring_plan& plan);
    // The caller as the extension's address book names it (the call's `cmc`
    // updated by the lookup).
    str caller_identity();
    // The caller on the extension's black list (a white entry is only logged).
    bool blocked_by_address_book(const str& caller_number);
    // The extension's `anonymous` rule for this caller.
    bool screened_as_anonymous(const name_addr& caller, const str& caller_number);
    void arm_ring_timers(const ring_plan& plan);
    void forget_callbacks_between(int caller_extension);
    // The registrations and cell phones of `target` for this call.
    ring_plan plan_ringing();
    // Rings the registrations from the caller (ring text and picture by the
    // calling extension), and every cell number when they ring at once.
    void ring_phones_and_cells(const ring_plan& plan, const str& from, bool analyse_dtmf);
    // The key handling of each group of states (attendant_keys.cpp).
    bool act_on_digits(const str& result);
    void service_key(const str& key);
    void menu_state_key(const str& key);
    void service_code_key(const str& key);
    void wait_digits_key(const str& key);
    void name_decided();
    void search_name_key(const str& key);
    void select_name_key(const str& key);
    void store_callback_request();
    void callback_offer_key(const str& key);
    // false when the cell-phone menu handed the call on.
    void cell_menu_key(const str& key);
    // The common start of a call dialled with the cell or intercom code;
    // false when the number names no account ("not_existing").
    bool start_coded_call(const str& dialled);
    bool coded_call_busy();
};

// The extensions of the domain whose first-name (else display-name) key
// string begins with keys, by account id, with the key string that matched;
// the attendant's `excluded` names left out.
void find_name_matches(int attendant_row, int domain_id, std::vector<name_key_match>& matches, const str& keys);

// Whether the extension's cell phones may ring now: `cell_night` "specify"
// by its hours and holidays, a service-flag account while the flag is off,
// else always.
bool extension_cell_active(int account_id);
// Whether the cell phones ring for this call, their rows and `cell_time`;
// never for a call from one of them.
bool cells_to_ring(int call_object, int domain_id, int account_id, std::vector<int>& out_cell_rows,
                   str& out_cell_time);
// The ring text of an intercom call: auto answer for a single phone.
str intercom_alert_info(int registrations);

// The options of the menu an extension's owner reaches from a cell phone,
// in the order of their keys 1, 2, ...: the outbound call, the callback
// (the domain has a calling card), the mailbox (the extension has one), and
// the balance (the extension has credit) or else the attendant.
extern const str cell_option_outbound, cell_option_callback, cell_option_mailbox, cell_option_balance,
    cell_option_attendant;
std::vector<str> cell_menu_options(int domain_id, int account_id);
// The domain's first calling-card account (lowest id), 0 when none.
int first_calling_card(int domain_id);

// Turns the call object into a plain attendant call on the leg.
void attendant_convert(int call_object, int leg);
// The entries of the call model's attendant table (calls/attendant_script_hooks.h).
attendant_script_hooks attendant_script_entries();
