// rooms/mailbox_keys.cpp -- the keys of the deposit states and of the PIN
// check (see rooms/mailbox.h); the owner's states are in
// rooms/mailbox_owner_keys.cpp.
#include "accounts/account_fields.h"
#include "accounts/destination_uri.h"
#include "calls/call_ending.h"
#include "calls/call_routing.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/message_waiting.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "rooms/pin_guard.h"
#include "runtime/log.h"
#include "sip/sip_uri.h"

static bool mailbox_digit_key(const str& key)
{
    return key.length() == 1 && key.at(0) >= '0' && key.at(0) <= '9';
}

// The greeting: the operator, the owner's PIN, the beep at once, or typing
// the PIN straight away.
static void mailbox_greeting_key(mailbox& box, const str& key)
{
    // Without an escape destination "0" is not used up here and can be the first digit of a PIN.
    if (key == "0" && box.escape_to_operator())
        return;
    if (key == "*") {
        box.digits = str();
        box.set_state("ask_pin");
    } else if (key == "#") {
        sns_set_dialog_state(box.leg_row, box.leg_name, "$m/mb_beep.wav", false, true, false, str(), true, 200, "Ok",
                             str(), false);
    } else if (get_extension_field(box.owner, column::mb_pin).length() > 1) {
        box.stop_prompt();
        // The key that interrupts the greeting is already part of the PIN: for "4711" the 4 is
        // kept here, and mailbox_pin_key collects 7, 1 and 1. A key that is no digit only opens
        // the entry.
        box.digits = mailbox_digit_key(key) ? key : str();
        box.set_state("wait_pin");
    }
}

// The owner on his own extension, which the core admitted by Digest: a
// caller-ID match or an extension without password proves nothing.
static bool mailbox_proven_owner(const mailbox& box)
{
    return box.owner != 0 && legs.get(box.leg_row, column::ext).to_int() == box.owner &&
           legs.get(box.leg_row, column::ext_cid) != "true" &&
           !get_extension_field(box.owner, column::password).empty();
}

static void mailbox_pin_key(mailbox& box, const str& key)
{
    // Only the first key has a prompt to cut off.
    if (box.digits.empty())
        box.stop_prompt();
    if (mailbox_digit_key(key))
        box.digits += key;
    else if (key == "*")
        box.digits = str();
    str pin = get_extension_field(box.owner, column::mb_pin);
    // The check starts by itself at the PIN's length, so "4711" needs no "#" after the last digit;
    // "#" submits whatever has been typed so far.
    if (key != "#" && box.digits.length() != pin.length())
        return;
    if (mailbox_proven_owner(box)) {
        box.check_pin();
        return;
    }
    // Guesses from other calls make this one wait before it is checked.
    int64_t wait_ms = pin_guard_attempt(pin_guard_mailbox(box.owner), pin_guard_now_ms());
    if (wait_ms == 0) {
        box.check_pin();
        return;
    }
    if (log_enabled(3, 5))
        log_message(3, 5,
                    str::format("Mailbox %s: PIN checked in %d s", get_account_name(box.owner), (int)(wait_ms / 1000)),
                    str::null);
    // Set directly, since set_state would find no prompts for this word. While it lasts on_dtmf
    // drops keys, so `digits` stays as typed until on_eof calls check_pin.
    box.state = "pin_hold";
    box.arm_inactivity_timer((int)(wait_ms / 1000));
    // Rounded up to tenths of a second so that the silence is not shorter than the wait: 2050 ms
    // gives "space21", or 2.1 seconds.
    box.prompts = str::format("space%d", (int)((wait_ms + 99) / 100));
    box.play_prompts();
}

