// rooms/mailbox_owner_prompts.cpp -- the owner's side of the mailbox
// dialogue: the prompt lists of the owner's states, the end of their prompts
// and the entry from the greeting star code (see rooms/mailbox.h).
#include "accounts/account_fields.h"
#include "accounts/number_patterns.h"
#include "accounts/recording_files.h"
#include "accounts/timezones.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/leg_states.h"
#include "calls/call_ending.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/announcements.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/text_tools.h"
#include "runtime/time.h"
#include "settings/languages.h"
#include "settings/settings.h"
#include "sip/name_addr.h"
#include "sip/sip_uri.h"
#include "accounts/extension_fields.h"

// Decides what the owner hears in each dialogue state and where the dialogue goes when those
// prompts run out. owner_prompts turns `state` into one text of space-separated prompt words,
// built from message rows, domain settings and extension fields; owner_eof then picks the
// follow-up state, so a dialogue without key presses still advances. Keys handled by owner_dtmf
// can change the state before that. The sender's number found here feeds the envelope, the
// callback option and the callback key; it is empty when the row is gone or the sender's user part
// cannot be dialled, and that option then disappears.
str message_sender_number(int message_id)
{
    if (message_id == 0 || !messages.has_row(message_id))
        return str();
    str from = messages.get(message_id, column::from);
    if (from.empty())
        return str();
    str number = name_addr(from).uri().user();
    return is_dial_string(number) ? number : str();
}

bool mailbox::prompt_exists(const str& prompt) const
{
    // Asked in the call's language, so the same mailbox can offer a different set of menu options
    // to calls in different languages.
    return audio_prompt_exists(prompt, call_language(call_object));
}

int mailbox::head_id() const
{
    // For "12:1 15:2" this is 12. An empty list gives 0, which callers test before they use the
    // row.
    return list.field(0, ' ').field(0, ':').to_int();
}

static str message_count_prompts(mailbox& box)
{
    int fresh = box.new_count();
    int saved = box.saved_count();
    str list = "$a/mb_you_have.wav";
    if (fresh > 0) {
        // A count of one has its own recording instead of going through say_number. Two new and
        // one saved message give: you have, 2, new, and, one, saved, messages.
        add_prompt_words(list, fresh == 1 ? str("$a/bi_1f.wav") : say_number(fresh));
        add_prompt_words(list, "$a/mb_new.wav");
    }
    if (fresh > 0 && saved > 0)
        add_prompt_words(list, "$a/mb_and.wav");
    if (saved > 0) {
        add_prompt_words(list, saved == 1 ? str("$a/bi_1f.wav") : say_number(saved));
        add_prompt_words(list, "$a/mb_saved.wav");
    }
    if (fresh + saved == 0) {
        add_prompt_words(list, say_number(0));
        add_prompt_words(list, "$a/mb_messages.wav space20");
    } else {
        // Singular or plural follows the total, not the last number spoken: one new and one saved
        // message end in "messages".
        add_prompt_words(list, fresh + saved == 1 ? "$a/mb_message.wav" : "$a/mb_messages.wav");
    }
    return list;
}

static str message_envelope(const mailbox& box, int id)
{
    walltime start;
    start.from_text(messages.get(id, column::start));
    str list = "$a/bi_received.wav";
    // The stored start is set against the current time and spoken in the zone of the mailbox's
    // owner, not that of the sender.
    add_prompt_words(list, say_timestamp(start.ms, walltime_now().ms, get_setting(setting_language_audio),
                                         get_account_timezone(box.owner)));
    str number = message_sender_number(id);
    if (!number.empty()) {
        add_prompt_words(list, "$a/bi_from.wav");
        add_prompt_words(list, say_phone_number(number));
    }
    return list;
}

static str message_prompts(const mailbox& box, bool envelope)
{
    int id = box.head_id();
    // The list may name a row deleted since it was made; nothing is then announced.
    if (id == 0 || !messages.has_row(id))
        return str();
    str list;
    if (!envelope) {
        add_prompt_words(list, "$a/mb_number.wav");
        // The spoken number is the item's second part, fixed when the list was made: for "15:2" it
        // is 2, even after earlier items have been taken off.
        add_prompt_words(list, say_number(box.list.field(0, ' ').field(1, ':').to_int()));
    }
    // Key 5 asks for the envelope outright, so it is spoken whatever the domain says; a normal
    // reading includes it just when `play_envelope` is "true".
    if (envelope || domains.get(box.domain(), column::play_envelope) == "true")
        add_prompt_words(list, message_envelope(box, id));
    str urgent = messages.get(id, column::urgent);
    if (urgent == "urgent")
        add_prompt_words(list, "$a/mb_marked_urgent.wav");
    else if (urgent == "private")
        add_prompt_words(list, "$a/mb_marked_private.wav");
    // The recording is the last word of the same prompt text, so one prompt end covers
    // announcement and message, and owner_eof sees a single event for both.
    add_prompt_words(list, messages.get(id, column::filename));
    return list;
}

