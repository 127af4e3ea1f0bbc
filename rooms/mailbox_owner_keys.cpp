// rooms/mailbox_owner_keys.cpp -- the keys of the owner's states of the
// mailbox dialogue: main menu, review with playback speed, greeting and name
// recordings, PIN change, forwarding, copying, callbacks and star codes (see
// rooms/mailbox.h).
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/number_patterns.h"
#include "accounts/destination_uri.h"
#include "accounts/extension_fields.h"
#include "accounts/recording_files.h"
#include "calls/call_routing.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/announcements.h"
#include "registrar/message_waiting.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/text_tools.h"
#include "sip/sip_uri.h"

// Turns the keys pressed by a mailbox's owner into changes of dialogue state, message rows and
// extension settings. owner_dtmf picks a handler by `state`, and the handler usually answers with
// set_state, or with say when the state should stay. The handlers share `digits` (a number or PIN
// being typed), `list` ("row:ordinal" items whose head is the current message) and `message` (the
// row being forwarded). Rows can vanish while the list still names them, so moving, saving and
// deleting check that the head still belongs to the owner. A move or delete takes the head off
// `list` before touching the row.
static bool owner_digit_key(const str& key)
{
    return key.length() == 1 && key.at(0) >= '0' && key.at(0) <= '9';
}

void mailbox::say(const str& words)
{
    // Replaces the prompts but leaves `state` alone, so the next key reaches the same handler and
    // the end of these words follows that state's rule in owner_eof.
    prompts = words;
    play_prompts();
}

void mailbox::leave_to(const str& destination)
{
    sns_fax_detection(leg_name, false);
    set_call_segment(call_object, str());
    // The call, owner and domain are copied into locals before hand_on, so that the routing below
    // does not depend on what the object holds afterwards.
    int handed = call_object;
    int dialling = owner;
    int in_domain = domain();
    hand_on();
    route_call(dialling, handed, sip_uri(make_destination_uri(destination, in_domain)), str());
}

static void owner_start(mailbox& box)
{
    box.set_state(box.owner_start_state());
}

static int find_target(const mailbox& box)
{
    // The number is looked up in the mailbox's own domain; 0 stands for both nothing typed and no
    // such account.
    return box.digits.empty() ? 0 : find_account(box.domain(), box.digits, false);
}

// "$a/bi_to.wav" and the target's name or extension digits.
static str spoken_target(int target)
{
    if (!is_extension_account(target))
        return str();
    if (get_extension_field(target, column::name_use).equals_nocase("true"))
        return "$a/bi_to.wav " + recorded_name_file(target);
    str alias = get_account_name(target);
    // A name that cannot be dialled is not spelled out: the result is empty and the caller's
    // prompt simply ends earlier.
    return is_dial_string(alias) ? "$a/bi_to.wav $a/aa_extension.wav " + say_digits(alias) : str();
}

// The row exists and is the account's (a listed row may have gone, and its
// id been taken again, since the list was made).
static bool owned_by(int id, int account)
{
    return id != 0 && messages.has_row(id) && messages.get(id, column::user).to_int() == account;
}

// A new row of the target with the message's cells and its own copy of the
// audio; the old row goes (its file stays while a copy names it).
static int take_own_copy(int id, int target)
{
    int moved = messages.new_row(false);
    if (moved == 0)
        return 0;
    str file = str::format("recordings/msg%d.wav", moved);
    str audio = read_file(messages.get(id, column::filename), true);
    if (!audio.empty())
        write_file(audio, file);
    messages.set(moved, column::user, str(target, 0), false, false);
    // Call-ID, type and the new flag are left out on purpose of this list: move_message sets all
    // three on the row it gets back.
    const char* const kept[] = {column::from, column::to, column::start, column::duration, column::urgent,
                                column::comment};
    for (const char* c : kept)
        messages.set(moved, c, messages.get(id, c), false, false);
    messages.set(moved, column::filename, file, true, false);
    // This has to follow the copying. The new row now names the same comment file, so
    // delete_message finds that name in use and leaves the file alone.
    delete_message(id);
    return moved;
}

