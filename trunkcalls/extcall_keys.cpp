// trunkcalls/extcall_keys.cpp -- the keys of the external-call script: who
// calls, the PIN, the access PIN and customer id a dial plan asks for, the
// number with speed dial and autodial, the callback offer, and the re-dial
// while ringing or talking (see extcall.h).
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/extension_fields.h"
#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "sip/name_addr.h"
#include "accounts/scheduled_call_hooks.h"
#include "trunkcalls/extcall.h"
#include "trunkcalls/extcall_words.h"

namespace {

// The wrong PINs after which the call ends.
const int wrong_pin_limit = 3;
// The pause, 5 seconds, after which an autodial decision of 'T' presses "#" for the caller.
const str send_input_ms = "5000";
// Added to the current time when a callback is scheduled, so it is due 10 seconds later.
const uint64_t callback_delay_ms = 10000;

// Looks at the first character only, which is enough because on_dtmf drops keys that are not
// exactly one character long.
bool is_digit(const str& key)
{
    return key.at(0) >= '0' && key.at(0) <= '9';
}

// The calling card's row, 0 when the account is none or has no row.
int card_row(int account_id)
{
    if (!is_callingcard_account(account_id))
        return 0;
    int row = users.get(account_id, column::id).to_int();
    return callingcards.has_row(row) ? row : 0;
}

bool begins_with(const str& text, const str& start)
{
    return text.length() >= start.length() && text.left(start.length()) == start;
}

// Asked after each digit whether the number is complete: '#' dials now, 'T' dials after a pause, a
// blank waits for more. The prefix 011 is tested first because such numbers have no fixed length.
// A number starting with 1 is complete at 11 digits, or at 8 when it starts with 1555; others are
// complete at 10.
char nanpa_decision(const str& digits)
{
    int n = digits.length();
    if (begins_with(digits, "011"))
        return 'T';
    if (begins_with(digits, "1"))
        return (n == 8 && begins_with(digits, "1555")) || n == 11 ? '#' : ' ';
    if (n == 10)
        return '#';
    // Matches 211 to 911, so 911 is dialled at its third digit without a "#".
    if (n == 3 && digits.substr(1) == "11" && digits.at(0) > '1')
        return '#';
    return ' ';
}

}  // namespace

// Mode "row" knows no lengths and leaves the end of the number to the pause. In an unknown or
// empty mode the caller has to press "#".
char autodial_decision(const str& digits, const str& mode)
{
    if (mode == "nanpa")
        return nanpa_decision(digits);
    if (mode == "row")
        return 'T';
    return ' ';
}

// A numeric mode checks the length alone: with "4", 1234 passes and 123 does not. Mode "#" accepts
// whatever was typed, even nothing. In other modes the code must stand in the address book, under
// the account or under its domain.
bool check_cmc(int account_id, const str& code)
{
    int domain = get_account_domain(account_id);
    str mode = domains.get(domain, column::cmcmode);
    if (mode.is_number())
        return code.length() == mode.to_int();
    if (mode == "#")
        return true;
    return adrbook.find_row_2(column::user, str(account_id, 0), column::cmc, code) != 0 ||
           adrbook.find_row_2(column::domain, str(domain, 0), column::cmc, code) != 0;
}

// Hands one key to the handler of the current state. In noise, wait, empty and disconnected no
// branch matches and the key is ignored.
void extcall::on_dtmf(const str& key)
{
    if (key.length() != 1) {
        if (log_enabled(3, 0))
            log_message(3, 0, str::format("Received unknown DTMF %s", format_arg(key)), str::null);
        return;
    }
    if (state == extcall_notallowed) {
        if (is_digit(key)) {
            stop_prompt();
            // Assigned directly, since set_state would start the prompt for the extension number
            // over the digit that was just typed and already counts as its first.
            state = extcall_enter_extension;
            digits() = key;
        } else {
            set_state(extcall_notallowed);
        }
    } else if (state == extcall_enter_extension) {
        key_enter_extension(key);
    } else if (state == extcall_enter_pin || state == extcall_wrong_pin) {
        key_pin(key);
    } else if (state == extcall_ap || state == extcall_wap) {
        key_access_pin(key);
    } else if (state == extcall_ac || state == extcall_wac) {
        key_customer_id(key);
    } else if (state == extcall_numw || state == extcall_num) {
        key_number(key);
    } else if (state == extcall_busy || state == extcall_error) {
        key_after_failure(key);
    } else if (state == extcall_cb1) {
        key_callback_offer(key);
    } else if (state == extcall_cb2) {
        key_callback_number(key);
    } else if (state == extcall_connected || state == extcall_ringing1 || state == extcall_ringing2) {
        key_while_calling(key);
    }
}

