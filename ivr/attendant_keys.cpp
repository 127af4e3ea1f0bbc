// ivr/attendant_keys.cpp -- the keys the caller presses on their own leg of
// an attendant call: the menu's digits, the "*#" service codes, dial by
// name, the callback offers and the star key back to the menu.
#include "ivr/attendant.h"

#include "accounts/account_fields.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"
#include "registrar/call_type_publishing.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "accounts/scheduled_call_hooks.h"
#include "trunkcalls/extcall.h"

// Seconds without a key before "#" is taken as pressed.
static const int inter_digit_seconds = 3;
// It is compared with the whole of input, not with its tail, so star and pound have to be the
// first two keys gathered there.
static const str c_service_start = "*#";

// Looks at the first character only, which is enough because on_dtmf drops any key that is not
// exactly one character long.
static bool is_digit(const str& key)
{
    return key.at(0) >= '0' && key.at(0) <= '9';
}

// Turns the one-letter verdict of classify_digits into the next step of the dialogue. False means
// the verdict asked for nothing here, and the caller then chooses: menu_state_key and
// wait_digits_key go on collecting, or "#" ends the number.
bool attendant::act_on_digits(const str& result)
{
    if (result == "n") {
        // The search has to begin with no keys: search_name_key answers the call on the first
        // digit, and on_dtmf arms no key timer while input is empty.
        input = str();
        set_state(att_search_name);
    } else if (result == "c") {
        verify_or_ring();
    } else if (result == "s") {
        set_state(att_select_name);
    } else if (result == "m") {
        to_mailbox("unconditional");
    } else if (result == "r") {
        transfer_to_destination();
    } else if (result == "l") {
        set_state(att_ask_extension);
    } else {
        return false;
    }
    return true;
}

// Gathers keys that are not menu choices. With an empty input, "*" gives "*", which only repeats
// the menu, and a following "#" makes it "*#" and opens the service codes. Without an attendant
// row the key has no effect.
void attendant::service_key(const str& key)
{
    if (account_row == 0)
        return;
    input.append(key);
    if (input == c_service_start) {
        set_state(att_special);
        return;
    }
    number = str();
    set_state(att_ask_extension);
}

void attendant::menu_state_key(const str& key)
{
    // Star counts as a menu key only where special_key is "false"; otherwise it goes straight to
    // service_key, without answering the call.
    bool menu_key = is_digit(key) || key == "F" || key == "f" ||
                    (key == c_star && attendants.get(account_row, column::special_key) == "false");
    if (!menu_key) {
        service_key(key);
        return;
    }
    answer();
    // Replaces any earlier number, so the first menu key starts a new one and wait_digits_key
    // appends to it.
    number = key;
    if (act_on_digits(classify_digits(key)))
        return;
    // A star that was let in as a menu key but led to no action still gets its chance to begin
    // "*#".
    if (key == c_star && account_row != 0)
        service_key(key);
    else
        set_state(att_wait_digits);
}

// Input still holds the "*#" that opened this state, and the closing "#" is appended before the
// comparison. A caller who presses 4, 7 and "#" is therefore matched as "*#47#", so the configured
// codes must be written in that full form.
void attendant::service_code_key(const str& key)
{
    input.append(key);
    if (key != c_pound)
        return;
    if (input == get_setting(setting_code_ipadr)) {
        set_state(att_say_ip);
    } else if (input == get_setting(setting_code_version)) {
        set_state(att_say_ver);
    } else if (input == get_setting(setting_code_restore) && leg_is_admin_extension(leg)) {
        restore_default_configuration();
        // Restoring an archive restarts the server core, which ends every
        // call, this one too (its caller gets a BYE): the chime and its end,
        // which asks for the reboot, never come, so the host is asked now.
        if (!cobjs.has_row(call)) {
            request_reboot_system();
            return;
        }
        set_state(att_restore);
    }
}