// Hands the message to the target's mailbox, where it is new and the
// target's alone: no Call-ID, so no key of the old mailbox or of its copies'
// holders reaches it, and a file of its own when other rows name its file
// (copies for `mailbox_access`), so that nothing joined to it later (a
// comment) reaches them.
static void move_message(int id, int target)
{
    str file = messages.get(id, column::filename);
    // A limit of 2 is enough: the message's own row is one match, and a second proves that the
    // file is shared.
    bool shared = !file.empty() && messages.select_rows(column::filename, file, 2, 0, false).size() > 1;
    int moved = shared ? take_own_copy(id, target) : id;
    // No id was left for a copy, so the message stays with its old owner, unchanged.
    if (moved == 0)
        return;
    messages.set(moved, column::callid, str(), false, false);
    messages.set(moved, column::type, "vmail", false, false);
    messages.set(moved, column::user, str(target, 0), false, false);
    messages.set(moved, column::new_, "true", true, false);
    // The notice goes out after owner, type and new flag are in place, so whoever reads the row
    // from here on sees the finished message.
    notify_new_message(moved);
}

static void set_review_speed(mailbox& box, int speed)
{
    // Kept as text so that review_key can tell "no speed chosen yet" (empty) from a chosen 0.
    box.speed = str(speed, 0);
    sns_set_playback_speed(box.leg_name, speed);
}

// Delete (7) and save (9): a message with a Call-ID together with the
// copies of the same deposit (same Call-ID and file) that the owner acts
// for, else alone.
static void delete_current(int id, int acting_account)
{
    if (!owned_by(id, acting_account))
        return;
    str call_id = messages.get(id, column::callid);
    if (!call_id.empty()) {
        // The call variant refreshes the waiting state of each owner itself; the single-row path
        // below has to do it on its own.
        delete_messages_of_call(call_id, messages.get(id, column::filename), acting_account);
        return;
    }
    // Read before the deletion, since the cell is gone afterwards.
    int user = messages.get(id, column::user).to_int();
    delete_message(id);
    update_mwi_state(user);
}

static void save_current(int id, int acting_account)
{
    if (!owned_by(id, acting_account))
        return;
    str call_id = messages.get(id, column::callid);
    if (!call_id.empty()) {
        // Marks the copies held for other extensions as heard too, so that one listener's save
        // clears the deposit for the whole group the owner acts for.
        mark_messages_read(call_id, messages.get(id, column::filename), acting_account);
        return;
    }
    messages.set(id, column::new_, "false", true, false);
    update_mwi_state(messages.get(id, column::user).to_int());
}

static const char* const review_help =
    "$a/mb_reverse.wav $a/bi_press_1.wav $a/mb_stop_playback.wav $a/bi_press_2.wav $a/mb_fastforward.wav "
    "$a/bi_press_3.wav $a/mb_to_repeat.wav $a/bi_press_4.wav $a/mb_to_envelope.wav $a/bi_press_5.wav";
static const char* const review_help_tail =
    "$a/bi_press_6.wav $a/mb_to_delete.wav $a/bi_press_7.wav $a/mb_to_callback.wav $a/bi_press_8.wav "
    "$a/mb_to_save.wav $a/bi_press_9.wav space20";

