// rooms/conference.cpp -- the conference script: welcome, PIN entry, the
// recorded name, entering and leaving the mixer (see the header). The room
// keys and the participants mail are in conference_keys.cpp.
#include "rooms/conference.h"

#include "accounts/account_fields.h"
#include "calls/call_ending.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/wipers.h"
#include "ivr/announcements.h"
#include "rooms/conference_log.h"
#include "rooms/conference_schedule.h"
#include "rooms/pin_guard.h"
#include "runtime/protocol_words.h"
#include "runtime/time.h"
#include "sip/name_addr.h"

namespace {

// Leads a caller through a conference room as a state machine driven by call events. Each event
// builds a short-lived conference object, so whatever must last until the next event is kept in
// the call's values and cells. The usual path is welcome, PIN, an optional recorded name, the
// count of participants and then the mixer; on_eof moves on when a prompt ends, on_dtmf when a key
// arrives. The key names the mixer and also finds the other members, so it must be set before
// members are counted or the room is entered.
const str room_state_welcome = "welcome";
const str room_state_enterpin = "enterpin";
const str room_state_wrongpin = "wrongpin";
const str room_state_pinhold = "pinhold";
const str room_state_ask = "ask";
const str room_state_rec = "rec";
const str room_state_rightpin = "rightpin";
const str room_state_conference = "conference";
const str room_role_chair = "chair";
const str room_role_participant = "participant";
const str room_recname_id = "recname";

// The name recordings of this run: conf1.wav, conf2.wav, ...
int room_recorded_names = 0;

// After this many wrong PINs in one call the caller hears the wrong-PIN
// prompt a last time and the call ends.
const int room_most_wrong_pins = 3;

}  // namespace

str conference_recording_file(const str& key)
{
    return str::format("%s/conference%s.wav", "recordings", key);
}

// A leg id of 0 selects the call's own leg. values[2] holds the role and the booking in one text:
// "chair 12" gives the role "chair" and schedule 12, while "chair" alone leaves the schedule
// empty.
conference::conference(int call_object_id, int leg_id)
    : call_script(call_object_id), leg_row(leg_id ? leg_id : leg.to_int())
{
    leg_name = legs.get(leg_row, column::id);
    room = users.get(account.to_int(), column::id).to_int();
    role_word = values[2].field(0, ' ');
    schedule_id = values[2].field(1, ' ');
}

conference::~conference()
{
    // Joins the two words again for the next event. Until this runs, a role changed during the
    // event is only in role_word, not in values[2].
    values[2] = schedule_id.empty() ? role_word : role_word + " " + schedule_id;
}

str schedule_recording_file(int schedule_id)
{
    // The start time is part of the name when the booking has one, so a booking moved to another
    // start records into another file.
    str start = schedules.get(schedule_id, column::start);
    if (start.empty())
        return str::format("%s/schedule%d.wav", "recordings", schedule_id);
    return str::format("%s/schedule%d-%s.wav", "recordings", schedule_id, start);
}

str conference::room_cell(const str& column) const
{
    return conferences.get(room, column);
}

str conference::schedule_cell(const str& column) const
{
    // An empty schedule_id means a room without a booking, whose booking settings all read as
    // empty.
    if (schedule_id.empty())
        return str();
    return schedules.get(schedule_id.to_int(), column);
}

str conference::key_for_log() const
{
    return schedule_id.empty() ? key() : str::format("schedule %s", schedule_id);
}

void conference::set_key(const str& new_key)
{
    // The key goes into the table at once as well, because members() searches the `i4` cells and
    // would otherwise miss this call within the same event.
    values[3] = new_key;
    cobjs.set(call_object, column::i4, new_key, false, false);
}

std::vector<int> conference::members() const
{
    // An empty key would match calls that have not chosen a mixer yet, so it gives no members.
    if (key().empty())
        return {};
    // The calls are found by room account and key, whatever their state: a caller still hearing
    // prompts after the PIN counts too.
    return cobjs.select_rows_2(column::iu, account, column::i4, key(), 0x7fffffff, 0, false);
}