// Extends the number one digit at a time: "1" followed by "2" gives "12", and the verdict is asked
// for after each digit. "#" is never appended; it may be the caller's own or the one the key timer
// supplies after the pause.
void attendant::wait_digits_key(const str& key)
{
    if (is_digit(key)) {
        number.append(key);
        if (!act_on_digits(classify_digits(key)))
            set_state(att_wait_digits);
    } else if (key == c_pound) {
        // Without a verdict the number is taken as complete, so whatever target is set by now is
        // verified or rung.
        if (!act_on_digits(classify_digits(key)))
            verify_or_ring();
    } else if (key == c_star) {
        number = str();
        set_state(att_ask_extension);
    }
}

// A search that matches nobody tells the caller so and starts again.
void attendant::name_decided()
{
    if (target == 0) {
        input = str();
        set_state(att_name_not_existing);
        return;
    }
    // From here on the call runs as if the caller had dialled the extension found.
    number = get_account_name(target);
    verify_or_ring();
}

// Each digit narrows the search until check_name_keys reports a decision ("c") or a list to choose
// from ("s"); other results wait for more keys. The first star clears the keys, and a star with
// none entered goes back to the menu.
void attendant::search_name_key(const str& key)
{
    if (is_digit(key)) {
        if (state == att_name_not_existing)
            input = str();
        if (input.empty())
            answer();
        input.append(key);
        str result = check_name_keys();
        if (result == "c")
            name_decided();
        else if (result == "s")
            set_state(att_select_name);
    } else if (key == c_star) {
        if (!input.empty()) {
            input = str();
            set_state(att_search_name);
        } else {
            number = str();
            set_state(att_ask_extension);
        }
    } else if (key == c_pound && !input.empty()) {
        // "#" closes the search early, whether pressed or supplied by the key timer.
        matches = all_name_matches();
        if (matches.empty()) {
            // Cleared so that name_decided takes its not-found branch, whatever an earlier step
            // left in target.
            target = 0;
            name_decided();
        } else {
            set_state(att_select_name);
        }
    }
}

// Keys 1 to 9 choose from the list; 0, star and pound lead back to the menu.
void attendant::select_name_key(const str& key)
{
    if (!is_digit(key) || key == "0") {
        set_state(att_ask_extension);
        return;
    }
    // The matches are account numbers separated by spaces: "1" reads field 0, "3" reads field 2. A
    // key past the end of the list gives an empty word and is ignored.
    str word = matches.field(key.at(0) - '1', ' ');
    if (word.empty())
        return;
    target = word.to_int();
    if (target == 0)
        return;
    number = get_account_name(target);
    verify_or_ring();
}

// Stores the caller's request to be called back when the extension is free.
void attendant::store_callback_request()
{
    int row = autocallback.new_row(false);
    if (row == 0)
        return;
    str requester = legs.get(leg, column::ext);
    // A caller without an extension is stored with an empty requester, and the number to call back
    // is then the caller's own number.
    if (requester.to_int() == 0)
        requester = str();
    // Any leg that carries the target's extension makes it busy, and the request is then stored as
    // not active.
    bool busy = !legs.select_rows(column::ext, str(target, 0), 1, 0, false).empty();
    str callback_number = requester.empty() ? caller_number() : get_account_name(requester.to_int());
    autocallback.set(row, column::active, busy ? "false" : "true", false, false);
    autocallback.set(row, column::fuser, requester, false, false);
    autocallback.set(row, column::number, callback_number, false, false);
    autocallback.set(row, column::tuser, str(target, 0), false, false);
    autocallback.set(row, column::ts, walltime_now().to_text(), true, false);
    autocallback.write_row(row, true);
}

void attendant::callback_offer_key(const str& key)
{
    if (key == "1") {
        store_callback_request();
        set_state(att_callback_active);
    } else if (key == "2" && extension_has_mailbox(target)) {
        to_mailbox("deflection");
    } else if (key == c_star && account_row != 0) {
        number = str();
        set_state(att_ask_extension);
    }
}

const str cell_option_outbound = "outbound", cell_option_callback = "callback", cell_option_mailbox = "mailbox",
          cell_option_balance = "balance", cell_option_attendant = "attendant";

int first_calling_card(int domain_id)
{
    std::vector<int> cards = users.select_rows_2(column::domain, str(domain_id, 0), column::type, "callingcards", 1, 0, false);
    return cards.empty() ? 0 : cards[0];
}