static void review_key(mailbox& box, const str& key)
{
    // In next_message the options are being read out and the message is over, so keys 1 to 3 have
    // no playback to steer and are ignored.
    bool playing = box.state != "next_message";
    int speed = box.speed.to_int();
    int id = box.head_id();
    if (key == "0") {
        str help = review_help;
        add_prompt_words(help, box.prompt_exists("$a/mb_to_move2.wav") ? "$a/mb_to_move2.wav" : "$a/mb_to_move.wav");
        add_prompt_words(help, review_help_tail);
        box.say(help);
    } else if (key == "1" && playing) {
        // Each press goes one step further below zero: from 0 or 2 to -1, then -2, then -3.
        set_review_speed(box, speed < 0 ? speed - 1 : -1);
    } else if (key == "2" && playing) {
        // Switches between 0 and 1. An empty speed counts as 1 and gives 0; 0 gives 1; a speed
        // such as 3 or -2 gives 1 first, and 0 on the next press.
        set_review_speed(box, box.speed.empty() || speed == 1 ? 0 : 1);
    } else if (key == "3" && playing) {
        // From 0, 1 or a negative speed this starts at 2, then goes on to 3, 4 and so on.
        set_review_speed(box, speed > 1 ? speed + 1 : 2);
    } else if (key == "4") {
        box.set_state("read_short");
    } else if (key == "5") {
        box.set_state("read_env");
    } else if (key == "6") {
        // `digits` may still hold an earlier entry and is about to collect the target's number;
        // `message` remembers the row for the menus that work on it rather than on the list head.
        box.digits = str();
        box.message = id;
        // Without the newer menu, move_menu_state answers "move_confirm", but there is no number
        // to confirm yet, so the dialogue goes to "move_mailbox" to collect one.
        box.set_state(box.move_menu_state() == "move_mb2" ? "move_mb2" : "move_mailbox");
    } else if (key == "7") {
        // The head is dropped first so the list no longer names the deleted row: "12:1 15:2"
        // becomes "15:2". When the "deleted" prompt ends, reading continues from there.
        box.list = box.list.fields_from(1, ' ').trim(str::lws);
        delete_current(id, box.owner);
        box.set_state("message_deleted");
    } else if (key == "8") {
        // Empty for a missing row or a sender that cannot be dialled; the key is then ignored. The
        // check also guarantees that the row written below exists.
        str number = message_sender_number(id);
        if (number.empty())
            return;
        messages.set(id, column::new_, "false", true, false);
        update_mwi_state(box.owner);
        // In the state set next, `digits` is both the number read back and the one dialled on key
        // 1.
        box.digits = number;
        box.set_state("call_back");
    } else if (key == "9") {
        // Saving comes before read_next, which may change what the list head is. Key # moves on in
        // the same way but leaves the message new.
        save_current(id, box.owner);
        box.read_next(true);
    } else if (key == "#") {
        box.read_next(true);
    } else if (key == "*") {
        box.set_state("menu");
    }
}

static void owner_menu_key(mailbox& box, const str& key)
{
    // Indexed by the digit itself: key 2 leads to "pin_greet", key 9 to "greet_list". A null entry
    // (0, 6, 7, 8) makes the key do nothing.
    static const char* const next[10] = {nullptr,  "read_messages", "pin_greet", "name_prerec", "greet_prerec",
                                         "rec1",   nullptr,         nullptr,     nullptr,       "greet_list"};
    if (key == "*") {
        // The star is part of what gets dialled: *, 9, 8 and # lead to a call to "*98".
        box.digits = "*";
        box.set_state("starcode");
    } else if (owner_digit_key(key) && next[key.at(0) - '0']) {
        box.set_state(next[key.at(0) - '0']);
    }
}

static void greeting_choice_key(mailbox& box, const str& key)
{
    if (key == "0" || key == "9") {
        // An empty `personal` drops the recorded greeting in favour of the system one; `name_use`
        // then decides whether that one speaks the name (0) or not (9).
        set_extension_field(box.owner, "personal", str());
        set_extension_field(box.owner, column::name_use, key == "0" ? "true" : "false");
        box.set_state("menu");
    } else if (key.length() == 1 && key.at(0) >= '1' && key.at(0) <= '5') {
        // A number that is not listed in `personal_greetings` is ignored, so `personal` is not
        // pointed at a greeting the menu did not offer.
        if (split_to_set(get_extension_field(box.owner, column::personal_greetings), ' ').count(key) == 0)
            return;
        set_extension_field(box.owner, column::personal, personal_greeting_file(box.owner, key));
        box.set_state("menu");
    } else if (key == "*") {
        box.set_state("menu");
    }
}