// The digits are looked up after each key, so no closing key is needed: for extension 401 the
// third digit finds it and the PIN is asked for.
void extcall::key_enter_extension(const str& key)
{
    // No digits yet means the prompt may still be playing, so the first key cuts it off. The other
    // entry handlers do the same.
    if (digits().empty())
        stop_prompt();
    if (!is_digit(key)) {
        digits() = str();
        set_state(extcall_enter_extension);
        return;
    }
    digits().append(key);
    int caller = find_account(domain_id, digits(), false);
    // Accounts of other kinds do not count as a match, and the typing goes on.
    if (caller == 0 || !is_extension_account(caller))
        return;
    // The typed number is kept as the name because check_card_pin looks the extension up by it
    // once the PIN is right.
    account_name() = digits();
    digits() = str();
    pin() = get_extension_field(caller, column::mb_pin);
    set_state(extcall_enter_pin);
}

bool extcall::too_many_wrong_pins()
{
    // True from the third wrong PIN on. The PIN handlers then ignore further keys, and on_eof
    // hangs up when the announcement ends.
    return wrong_pins().to_int() >= wrong_pin_limit;
}

// Counts the failure and moves to the announcement state, but does not end the call itself. The
// typed digits are dropped so that the next try starts from nothing.
void extcall::wrong_pin_entered(const str& retry_state)
{
    digits() = str();
    wrong_pins() = str(wrong_pins().to_int() + 1, 0);
    if (too_many_wrong_pins() && log_enabled(3, 4)) {
        str caller = name_addr(cobjs.get(call_object, column::from)).uri().user();
        log_message(3, 4,
                    str::format("Extcall: %d wrong PINs for account %s from %s, hanging up",
                                format_arg(wrong_pin_limit), format_arg(account_name()), format_arg(caller)),
                    str::null);
    }
    set_state(retry_state);
}

// Reached once as many digits are typed as the PIN has. A calling card with callback is offered
// the callback, other cards go to number entry, and an extension is recorded on the leg first.
void extcall::check_card_pin()
{
    if (digits() != pin()) {
        wrong_pin_entered(extcall_wrong_pin);
        return;
    }
    digits() = str();
    if (is_callingcard_account(account_id)) {
        int card = card_row(account_id);
        set_state(card != 0 && callingcards.get(card, column::callback) == "true" ? extcall_cb1 : extcall_numw);
        return;
    }
    int caller = find_account(domain_id, account_name(), false);
    // on_hangup, on_eof and key_after_failure read this column to decide whether a trunk caller
    // may dial again.
    legs.set(leg_id, column::ext, str(caller, 0), true, true);
    set_state(extcall_numw);
}

void extcall::key_pin(const str& key)
{
    if (too_many_wrong_pins())
        return;
    if (digits().empty())
        stop_prompt();
    if (is_digit(key)) {
        digits().append(key);
        // The length ends the entry: with PIN 1234 the fourth digit triggers the comparison.
        if (digits().length() == pin().length())
            check_card_pin();
    } else if (key == "#") {
        digits() = str();
        set_state(extcall_wrong_pin);
    } else if (key == "*") {
        digits() = str();
        set_state(extcall_enter_pin);
    } else {
        set_state(extcall_enter_pin);
    }
}

void extcall::key_access_pin(const str& key)
{
    if (too_many_wrong_pins())
        return;
    // A key after a wrong PIN begins a new try, so the state returns to ap; assigned directly, it
    // starts no prompt.
    state = extcall_ap;
    if (digits().empty())
        stop_prompt();
    if (is_digit(key)) {
        digits().append(key);
        if (digits().length() != pin().length())
            return;
        // The wait state plays a prompt, and on_eof dials the stored destination when that ends.
        if (digits() == pin())
            set_state(extcall_wait);
        else
            wrong_pin_entered(extcall_wap);
    } else if (key == "#") {
        digits() = str();
        set_state(extcall_wap);
    } else if (key == "*") {
        digits() = str();
        set_state(extcall_ap);
    }
}

// With a numeric cmcmode the entry ends by its length, so mode 4 accepts 1234 at the fourth digit.
// Otherwise "#" ends it and check_cmc judges the code.
void extcall::key_customer_id(const str& key)
{
    state = extcall_ac;
    if (digits().empty())
        stop_prompt();
    if (is_digit(key)) {
        digits().append(key);
        str mode = domains.get(domain_id, column::cmcmode);
        if (mode.is_number() && mode.to_int() == digits().length()) {
            // Stored on the call object before the wait state, so it is in place when on_eof
            // dials.
            cobjs.set(call_object, column::cmc, digits(), true, false);
            set_state(extcall_wait);
        }
    } else if (key == "#") {
        if (check_cmc(account_id, digits())) {
            cobjs.set(call_object, column::cmc, digits(), true, false);
            set_state(extcall_wait);
        } else {
            digits() = str();
            set_state(extcall_wac);
        }
    } else if (key == "*") {
        digits() = str();
        set_state(extcall_ac);
    }
}