static str message_option_prompts(const mailbox& box)
{
    str list = "$a/mb_end_of_message.wav $a/mb_to_repeat.wav $a/bi_press_4.wav space5 $a/mb_to_delete.wav "
               "$a/bi_press_7.wav space5";
    // Key 8 is announced under the same condition that review_key applies, so the owner is not
    // offered a callback that would be ignored.
    if (!message_sender_number(box.head_id()).empty())
        add_prompt_words(list, "$a/mb_to_callback.wav $a/bi_press_8.wav space5");
    // The domain setting governs the announcement alone; review_key accepts key 5 either way.
    if (domains.get(box.domain(), column::play_envelope) == "true")
        add_prompt_words(list, "$a/mb_to_envelope.wav $a/bi_press_5.wav space5");
    add_prompt_words(list, "$a/mb_to_help.wav $a/bi_press_0.wav space20");
    return list;
}

static str main_menu_prompts(const mailbox& box)
{
    str list = "$a/mb_main_menu.wav $a/mb_main_menu1.wav $a/mb_main_menu2.wav $a/mb_main_menu3.wav "
               "$a/mb_main_menu4.wav";
    // Option 5 is spoken only where its prompt is recorded; the key itself works regardless.
    if (box.prompt_exists("$a/mb_enter_choice2.wav"))
        add_prompt_words(list, "$a/mb_enter_choice2.wav $a/bi_press_5.wav");
    add_prompt_words(list, "$a/mb_main_menu9.wav space50");
    return list;
}

// The recorded greetings (a number out of 1 to 5 or without its file is
// dropped from `personal_greetings`), the system greeting with the name and
// the plain system greeting.
static str greeting_choice_prompts(const mailbox& box)
{
    str list;
    std::set<str> numbers = split_to_set(get_extension_field(box.owner, column::personal_greetings), ' ');
    std::set<str> kept;
    for (const str& number : numbers) {
        int n = number.to_int();
        str file = personal_greeting_file(box.owner, number);
        // Comparing with str(n, 0) rejects spellings such as "03", which would read as 3 but name
        // another file and be listed beside the real "3".
        if (n < 1 || n > 5 || number != str(n, 0) || !is_nonempty_file(file)) {
            // The delete is limited to proper numbers 1 to 5, so odd text in the field does not
            // choose a file to remove. What can be left at this point is an empty file.
            if (n >= 1 && n <= 5 && number == str(n, 0))
                remove_file(file, true);
            continue;
        }
        kept.insert(number);
        add_prompt_words(list, "$a/aa_for.wav");
        add_prompt_words(list, file);
        add_prompt_words(list, get_press_prompt(n));
        add_prompt_words(list, "space10");
    }
    // Written back only after a change: with "1 07 3" and no file for 3, the field becomes "1".
    // This also keeps greeting_choice_key, which tests the field, in step with what was offered.
    if (kept != numbers)
        set_extension_field(box.owner, column::personal_greetings, join_words(kept));
    str name = mailbox_spoken_name(box.owner);
    // Without a spoken name the choice with the name is not announced, while the plain system
    // greeting on 9 is offered in either case.
    if (!name.empty()) {
        add_prompt_words(list, "$a/aa_for.wav $a/mb_this_is_the_mailbox_of.wav");
        add_prompt_words(list, name);
        add_prompt_words(list, "$a/bi_press_0.wav space10");
    }
    add_prompt_words(list, "$a/aa_for.wav $a/mb_you_have_reached.wav $a/bi_press_9.wav space50");
    return list;
}

static str forwarding_menu_prompts(const mailbox& box)
{
    str list = "$a/mb_move.wav $a/bi_press_1.wav $a/mb_copy.wav $a/bi_press_2.wav";
    // A message the owner recorded to send on is already in the owner's voice, so no comment is
    // offered for it. The type comes from `message`, which must be set before this state is
    // entered.
    if (messages.get(box.message, column::type) != "msg")
        add_prompt_words(list, "$a/mb_to_comment.wav $a/bi_press_3.wav");
    if (box.prompt_exists("$a/mb_to_mark_urgent.wav"))
        add_prompt_words(list, "$a/mb_to_mark_urgent.wav $a/bi_press_4.wav");
    if (box.prompt_exists("$a/mb_to_mark_private.wav"))
        add_prompt_words(list, "$a/mb_to_mark_private.wav $a/bi_press_5.wav");
    add_prompt_words(list, "space20");
    return list;
}