int conference::member_count() const
{
    return (int)members().size();
}

bool conference::is_last_moderator() const
{
    for (int member : members()) {
        if (member == call_object)
            continue;
        // Any role other than participant, the empty one included, counts as a possible moderator.
        // The call itself is left out, so a room with no other member gives true.
        if (cobjs.get(member, column::i3).field(0, ' ') != room_role_participant)
            return false;
    }
    return true;
}

bool conference::moderator_present() const
{
    for (int member : members()) {
        // This call's role comes from role_word, since its cell may still hold the value from
        // before this event.
        str member_role = member == call_object ? role_word : cobjs.get(member, column::i3).field(0, ' ');
        if (member_role == room_role_chair)
            return true;
    }
    return false;
}

bool conference::needs_pin() const
{
    // A scheduled room asks in every case, because the PIN is what selects the booking.
    return room_cell(column::type) == "scheduled" || !room_cell(column::upin).empty() ||
           !room_cell(column::pin).empty();
}

str conference::intro_mode() const
{
    return room_cell(column::intro);
}

str conference::enter_action() const
{
    // "no_mod" matches neither of the unmute words tested in enter_room, so a room without a
    // booking is not muted there.
    return schedule_id.empty() ? str("no_mod") : schedule_cell(column::mod_enter);
}

str conference::exit_action() const
{
    return schedule_id.empty() ? str("no_change") : schedule_cell(column::mod_exit);
}

bool conference::schedule_records() const
{
    return !schedule_id.empty() && schedule_cell(column::record) == str::t;
}

void conference::send_play(const str& file)
{
    sns_set_dialog_state(leg_row, leg_name, file, false, true, false, str(), true, 200, c_ok, str(), false);
}

void conference::stop_play()
{
    sns_set_dialog_state(leg_row, leg_name, str(), false, false, false, str(), true, 200, c_ok, str(), false);
}

bool conference::play_next()
{
    if (prompt.empty())
        return false;
    // Takes the first file off the list and leaves the rest for the next on_eof: "space10
    // $a/co_welcome_conference.wav" plays space10 and keeps the welcome file. False tells the
    // caller that the list is used up.
    str file = prompt.field(0, ' ');
    prompt = prompt.fields_from(1, ' ').trim(str::lws);
    send_play(file);
    return true;
}

str conference::state_prompts()
{
    if (state == room_state_welcome) {
        // With no introduction and no PIN there is nothing to play: the call enters the mixer from
        // here, and the empty result keeps on_route from starting a prompt. This function can
        // therefore change the state.
        if (intro_mode() == "none" && !needs_pin()) {
            set_key(str::format("-%s", account));
            set_state(room_state_conference);
            return str();
        }
        return "space10 $a/co_welcome_conference.wav";
    }
    if (state == room_state_enterpin)
        return "$a/co_enter_pin.wav";
    if (state == room_state_wrongpin)
        return "$a/co_wrong_pin.wav";
    if (state == room_state_ask)
        return "$a/co_say_name.wav $m/mb_beep.wav";
    if (state != room_state_rightpin)
        return str();
    // The count includes this call, whose key is already set. With four members the caller hears
    // the number 3, with two the "there is" text, and alone the "only one" text.
    int n = member_count();
    str list = "$a/co_right_pin.wav";
    if (n == 1)
        list += " $a/co_only_one.wav";
    else if (n == 2)
        list += " $a/co_there_is.wav";
    else if (n > 2)
        list += str::format(" $a/co_there_are.wav %s $a/co_more_participants.wav", say_number(n - 1).trim(str::lws));
    if (schedule_records())
        list += " $a/co_record.wav";
    return list;
}

void conference::after_pin()
{
    // The name is asked for before the participant count is spoken, so both paths meet in the
    // rightpin state.
    set_state(intro_mode() == "ask_name" ? room_state_ask : room_state_rightpin);
}