void extcall::key_number(const str& key)
{
    if (digits().empty())
        stop_prompt();
    if (is_digit(key)) {
        digits().append(key);
        int card = card_row(account_id);
        // Autodial is a setting of the calling card; without a card row the caller has to close
        // the number with "#".
        if (card == 0)
            return;
        char decision = autodial_decision(digits(), callingcards.get(card, column::autodial));
        // Going through on_dtmf takes the same path as a pressed "#", which also clears a waiting
        // send-input timer.
        if (decision == '#')
            on_dtmf("#");
        else if (decision == 'T')
            sns_set_dialog_timeout(call_id, send_input_ms, extcall_timer_send_input, "#");
        return;
    }
    // A delayed "#" still pending from autodial must not arrive after this key.
    sns_clear_dialog_timeout(call_id);
    if (key == "#") {
        dial_digits();
        return;
    }
    // As the first key, a star or the like opens the number, for example a speed dial; later on it
    // erases the entry and asks again.
    if (digits().empty()) {
        digits() = key;
    } else {
        digits() = str();
        set_state(extcall_num);
    }
}

// A caller through a trunk who is an extension types a new number; the
// hang-up timer of the failure would otherwise cut the typing off.
void extcall::key_after_failure(const str& key)
{
    if (legs.get(leg_id, column::ext).to_int() == 0 || legs.get(leg_id, column::trunk).to_int() == 0)
        return;
    sns_set_dialog_timeout(call_id, str(), extcall_timer_hang_up, str());
    // The key that interrupts the failure announcement is already the first of the new number.
    digits() = key;
    set_state(extcall_num);
}

// Takes the number as typed or through the speed dial list. Nothing typed means nothing happens,
// and a speed dial without a number leads to the error state.
void extcall::dial_digits()
{
    if (digits().empty())
        return;
    // More than five characters are too many for a speed dial, so the star is dropped: *12345
    // dials 12345, while *1234 is looked up below.
    if (digits().at(0) == '*' && digits().length() > 5)
        digits() = digits().substr(1);
    // Set before the lookup, so it holds the speed dial as typed and not the number found for it.
    destination = digits();
    if (account_name().empty())
        account_name() = get_account_name(account_id);
    if (digits().at(0) == '*') {
        str domain_text(domain_id, 0);
        // The account's own entry comes first; the second search, with an empty user, finds the
        // one shared by the domain.
        int entry = adrbook.find_row_3(column::domain, domain_text, column::speed, digits(), column::user,
                                       str(account_id, 0));
        if (entry == 0)
            entry = adrbook.find_row_3(column::domain, domain_text, column::speed, digits(), column::user, str());
        digits() = entry != 0 ? adrbook.get(entry, column::number) : str();
    }
    if (digits().empty()) {
        set_state(extcall_error);
        return;
    }
    call_destination(digits(), str());
}

void extcall::schedule_callback(const str& number)
{
    // The extension is found again from the account name, while the card's account id goes along
    // as the last argument. Once the callback is entered, this call ends as busy.
    add_scheduled_call(walltime(walltime_now().ms + callback_delay_ms).to_text(),
                       find_account(domain_id, account_name(), false), "callback", number, str(account_id, 0));
    hangup_busy();
}

// 1 takes the number from the caller's From, 2 asks for another. Other keys do nothing, and on_eof
// repeats the offer.
void extcall::key_callback_offer(const str& key)
{
    if (key == "1") {
        schedule_callback(name_addr(cobjs.get(call_object, column::from)).uri().user());
    } else if (key == "2") {
        digits() = str();
        set_state(extcall_cb2);
    }
}

void extcall::key_callback_number(const str& key)
{
    if (digits().empty())
        stop_prompt();
    if (is_digit(key)) {
        digits().append(key);
    } else if (key == "#") {
        // "#" without a number is ignored, so a callback to nowhere is not scheduled.
        if (!digits().empty())
            schedule_callback(digits());
    } else if (key == "*") {
        digits() = str();
        set_state(extcall_cb2);
    }
}

// The digits are cleared when ringing or talking begins, so the comparison covers what was typed
// since then.
void extcall::key_while_calling(const str& key)
{
    digits().append(key);
    if (digits() == pin())
        redial();
}

// The caller typed the PIN while ringing or talking: the outgoing leg ends
// and a new number is asked for.
void extcall::redial()
{
    set_call_segment(call_object, str());
    hangup_other_legs(call_object, leg_id);
    // The talk limit set by on_connected runs on this dialog and would otherwise cut off the entry
    // of the new number.
    sns_clear_dialog_timeout(call_id);
    for (const char* column : {"dw", "dr", "dt", "dh"})
        cobjs.set(call_object, column, str(), false, false);
    legs.set(leg_id, column::cc, str(), true, false);
    set_call_segment(call_object, segment_waiting);
    str from = state;
    digits() = str();
    // After a talk the entry starts in numw, while ringing in num.
    set_state(from == extcall_connected ? extcall_numw : extcall_num);
}