str mailbox::owner_prompts()
{
    if (state == "name_greet")
        return "$a/mb_no_name_ask1.wav $a/mb_no_name_ask2.wav $a/mb_no_name_ask3.wav space20";
    if (state == "menu")
        return main_menu_prompts(*this);
    if (state == "read_messages")
        return message_count_prompts(*this);
    // Both states share one builder; the flag drops the message number and forces the envelope for
    // read_env.
    if (state == "read_short" || state == "read_env")
        return message_prompts(*this, state == "read_env");
    if (state == "next_message")
        return message_option_prompts(*this);
    if (state == "message_deleted")
        return "$a/mb_message_deleted.wav";
    if (state == "call_back")
        return "$a/mb_callback_number.wav " + say_digits(digits) +
               " $a/mb_confirm.wav $a/bi_press_1.wav $a/mb_cancel.wav $a/bi_press_star.wav space20";
    if (state == "starcode")
        return "space20";
    if (state == "name_prerec")
        return "$a/mb_record_name_start.wav $m/mb_beep.wav";
    if (state == "name_postrec" || state == "greet_postrec")
        return "$a/mb_record_name_verify.wav space20";
    if (state == "name_play")
        return recorded_name_file(owner);
    if (state == "greet_prerec")
        return "$a/mb_record_greet_start.wav $m/mb_beep.wav";
    // Greeting "1" is the one that this dialogue records, so the replay plays exactly that file.
    if (state == "greet_play")
        return personal_greeting_file(owner, "1");
    if (state == "greet_list")
        return greeting_choice_prompts(*this);
    if (state == "pin_greet")
        return "$a/mb_pin_greet.wav space20";
    if (state == "pin_verify")
        return "$a/mb_pin_verify1.wav " + say_digits(digits) + " $a/mb_pin_verify2.wav space20";
    if (state == "rec1")
        return "$a/mb_recordmessage.wav $m/mb_beep.wav";
    if (state == "move_mailbox")
        return "$a/mb_move_mailbox.wav space20";
    if (state == "move_confirm")
        return "$a/mb_to_send.wav " + say_digits(digits) +
               " $a/bi_press_1.wav space10 $a/mb_to_comment.wav space10 $a/mb_to_copy.wav space20";
    if (state == "move_rec1")
        return "$a/code_record_start.wav $m/mb_beep.wav";
    if (state == "move_mb2")
        return forwarding_menu_prompts(*this);
    if (state == "mm1")
        return "$a/code_speeda.wav space20";
    if (state == "mm2")
        return "$a/aa_not_existing.wav space20";
    if (state == "mm3")
        return "space10";
    if (state == "cc1")
        return "$a/mb_sendmessagerecipalm.wav space20";
    // name_rec, greet_rec, rec2, move_rec2, pin_enter: nothing to play.
    return str();
}

str mailbox::move_menu_state() const
{
    // The presence of one prompt selects between the numbered forwarding menu and the simpler
    // confirm dialogue. review_key, which has no target number yet, swaps the second answer for
    // "move_mailbox".
    return prompt_exists("$a/mb_to_move2.wav") ? str("move_mb2") : str("move_confirm");
}

bool mailbox::unsent_check() const
{
    // True while the forwarded row exists and still has type "msg". Moving it changes the type or
    // deletes the row, so the answer turns false after a completed move.
    return message != 0 && messages.has_row(message) && messages.get(message, column::type) == "msg";
}

void mailbox::owner_eof()
{
    if (state == "name_greet" || state == "menu" || state == "name_postrec" || state == "greet_postrec" ||
        state == "move_mb2") {
        // Setting the state to itself begins it again, so these questions repeat until a key is
        // pressed.
        set_state(state);
    } else if (state == "read_messages" || state == "message_deleted" || state == "move_confirm") {
        // After a move or delete the list has already lost its head, so this goes on with the
        // message that followed.
        read_next(false);
    } else if (state == "read_short" || state == "read_env") {
        set_state("next_message");
    } else if (state == "next_message") {
        int id = head_id();
        // A message heard through to the end of its options becomes saved without a key. Just this
        // row is marked, unlike key 9, which also covers the copies of the same deposit.
        if (id != 0 && messages.has_row(id))
            messages.set(id, column::new_, "false", true, false);
        read_next(true);
    } else if (state == "name_prerec") {
        // The start prompt ends with the beep, so the recording state has to follow its end and
        // not the key that asked for it.
        set_state("name_rec");
    } else if (state == "name_rec" || state == "name_play") {
        set_state("name_postrec");
    } else if (state == "greet_prerec") {
        set_state("greet_rec");
    } else if (state == "greet_rec" || state == "greet_play") {
        set_state("greet_postrec");
    } else if (state == "rec1") {
        set_state("rec2");
    } else if (state == "move_rec1") {
        set_state("move_rec2");
    } else if (state == "move_rec2") {
        set_state(move_menu_state());
    } else if (state == "mm1") {
        set_state("mm3");
    } else if (state == "mm2") {
        // With an empty list there is no message left to forward, so the main menu takes the place
        // of the forwarding menu.
        set_state(list.empty() ? "menu" : "move_mb2");
    } else if (state == "mm3") {
        if (unsent_check())
            set_state("menu");
        else
            read_next(false);
    }
}

void mailbox::start_from_star_code()
{
    // The caller's leg is the one kept; the others are ended before the call is marked connected
    // and the greeting dialogue takes over.
    hangup_other_legs(call_object, leg_row);
    set_call_state(call_object, "connected");
    sns_clear_dialog_timeout(leg_name);
    arm_inactivity_timer(0);
    // `state` is assigned directly and the prompts are built and played here, in that order,
    // because state_prompts depends on the state. From here the usual chain runs: recording, then
    // the check that can put greeting "1" to use.
    state = "greet_prerec";
    prompts = state_prompts();
    play_prompts();
}