static void name_check_key(mailbox& box, const str& key)
{
    if (key == "1") {
        box.set_state("name_play");
    } else if (key == "2" || key == "4") {
        // Key 2 puts the recorded name to use and key 4 turns it off; neither touches the
        // recording.
        set_extension_field(box.owner, column::name_use, key == "2" ? "true" : "false");
        owner_start(box);
    } else if (key == "3") {
        box.set_state("name_prerec");
    } else if (key == "*" && box.state == "name_postrec") {
        // The star depends on the state: after the recording it leaves the check, during the
        // replay it merely cuts the replay short and returns to the question.
        owner_start(box);
    } else if ((key == "#" || key == "*") && box.state == "name_play") {
        box.set_state("name_postrec");
    }
}

static void greeting_check_key(mailbox& box, const str& key)
{
    if (key == "1") {
        box.set_state("greet_play");
    } else if (key == "2") {
        // The greeting checked in this dialogue is number "1", the same one that greet_play plays;
        // numbers 2 to 5 are not handled here.
        set_extension_field(box.owner, column::personal, personal_greeting_file(box.owner, "1"));
        owner_start(box);
    } else if (key == "3") {
        box.set_state("greet_prerec");
    } else if (key == "4") {
        remove_file(personal_greeting_file(box.owner, "1"), true);
        // The number leaves the list along with its file, so "1 3" becomes "3" and the greeting
        // menu stops offering 1.
        std::set<str> numbers = split_to_set(get_extension_field(box.owner, column::personal_greetings), ' ');
        numbers.erase("1");
        set_extension_field(box.owner, column::personal_greetings, join_words(numbers));
        owner_start(box);
    } else if (key == "*" && box.state == "greet_postrec") {
        owner_start(box);
    } else if ((key == "#" || key == "*") && box.state == "greet_play") {
        box.set_state("greet_postrec");
    }
}

static void new_pin_key(mailbox& box, const str& key)
{
    if (box.state == "pin_greet") {
        if (owner_digit_key(key)) {
            // The first digit already counts as part of the new PIN, so it replaces whatever
            // `digits` held.
            box.digits = key;
            box.set_state("pin_enter");
        } else if (key == "*") {
            box.set_state("menu");
        }
    } else if (box.state == "pin_enter") {
        if (owner_digit_key(key)) {
            box.digits += key;
            // The domain sets the length; an unset or non-positive value means 4. With 6
            // configured, the sixth digit moves on to the check without a closing key.
            int size = domains.get(box.domain(), column::mb_pinsize).to_int();
            if ((int)box.digits.length() >= (size > 0 ? size : 4))
                box.set_state("pin_verify");
        } else if (key == "*") {
            box.set_state("pin_greet");
        }
    } else if (key == "1") {
        // Reached in pin_verify alone: the PIN is stored on key 1, after it has been read back,
        // and the star leaves the old one in force.
        set_extension_field(box.owner, column::mb_pin, box.digits);
        box.set_state("menu");
    } else if (key == "*") {
        box.set_state("menu");
    }
}

static void move_mailbox_key(mailbox& box, const str& key)
{
    box.stop_prompt();
    if (owner_digit_key(key)) {
        box.digits += key;
        // The first prefix that names an account is taken as if # had been pressed: with account
        // 201 and no shorter match, the third digit moves on. The inner call handles "#", so it
        // goes no deeper.
        if (find_target(box) != 0)
            move_mailbox_key(box, "#");
    } else if (key == "*") {
        // The star works in two stages: with digits typed it restarts the entry, with none it
        // returns to the message options.
        bool had = !box.digits.empty();
        box.digits = str();
        box.set_state(had ? "move_mailbox" : "next_message");
    } else if (key == "#") {
        if (find_target(box) != 0) {
            box.set_state("move_confirm");
        } else {
            box.digits = str();
            box.say("$a/mb_move_noexist.wav");
        }
    }
}

