// rooms/mailbox_dialogue.cpp -- the mailbox dialogue: the entry, the state
// change, the prompts of the deposit states, the end of a prompt list and the
// dialog timers (see rooms/mailbox.h).
#include <set>

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "accounts/number_patterns.h"
#include "accounts/recording_files.h"
#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/leg_states.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/announcements.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "settings/languages.h"
#include "runtime/text_tools.h"

namespace {

const str mailbox_beep = "$m/mb_beep.wav";
const str mailbox_leave_after_tone = "$a/mb_leave_msg_after_tone.wav";

bool mailbox_reads_message(const str& state)
{
    return state == "read_short" || state == "read_env";
}

// The states that set_state must end with a stop of the recording.
bool mailbox_records(const str& state)
{
    return state == "record" || state == "name_rec" || state == "greet_rec" || state == "rec2" ||
           state == "move_rec2";
}

// The states in which the caller waits for the deposit: IVR time.
bool mailbox_waits_in_dialogue(const str& state)
{
    return state == "announcement" || state == "announcement3" || state == "full" || state == "thanks" ||
           state == "thanks2" || state == "after_recording";
}

}  // namespace

// Empty words add nothing, not even a blank, so callers can pass optional parts such as the
// operator offer without testing them.
void add_prompt_words(str& list, const str& words)
{
    if (words.empty())
        return;
    if (!list.empty())
        list += " ";
    list += words;
}

// An account whose `name_use` is not "true" is spoken by its number: alias "204" gives its digits,
// while an alias such as "anna" gives nothing and the sentence is played without a name.
str mailbox_spoken_name(int account)
{
    if (get_extension_field(account, column::name_use).equals_nocase("true"))
        return recorded_name_file(account);
    str alias = get_account_name(account);
    return is_dial_string(alias) ? say_digits(alias) : str();
}

static str mailbox_operator_offer(const mailbox& box)
{
    if (box.escape_destination().empty())
        return str();
    // The number after "space" counts tenths of a second, as the arithmetic in mailbox_pin_key
    // shows, so this leaves two seconds to press the key.
    return "$a/mb_connect_operator.wav $a/bi_press_0.wav space20";
}

// Builds the greeting in one of three forms: the owner's personal one, one with his name or
// number, or a neutral one. The beep closes all of them, because on_eof starts the recording as
// soon as the list has been played.
static str mailbox_greeting_prompts(const mailbox& box)
{
    str list;
    str personal = get_extension_field(box.owner, column::personal);
    if (!personal.empty()) {
        add_prompt_words(list, personal);
        // With "false" a personal greeting is followed by the beep alone. The setting has no
        // effect on the other two forms.
        if (domains.get(box.domain(), column::record_annoucement) != "false") {
            add_prompt_words(list, mailbox_leave_after_tone);
            add_prompt_words(list, mailbox_operator_offer(box));
        }
    } else {
        str name_file = recorded_name_file(box.owner);
        bool has_name = is_nonempty_file(name_file);
        str alias = get_account_name(box.owner);
        // The neutral wording is used when the owner refuses his name, or when there is neither a
        // recorded name nor a number to say. Otherwise a recorded name goes before the alias:
        // without a file, alias "204" is read out as digits.
        if (get_extension_field(box.owner, column::name_use) == "false" || (!has_name && !is_dial_string(alias))) {
            add_prompt_words(list, "$a/mb_you_have_reached.wav");
        } else {
            add_prompt_words(list, "$a/mb_this_is_the_mailbox_of.wav");
            add_prompt_words(list, has_name ? name_file : say_digits(alias));
        }
        add_prompt_words(list, mailbox_leave_after_tone);
        add_prompt_words(list, mailbox_operator_offer(box));
    }
    add_prompt_words(list, mailbox_beep);
    return list;
}

static str after_recording_prompts(const mailbox& box)
{
    // The list ends in a pause, and on_eof then plays it again, so the choices repeat until the
    // caller acts or a timer fires.
    str list = "$a/mb_after_recording.wav";
    if (!box.escape_destination().empty())
        add_prompt_words(list, "$a/mb_connect_operator.wav $a/bi_press_0.wav");
    add_prompt_words(list, "space10 $a/mb_to_send.wav");
    add_prompt_words(list, mailbox_spoken_name(box.owner));
    add_prompt_words(list, "$a/bi_press_9.wav space20");
    return list;
}