void conference::set_state(const str& new_state)
{
    // The same state again does nothing and replays nothing; wrong_pin relies on its own replay
    // for that case.
    if (state == new_state)
        return;
    set_call_segment(call_object, new_state == room_state_conference ? segment_talking : segment_waiting);
    // Leaving the recording state ends the name recording: the same recording id with an empty
    // file.
    if (state == room_state_rec)
        sns_set_recording(leg_name, room_recname_id, str(), false, false);
    if (new_state == room_state_rec) {
        // From here on a non-empty values[5] marks a caller with a recorded name, which enter_room
        // and on_hangup play. The file is registered under the mixer's key so that on_hangup can
        // wipe all names of the room together.
        values[5] = str::format("%s/conf%d.wav", "recordings", ++room_recorded_names);
        add_wiper(str::format("c:%s", key()), values[5]);
        stop_play();
        sns_set_recording(leg_name, room_recname_id, values[5], false, false);
    }
    // Set before state_prompts, which chooses its files by the current state. The recording state
    // has no prompts, so the call then waits for "#".
    state = new_state;
    if (new_state == room_state_conference) {
        enter_room();
        return;
    }
    prompt = state_prompts();
    if (!prompt.empty())
        play_next();
}

// Step 5 of a state change to "conference": the mixer, the entry time, the
// arrival tone, the moderator policies and the internal-call recording.
void conference::enter_room()
{
    // The leg joins the mixer before the announcements and mute commands below address it by key.
    // The last argument tells whether the caller is a moderator.
    sns_set_dialog_state(leg_row, leg_name, str(), false, false, false, key(), true, 200, c_ok, str(),
                         role_word == room_role_chair);
    values[4] = walltime_now().to_text();
    cobjs.set(call_object, column::i5, values[4], false, false);
    conference_log(8, "Conference: call %d entered conference %s", call_object, key_for_log());
    if (!values[5].empty())
        sns_play_conference_annoucement(leg_name, key(), str::format("$m/dingdong.wav %s", values[5]));
    else if (intro_mode() != "none")
        sns_play_conference_annoucement(leg_name, key(), "$m/dingdong.wav");
    str enter = enter_action();
    if (role_word == room_role_chair) {
        if (schedule_records())
            sns_set_recording(leg_name, key(), schedule_recording_file(schedule_id.to_int()), true, true);
        // The two words differ in what a moderator's arrival does: "unmute_enter" opens the room,
        // while "unmute_explicit" mutes it and leaves opening it to the moderator.
        if (enter == "unmute_enter") {
            conference_log(8, "Conference %s is configured to unmute when the moderator enters",
                              key_for_log());
            sns_conf_mute(key(), false);
        } else if (enter == "unmute_explicit") {
            conference_log(8, "Conference %s is configured to unmute explicitily by the moderator",
                              key_for_log());
            sns_conf_mute(key(), true);
        }
    } else if ((enter == "unmute_enter" || enter == "unmute_explicit") && !moderator_present()) {
        conference_log(8, "No moderator present in conference %s yet", key_for_log());
        sns_conf_mute(key(), true);
    }
    // Only rooms without a booking follow the domain's recording setting. The name joins the time
    // in whole seconds and the account: 5000 ms and account 17 give
    // "recordings/conference5-17.wav".
    if (schedule_id.empty() && domains.get(get_account_domain(account.to_int()), column::rec_internal) == str::t) {
        str name = str::format("%s-%s", str((int)(walltime_now().ms / 1000), 0), account);
        str file = conference_recording_file(name);
        sns_set_recording(leg_name, account, file, true, false);
        legs.set(leg_row, column::rec, file, false, false);
    }
}

void conference::on_route()
{
    hangup_other_legs(call_object, leg_row);
    set_call_state(call_object, "connected");
    values[0] = str();
    values[1] = str();
    role_word = str();
    schedule_id = str();
    str language = room_cell(column::language);
    if (!language.empty())
        cobjs.set(call_object, column::lang, language, false, false);
    // Assigned directly, not through set_state, so that a call routed here again starts the
    // welcome even if it was in that state before.
    state = room_state_welcome;
    prompt = state_prompts();
    play_next();
}