static void move_confirm_key(mailbox& box, const str& key)
{
    if (key == "1") {
        int target = find_target(box);
        if (target == 0)
            return;
        int id = box.head_id();
        // The head is dropped before the ownership test, so an item whose row has gone is also
        // taken off the list.
        box.list = box.list.fields_from(1, ' ').trim(str::lws);
        if (!owned_by(id, box.owner))
            return;
        if (is_extension_account(target)) {
            move_message(id, target);
            update_mwi_state(box.owner);
            // The state stays move_confirm, and the end of this prompt makes owner_eof read the
            // next message.
            box.say("$a/mb_moving.wav");
        } else {
            box.say("$a/mb_move_noexist.wav");
        }
    } else if (key == "2") {
        box.set_state("move_rec1");
    } else if (key == "3") {
        int target = find_target(box);
        int id = box.head_id();
        if (target == 0 || id == 0)
            return;
        // Copying leaves the list head where it is. Clearing `digits` lets the same message be
        // sent to a further number from "move_mailbox".
        if (copy_message_to_account(target, box.owner, id, box.digits)) {
            box.digits = str();
            box.set_state("move_mailbox");
        } else {
            box.say("$a/mb_move_noexist.wav");
        }
    } else if (key == "*") {
        box.digits = str();
        box.set_state("next_message");
    }
}

static void forwarding_menu_key(mailbox& box, const str& key)
{
    if (key == "1" || key == "2") {
        // Both following states append to `digits`, so a leftover would become the start of the
        // new number.
        box.digits = str();
        box.set_state(key == "1" ? "mm1" : "cc1");
    } else if (key == "3") {
        box.set_state("move_rec1");
    } else if ((key == "4" || key == "5") && box.message != 0 && messages.has_row(box.message)) {
        bool urgent = key == "4";
        // One cell holds the mark, so pressing 5 after 4 turns an urgent message into a private
        // one. The cell is read when messages are counted and when they are announced.
        messages.set(box.message, column::urgent, urgent ? "urgent" : "private", true, false);
        box.say(urgent ? "$a/mb_message_urgent.wav space20" : "$a/mb_message_private.wav space20");
    } else if (key == "*") {
        box.set_state(box.unsent_check() ? "menu" : "next_message");
    }
}

static void move_number_key(mailbox& box, const str& key)
{
    box.stop_prompt();
    if (owner_digit_key(key)) {
        box.digits += key;
    } else if (key == "#") {
        int target = find_target(box);
        if (target == 0 || !is_extension_account(target)) {
            // The list is left untouched, so after "not existing" the forwarding menu returns with
            // the same message at its head.
            box.set_state("mm2");
            return;
        }
        int id = box.head_id();
        box.list = box.list.fields_from(1, ' ').trim(str::lws);
        if (!owned_by(id, box.owner))
            return;
        move_message(id, target);
        box.say("$a/mb_moving.wav " + spoken_target(target));
        // Cleared after the digits have been used for the lookup. The state remains mm1, whose
        // prompt end leads through mm3 back to reading.
        box.digits = str();
        update_mwi_state(box.owner);
    } else {
        box.set_state("move_mb2");
    }
}