// The order here fixes which key means what. With a mailbox but no calling card, 1 is outbound, 2
// is the mailbox and 3 is the balance or the attendant, so a new option shifts the keys after it.
std::vector<str> cell_menu_options(int domain_id, int account_id)
{
    std::vector<str> options = {cell_option_outbound};
    if (first_calling_card(domain_id) != 0)
        options.push_back(cell_option_callback);
    if (extension_has_mailbox(account_id))
        options.push_back(cell_option_mailbox);
    options.push_back(users.get(account_id, column::credit).empty() ? cell_option_attendant : cell_option_balance);
    return options;
}

// Builds the option list again at each key, so the choice follows the data as it stands now.
void attendant::cell_menu_key(const str& key)
{
    std::vector<str> options = cell_menu_options(domain, target);
    int chosen = key.at(0) - '1';
    if (!is_digit(key) || chosen < 0 || chosen >= (int)options.size())
        return;
    const str& option = options[(size_t)chosen];
    if (option == cell_option_outbound) {
        if (domains.get(domain, column::disa_cid) != "false")
            legs.set(leg, column::ext, str(target, 0), true, false);
        set_call_type(call, target, "extcall");
        // The external call dials on behalf of the extension.
        cobjs.set(call, column::i1, get_account_name(target), false, false);
        // The call is given up before extcall takes it over, so this object no longer refers to
        // it.
        int handed = call;
        call = 0;
        extcall outbound(handed, 0);
        // Trusting the caller ID is the domain's choice: it can be forged.
        if (domains.get(domain, column::trust_callerid) == "true")
            outbound.ask_number();
        else
            outbound.ask_pin();
    } else if (option == cell_option_callback) {
        // The callback is due 10000 ms, ten seconds, from now and is stored before this call is
        // hung up.
        add_scheduled_call(walltime(walltime_now().ms + 10000).to_text(), target, "callback", caller_number(),
                           str(first_calling_card(domain), 0));
        hangup_busy();
    } else if (option == cell_option_mailbox) {
        to_mailbox("unconditional");
    } else if (option == cell_option_balance) {
        set_state(att_read_balance);
    } else {
        arm_hangup_timer();
        set_call_state(call, c_connected);
        // Set directly, because set_state would also change the call segment.
        state = att_welcome;
        play(get_prompt());
    }
}

// Sends each key to the handler of the current state, then sets the key timer by the state the
// handler left behind. Keys in states without a branch only renew the timeouts.
void attendant::on_dtmf(const str& key)
{
    if (key.length() != 1) {
        if (log_enabled(3, 0))
            log_message(3, 0, str::format("Attendant: Received unknown DTMF %s", key), str::null);
        return;
    }
    sns_clear_dialog_timeout(call_id);
    arm_hangup_timer();
    // A key pressed during the welcome counts as a menu choice, so callers need not hear it out.
    str handled = state == att_welcome ? att_ask_extension : state;
    if (handled == att_ask_extension || handled == att_busy || handled == att_no_answer ||
        handled == att_not_existing || handled == att_blocked) {
        menu_state_key(key);
    } else if (handled == att_special) {
        service_code_key(key);
    } else if (handled == att_wait_digits) {
        wait_digits_key(key);
    } else if (handled == att_search_name || handled == att_name_not_existing) {
        search_name_key(key);
    } else if (handled == att_select_name) {
        select_name_key(key);
    } else if (is_ringing_state(handled)) {
        if (key == c_star && account_row != 0) {
            number = str();
            drop_other_legs();
            set_state(att_ask_extension);
        }
    } else if (handled == att_ask_cb || handled == att_ask_cb2) {
        callback_offer_key(key);
    } else if (handled == att_cell_calling) {
        cell_menu_key(key);
    } else if (handled == att_ask2 && key == c_pound) {
        // On false the call has already gone to on_unavailable, so the key timer is left alone.
        if (!ring_after_name())
            return;
    }
    if (state == att_wait_digits || (state == att_search_name && !input.empty()))
        arm_press_timer(inter_digit_seconds, c_pound);
    else
        arm_press_timer(0, str());
}