void conference::join_room(int account_id)
{
    set_call_state(call_object, "connected");
    values[0] = str();
    values[1] = str();
    role_word = str();
    schedule_id = str();
    // The negative id is the same key form as for callers who dial the room: account 17 gives
    // "-17", so both share a mixer. Welcome and PIN are skipped, and the role stays empty.
    set_key(str(-account_id, 0));
    after_pin();
}

void conference::on_eof()
{
    // The state moves on only when the list of prompts is used up; until then each end of file
    // just starts the next one.
    if (play_next())
        return;
    if (state == room_state_welcome) {
        if (needs_pin()) {
            set_state(room_state_enterpin);
        } else {
            set_key(str::format("-%s", account));
            after_pin();
        }
    } else if (state == room_state_pinhold) {
        check_pin();
    } else if (state == room_state_wrongpin) {
        // The hangup waits for the end of the prompt, so the caller still hears that the last PIN
        // was wrong.
        if (values[6].to_int() >= room_most_wrong_pins)
            hangup_call(call_object, 486, "Busy Here");
        else
            set_state(room_state_enterpin);
    } else if (state == room_state_rightpin) {
        values[1] = str();
        set_state(room_state_conference);
    } else if (state == room_state_ask) {
        // Recording starts only after the request and the beep have both ended, which keeps them
        // out of the name.
        set_state(room_state_rec);
    }
}

void conference::wrong_pin()
{
    // The digits are cleared so that the next key starts a new PIN.
    values[0] = str();
    int wrong = values[6].to_int() + 1;
    values[6] = str(wrong, 0);
    // Equality, not a lower bound, keeps this to one log line per call, at the third wrong PIN.
    if (wrong == room_most_wrong_pins)
        conference_log(4, "Conference: %d wrong PINs for room %s from %s", wrong,
                          get_account_name(account.to_int()),
                          name_addr(cobjs.get(call_object, column::from)).uri().user());
    if (state == room_state_wrongpin) {
        // Typed over the wrong-PIN prompt: the caller hears it again.
        prompt = state_prompts();
        play_next();
        return;
    }
    set_state(room_state_wrongpin);
}

bool conference::pin_complete() const
{
    int typed = values[0].length();
    // A scheduled room's PINs are in its bookings, so their length comes from the room's setting;
    // otherwise the stored PINs give it. No end key is needed.
    if (room_cell(column::type) == "scheduled")
        return typed == schedule_pin_length(room_cell(column::length));
    return typed == room_cell(column::pin).length() || typed == room_cell(column::upin).length();
}

void conference::enter_pin_digits(const str& key_text)
{
    // The last wrong PIN was typed: the call ends after its prompt.
    if (values[6].to_int() >= room_most_wrong_pins)
        return;
    // The first digit cuts the prompt off; later digits find it stopped already.
    if (values[0].empty())
        stop_play();
    values[0] += key_text;
    if (!pin_complete())
        return;
    // Guesses from other calls make this one wait before it is checked.
    int64_t wait_ms = pin_guard_attempt(pin_guard_room(account.to_int()), pin_guard_now_ms());
    if (wait_ms == 0) {
        check_pin();
        return;
    }
    conference_log(5, "Conference: PIN for room %s checked in %d s", get_account_name(account.to_int()),
                      (int)(wait_ms / 1000));
    // The digits stay in values[0] until on_eof calls check_pin.
    state = room_state_pinhold;
    // Prompts left over from an interrupted list must go, or on_eof would play them before
    // checking the PIN.
    prompt = str();
    // The wait is rounded up to tenths of a second, so it is not cut short: 1234 ms gives
    // "space13".
    send_play(str::format("space%d", (int)((wait_ms + 99) / 100)));
}