// A new owner state has to be added to this set. state_prompts, on_eof and on_dtmf all ask here
// before they pass a state to the owner's methods; a missing word would be logged as illegal and
// its keys ignored.
bool is_owner_state(const str& state)
{
    static const std::set<str> owner_states = {
        "name_greet",   "menu",       "read_messages", "read_short",   "read_env",     "next_message",
        "message_deleted", "call_back", "starcode",    "name_prerec",  "name_rec",     "name_postrec",
        "name_play",    "greet_prerec", "greet_rec",   "greet_postrec", "greet_play",  "greet_list",
        "pin_greet",    "pin_enter",  "pin_verify",    "rec1",         "rec2",         "move_mailbox",
        "move_confirm", "move_rec1",  "move_rec2",     "move_mb2",     "mm1",          "mm2",
        "mm3",          "cc1"};
    return owner_states.count(state) != 0;
}

// An empty result steers set_state: it plays nothing and goes to its recording branch instead.
// "pin_hold" has no entry here, because mailbox_pin_key sets that state and its silence directly.
str mailbox::state_prompts()
{
    if (state == "announcement")
        return mailbox_greeting_prompts(*this);
    if (state == "announcement3")
        return mailbox_leave_after_tone + " " + mailbox_beep;
    if (state == "full")
        return "$a/mb_full.wav";
    if (state == "record" || state == "wait_pin")
        return str();
    if (state == "after_recording")
        return after_recording_prompts(*this);
    if (state == "thanks")
        return "$a/mb_thank_you_for_message.wav";
    if (state == "thanks2")
        return "$a/mb_message_deleted.wav";
    if (state == "ask_pin")
        return "$a/ex_enter_access_code.wav";
    if (state == "wrong_pin")
        return "$a/mb_wrong_pin.wav space20";
    if (is_owner_state(state))
        return owner_prompts();
    if (log_enabled(3, 0))
        log_message(3, 0, str::format("Mailbox: Illegal state %s", state), str::null);
    return str();
}

void mailbox::on_route(bool owner_flag)
{
    // Tested before anything is done to the call, so a domain with external voicemail sends owners
    // away too, and the other legs are not hung up here.
    str voicemail = domains.get(domain(), column::voicemail);
    if (!voicemail.empty()) {
        redirect_to_external_voicemail(voicemail);
        return;
    }
    hangup_other_legs(call_object, leg_row);
    set_call_state(call_object, "connected");
    set_leg_state(leg_row, "connected");
    legs.set(leg_row, column::type, cobjs.get(call_object, column::type), true, false);
    sns_clear_dialog_timeout(leg_name);
    arm_inactivity_timer(0);
    // The test for owner 0 keeps a leg whose `ext` reads as 0 from passing as the owner of a
    // mailbox without an account.
    bool is_owner = owner_flag || (owner != 0 && legs.get(leg_row, column::ext).to_int() == owner);
    sns_fax_detection(leg_name, true);
    set_call_segment(call_object, segment_talking);
    // Assigned directly and not through set_state: the call is only starting, so there is no
    // earlier state whose recording or playback speed would have to be wound up.
    state = initial_state(is_owner);
    prompts = state_prompts();
    play_prompts();
}

// The recordings of the owner's states: a message to send on, the name,
// greeting 1 and a comment.
void mailbox::start_owner_recording(int limit)
{
    // set_state comes here for each state without prompts except "record". Those that record
    // nothing, such as "wait_pin", leave through the last branch before the leg is touched.
    str file;
    bool compress = false;
    if (state == "rec2") {
        message = create_message(call_object, owner, "msg");
        file = messages.get(message, column::filename);
    } else if (state == "name_rec") {
        file = recorded_name_file(owner);
    } else if (state == "greet_rec") {
        // Going through a set keeps "1" from being listed twice when the greeting is recorded
        // again: "2 3" becomes "1 2 3", and "1 2" stays as it is.
        std::set<str> numbers = split_to_set(get_extension_field(owner, column::personal_greetings), ' ');
        numbers.insert("1");
        set_extension_field(owner, column::personal_greetings, join_words(numbers));
        file = personal_greeting_file(owner, "1");
    } else if (state == "move_rec2") {
        int id = head_id();
        if (id == 0 || !messages.has_row(id))
            return;
        file = comment_file(id);
        messages.set(id, column::comment, file, true, false);
        compress = true;
    } else {
        return;
    }
    sns_set_dialog_state(leg_row, leg_name, str(), false, false, false, str(), true, 200, "Ok", str(), false);
    sns_set_recording(leg_name, "mailbox", file, compress, false);
    // Only the comment is limited by a timer here; on_timeout then leads on to the menu for moving
    // the message.
    if (state == "move_rec2" && limit > 0)
        sns_set_dialog_timeout(leg_name, str(limit * 1000, 0), "comment", str());
}