void mailbox::check_pin()
{
    str pin = get_extension_field(owner, column::mb_pin);
    str target = pin_guard_mailbox(owner);
    // Without the first test, a mailbox with no PIN would open on "#" alone, because empty digits
    // equal an empty PIN.
    if (!pin.empty() && digits == pin) {
        pin_guard_right(target);
        // `counts` held the wrong tries until now. It is emptied before new_count is asked, so
        // that the tries are not taken for message counts.
        counts = str();
        set_state(new_count() > 0 ? "read_messages" : "menu");
        return;
    }
    str caller = legs.get(leg_row, column::from);
    // A proven owner's mistakes are not counted across calls, but they still count towards the
    // three of this call.
    if (!mailbox_proven_owner(*this))
        pin_guard_wrong(target, caller, pin_guard_now_ms());
    // Three wrong PINs in one call: the last "wrong PIN" prompt ends it.
    int wrong = counts.to_int() + 1;
    // The third mistake stores "3". on_dtmf then ignores further keys in "wrong_pin", and on_eof
    // ends the call after the prompt.
    counts = str(wrong, 0);
    digits = str();
    if (wrong >= 3 && log_enabled(3, 0))
        log_message(3, 0,
                    str::format("Mailbox %s: third wrong PIN from %s, the call ends", get_account_name(owner), caller),
                    str::null);
    set_state("wrong_pin");
}

// The caller's choices once the message is stored.
static void after_recording_key(mailbox& box, const str& key)
{
    if (key == "0") {
        str escape = box.escape_destination();
        if (escape.empty())
            return;
        update_mwi_state(box.owner);
        sns_fax_detection(box.leg_name, false);
        set_call_segment(box.call_object, str());
        // The id is saved because hand_on clears it; from then on the routed call owns the row and
        // the destructor leaves it alone.
        int handed = box.call_object;
        box.hand_on();
        route_call(0, handed, sip_uri(make_destination_uri(escape, box.domain())), str());
    } else if (key == "1" || key == "2") {
        // Deleted before any delivery, so no copy or notice goes out. After key 2 the tone is
        // played again and "record" creates a fresh row.
        delete_message(box.message);
        box.set_state(key == "1" ? "thanks2" : "announcement3");
    } else if (key == "3" || key == "4") {
        bool urgent = key == "3";
        messages.set(box.message, column::urgent, urgent ? "urgent" : "private", true, false);
        // The state stays "after_recording", so on_eof offers the choices again after these words.
        // The mark reaches the copies because they are made only at delivery.
        box.prompts = urgent ? "$a/mb_message_urgent.wav space10" : "$a/mb_message_private.wav space10";
        box.play_prompts();
    } else if (key == "9") {
        // Delivered before the state changes, since a hang-up in "thanks" delivers nothing.
        deliver_deposit(box.message);
        box.set_state("thanks");
    }
}

void mailbox::on_dtmf(const str& key)
{
    if (key.length() != 1) {
        if (log_enabled(3, 0))
            log_message(3, 0, str::format("Received unknown DTMF %s", key), str::null);
        return;
    }
    // The held PIN is checked when the silence ends; keys before are dropped.
    if (state == "pin_hold")
        return;
    arm_inactivity_timer(0);
    if (key == "F" || key == "f") {
        sns_start_t38(leg_name);
        return;
    }
    if (state == "announcement") {
        mailbox_greeting_key(*this, key);
    } else if (state == "full") {
        if (key == "*") {
            digits = str();
            set_state("ask_pin");
        }
    } else if (state == "ask_pin" || state == "wait_pin") {
        mailbox_pin_key(*this, key);
    } else if (state == "wrong_pin") {
        // Keys are ignored after the third mistake, so the caller cannot start a fourth try before
        // the prompt ends the call.
        if (counts.to_int() >= 3)
            return;
        // Before the third mistake a key cuts into the prompt and starts the next try: a digit is
        // kept as its first one, any other key starts it empty.
        digits = mailbox_digit_key(key) ? key : str();
        set_state("wait_pin");
    } else if (state == "record") {
        if (key == "*" || key == "#") {
            sns_set_dialog_timeout(leg_name, "30000", "inactive", str());
            set_state("after_recording");
        } else if (key == "S") {
            // Handled like a hang-up, so a recording shorter than one second is discarded here,
            // while "*" and "#" keep it.
            int call = call_object;
            on_hangup();
            hangup_call(call, 486, "Busy Here");
        }
    } else if (state == "after_recording") {
        after_recording_key(*this, key);
    } else if (is_owner_state(state)) {
        owner_dtmf(key);
    }
}