static void copy_number_key(mailbox& box, const str& key)
{
    box.stop_prompt();
    if (owner_digit_key(key)) {
        box.digits += key;
    } else if (key == "*") {
        box.digits = str();
        box.set_state("cc1");
    } else if (key == "#" && box.digits.empty()) {
        // With nothing typed, # ends the copying. For types "msg" and "vmail" that means the main
        // menu; otherwise, including when the row has gone, reading continues.
        str type = box.message != 0 && messages.has_row(box.message) ? messages.get(box.message, column::type) : str();
        if (type == "msg" || type == "vmail")
            box.set_state("menu");
        else
            box.read_next(false);
    } else if (key == "#") {
        int target = find_target(box);
        int id = box.head_id();
        if (target != 0 && id != 0 && copy_message_to_account(target, box.owner, id, box.digits))
            box.say("$a/mb_copied.wav " + spoken_target(target));
        else
            box.say("$a/aa_not_existing.wav");
        // Cleared after success and failure alike while the state stays cc1, so the next recipient
        // can be typed straight away.
        box.digits = str();
    } else {
        box.set_state("move_mb2");
    }
}

// Routes a key by the current state. A state with no branch here, such as name_prerec, rec1 or
// message_deleted, ignores keys and moves on when its prompt ends.
void mailbox::owner_dtmf(const str& key)
{
    if (state == "read_messages") {
        if (key == "*")
            set_state("menu");
        else if (key == "#")
            read_next(false);
    } else if (state == "menu") {
        owner_menu_key(*this, key);
    } else if (state == "greet_list") {
        greeting_choice_key(*this, key);
    } else if (state == "starcode") {
        if (owner_digit_key(key))
            digits += key;
        else if (key == "#" && !digits.empty())
            leave_to(digits);
        else if (key == "*")
            set_state("menu");
    } else if (state == "read_short" || state == "read_env" || state == "next_message") {
        review_key(*this, key);
    } else if (state == "call_back") {
        if (key == "1")
            leave_to(digits);
        else if (key == "*")
            set_state("next_message");
    } else if (state == "name_greet") {
        if (key == "1") {
            set_state("name_prerec");
        } else if (key == "2") {
            set_extension_field(owner, column::name_use, "false");
            owner_start(*this);
        }
    } else if (state == "name_rec" || state == "greet_rec") {
        if (key == "#" || key == "*")
            set_state(state == "name_rec" ? "name_postrec" : "greet_postrec");
    } else if (state == "rec2") {
        if (key == "#" || key == "*") {
            // The forwarding handlers work on the list head, so the fresh recording becomes a list
            // of one: message 42 gives "42:1". Any list from earlier reading is replaced.
            list = str(message, 0) + ":1";
            set_state("move_mb2");
        }
    } else if (state == "name_postrec" || state == "name_play") {
        name_check_key(*this, key);
    } else if (state == "greet_postrec" || state == "greet_play") {
        greeting_check_key(*this, key);
    } else if (state == "pin_greet" || state == "pin_enter" || state == "pin_verify") {
        new_pin_key(*this, key);
    } else if (state == "move_mailbox") {
        move_mailbox_key(*this, key);
    } else if (state == "move_confirm") {
        move_confirm_key(*this, key);
    } else if (state == "move_rec1") {
        if (key == "#")
            set_state("move_rec2");
        else if (key == "*")
            set_state(move_menu_state());
    } else if (state == "move_rec2") {
        if (key == "*") {
            // The star withdraws the comment by clearing the cell, while # keeps it; both return
            // to the menu the message came from.
            int id = head_id();
            if (id != 0 && messages.has_row(id))
                messages.set(id, column::comment, str(), true, false);
        }
        if (key == "#" || key == "*")
            set_state(move_menu_state());
    } else if (state == "move_mb2") {
        forwarding_menu_key(*this, key);
    } else if (state == "mm1") {
        move_number_key(*this, key);
    } else if (state == "mm2" || state == "mm3") {
        if (key == "#" || key == "*") {
            // Once a message has been moved, its row is either retyped to "vmail" or deleted, so
            // unsent_check is false and reading goes on. A recording that was not sent goes back
            // to the main menu.
            if (unsent_check())
                set_state("menu");
            else
                read_next(false);
        }
    } else if (state == "cc1") {
        copy_number_key(*this, key);
    }
}