// Runs in a fixed order: what the old state left open is closed while `state` still holds the old
// word, then the word changes, and then the new prompts are played or a recording starts. Setting
// the current state again is allowed and replays its prompts.
void mailbox::set_state(const str& new_state)
{
    int limit = max_duration();
    // Listening and recording go without key presses for long stretches, so the inactivity timer
    // gets the maximum duration, or 3300 seconds when the domain sets none.
    if (mailbox_reads_message(state) || new_state == "record")
        arm_inactivity_timer(limit > 0 ? limit : 3300);
    if (new_state == "menu")
        delete_unsent_messages(owner);
    set_call_segment(call_object, mailbox_waits_in_dialogue(new_state) ? segment_waiting : segment_talking);
    // Must run before `state` changes. It makes the deposit a finished "vmail" message, whether a
    // key, the "stop" timer or the end of the recording led here.
    if (state == "record" && new_state != "record")
        finish_recording(0);
    str old_state = state;
    state = new_state;
    if (mailbox_reads_message(state))
        speed = "1";
    if (mailbox_reads_message(old_state))
        sns_set_playback_speed(leg_name, 1);
    prompts = state_prompts();
    if (prompts.empty()) {
        if (state == "record") {
            // The row comes first because it supplies the file name to record to. It stays of type
            // "com" until finish_recording completes it.
            message = create_message(call_object, owner, "com");
            sns_set_dialog_state(leg_row, leg_name, str(), false, false, false, str(), true, 200, "Ok", str(),
                                 false);
            sns_set_recording(leg_name, "mailbox", messages.get(message, column::filename), true, false);
            // The timer takes milliseconds as text: a limit of 120 seconds is passed as "120000".
            // on_timeout answers "stop" by offering the choices after a recording.
            if (limit > 0)
                sns_set_dialog_timeout(leg_name, str(limit * 1000, 0), "stop", str());
        } else {
            start_owner_recording(limit);
        }
        return;
    }
    // This is what ends the owner's recordings; for "record", finish_recording has already done so
    // above.
    if (mailbox_records(old_state))
        sns_set_recording(leg_name, "mailbox", str(), false, false);
    play_prompts();
}

void mailbox::read_next(bool drop)
{
    // The items read "<row>:<ordinal>", so dropping the head of "57:1 60:2" leaves "60:2", and
    // message 60 is read next.
    if (drop)
        list = list.fields_from(1, ' ').trim(str::lws);
    if (list.empty()) {
        set_state("menu");
        return;
    }
    message = list.field(0, ' ').field(0, ':').to_int();
    set_state("read_short");
}

void mailbox::on_eof()
{
    // The state moves on only once no prompt is left to play.
    if (play_prompts())
        return;
    if (state == "announcement" || state == "announcement3") {
        set_state("record");
    } else if (state == "full" || state == "thanks" || state == "thanks2") {
        end_the_call();
    } else if (state == "record") {
        // The core ended the recording: the message is stored and announced
        // now, since a hang-up in "thanks" no longer does it.
        int stored = message;
        // The state changes first because leaving "record" runs finish_recording, which sets the
        // type "vmail". Delivered before that, the deposit would get no copies for
        // `mailbox_access`.
        set_state("thanks");
        deliver_deposit(stored);
    } else if (state == "after_recording") {
        // Setting the same state again rebuilds the list and plays the choices once more.
        set_state(state);
    } else if (state == "pin_hold") {
        check_pin();
    } else if (state == "wrong_pin") {
        if (counts.to_int() >= 3)
            end_the_call();
        else
            set_state("ask_pin");
    } else if (is_owner_state(state)) {
        owner_eof();
    }
}

void mailbox::on_timeout(const str& name, const str&)
{
    // The state is tested along with the name, so a "stop" that fires after the caller has already
    // ended the recording by key does nothing.
    if (name == "stop" && state == "record") {
        // From here the caller has 30 seconds to choose.
        sns_set_dialog_timeout(leg_name, "30000", "inactive", str());
        set_state("after_recording");
    } else if (name == "comment" && state == "move_rec2") {
        set_state(audio_prompt_exists("$a/mb_to_move2.wav", call_language(call_object)) ? "move_mb2"
                                                                                         : "move_confirm");
    } else if (name == "inactive") {
        int call = call_object;
        // Settles the call by its state before the leg is ended: a caller who stays silent in
        // "after_recording" still has his message delivered.
        on_hangup();
        hangup_call(call, 486, "Busy Here");
    }
}