void conference::check_pin()
{
    str digits = values[0];
    str target = pin_guard_room(account.to_int());
    if (room_cell(column::type) != "scheduled") {
        str chair_pin = room_cell(column::pin);
        str user_pin = room_cell(column::upin);
        // The moderator PIN is compared first, so if both PINs are equal the caller becomes a
        // moderator.
        if (digits.length() == chair_pin.length() && digits == chair_pin) {
            role_word = room_role_chair;
        } else if (digits.length() == user_pin.length() && digits == user_pin) {
            role_word = room_role_participant;
        } else {
            pin_guard_wrong(target, cobjs.get(call_object, column::from), pin_guard_now_ms());
            wrong_pin();
            return;
        }
        pin_guard_right(target);
        set_key(str::format("-%s", account));
        after_pin();
        return;
    }
    // Here the participant PIN is looked up first, and only a miss tries the moderator PIN. The
    // row found is also the booking that the caller joins.
    int row = schedules.find_row_2(column::id, account, column::upin, digits);
    if (row) {
        role_word = room_role_participant;
    } else {
        row = schedules.find_row_2(column::id, account, column::mpin, digits);
        if (!row) {
            pin_guard_wrong(target, cobjs.get(call_object, column::from), pin_guard_now_ms());
            wrong_pin();
            return;
        }
        role_word = room_role_chair;
    }
    pin_guard_right(target);
    // The mixer is the booking's: PINs are unique only within their room, and
    // the core reads the key as a number.
    schedule_id = str(row, 0);
    set_key(schedule_id);
    after_pin();
}

void conference::on_dtmf(const str& key_text)
{
    // A held PIN is checked when the silence ends; keys before are dropped.
    if (state == room_state_ask || state == room_state_pinhold)
        return;
    // While the name is recorded only "#" has an effect: it ends the recording and goes on to the
    // participant count.
    if (state == room_state_rec) {
        if (key_text.left(1) == "#")
            set_state(room_state_rightpin);
        return;
    }
    if (state == room_state_conference) {
        room_key(key_text);
        return;
    }
    enter_pin_digits(key_text);
}

std::vector<int> conference::hang_up_others()
{
    std::vector<int> others;
    // members() returns a list of its own, so hanging up calls during the loop does not disturb
    // it.
    for (int member : members()) {
        if (member == call_object)
            continue;
        set_call_segment(member, str());
        hangup_call(member, 486, "Busy Here");
        others.push_back(member);
    }
    return others;
}

void conference::on_hangup()
{
    // Count and role are taken first, while this call is still a member and before the hangups
    // below can change either.
    int n = member_count();
    bool last_chair = role_word == room_role_chair && is_last_moderator();
    // The tone needs a second member to hear it, and callers who leave before entering the mixer
    // make no sound.
    if (state == room_state_conference && n >= 2) {
        if (!values[5].empty())
            sns_play_conference_annoucement(leg_name, key(), str::format("$m/dongding.wav %s", values[5]));
        else if (intro_mode() != "none")
            sns_play_conference_annoucement(leg_name, key(), "$m/dongding.wav");
        if (last_chair) {
            str exit = exit_action();
            if (exit == "mute_all") {
                conference_log(8, "Conference %s is configured to mute when last moderator exited",
                                  key_for_log());
                sns_conf_mute(key(), true);
            } else if (exit == "hangup_all") {
                conference_log(5, "Conference %s is configured to hang up all when the last moderator exited",
                               key_for_log());
                for (int member : hang_up_others())
                    conference_log(8, "Conference is configured to clear call %d when last moderator exited",
                                   member);
            }
        }
    }
    // Name files go only with the last member, since the others may still be hearing the name of
    // someone who left. A call without a key counts 0 members and wipes nothing.
    if (n == 1)
        wipe_context(str::format("c:%s", key()));
    set_call_segment(call_object, str());
}

conference_script_hooks conference_script_entries()
{
    conference_script_hooks script = {};
    // The temporary object lives for one statement: its constructor reads the role and booking
    // from the values, and its destructor writes them back when the event is done. The other
    // entries work the same way.
    script.on_route = [](int call_object) { conference(call_object).on_route(); };
    script.on_dtmf = [](int call_object, const str& key) { conference(call_object).on_dtmf(key); };
    script.on_hangup = [](int call_object) { conference(call_object).on_hangup(); };
    script.on_eof = [](int call_object) { conference(call_object).on_eof(); };
    script.join_room = [](int call_object, int account_id) { conference(call_object).join_room(account_id); };
    return script;
}
