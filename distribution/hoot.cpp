// distribution/hoot.cpp -- the paging script's object and the live page:
// the first route (permission, members, call limits), the member legs, the
// begin tone when all answered or at the 3-second timer, the pager's audio to
// the members, the end tone and the members' hang-up (see the header).
#include "distribution/hoot.h"

#include <set>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/mailbox_message_hooks.h"
#include "accounts/number_patterns.h"
#include "calls/audio_files.h"
#include "calls/call_ending.h"
#include "calls/call_resources.h"
#include "calls/call_segments.h"
#include "calls/calls.h"
#include "calls/command_builders.h"
#include "calls/ring_registrations.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/registration_lookups.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/protocol_words.h"
#include "sip/provisioning_hooks.h"

// Runs a page as a chain of states, each event handler building on the state the last one left.
// The first route checks permission, then starts a recording, a multicast stream or a ring of the
// members. Answers and failures count down the awaited legs; at zero, or at the timer, the begin
// tone plays, and its end opens the speaking state. The pager's hang-up leads to the end tone,
// after which the member legs are dropped. State changes go through one method, which also starts
// the tone or recording belonging to the new state.
const str hoot_noise = "i", hoot_begin_tone = "a", hoot_speaking = "s", hoot_end_tone = "d", hoot_refused = "n",
          hoot_beep = "pr", hoot_recording = "dr", hoot_delivering = "2r";

// The non-empty words of text between separator characters.
static std::vector<str> hoot_words(const str& text, char separator)
{
    std::vector<str> words;
    for (int i = 0; i < text.length();) {
        while (i < text.length() && text.at(i) == separator)
            i++;
        int from = i;
        while (i < text.length() && text.at(i) != separator)
            i++;
        if (i > from)
            words.push_back(text.substr(from, i - from));
    }
    return words;
}

hoot::hoot(int call_object_id, int leg_id) : group_call_script(call_object_id, leg_id)
{
    // The count of unsettled member legs is kept as text in the call's values between events; the
    // destructor writes it back, and only when it has changed.
    awaited = values[1].to_int();
}

hoot::~hoot()
{
    if (awaited != values[1].to_int())
        values[1] = str(awaited, 0);
}

std::vector<str> hoot::member_dialogs() const
{
    // `members` holds the dialogs joined by tabs, as on_connected builds it; an empty text gives
    // an empty list.
    return hoot_words(members, '\t');
}

// Returns the resolved path, or the empty text when the file does not exist, which callers take as
// the sign to skip the prompt.
str hoot::existing_prompt(const str& file, bool log_missing) const
{
    str resolved = resolve_audio_file(call_id, file);
    if (file_exists(resolved))
        return resolved;
    if (log_missing)
        hoot_log("File %s not found for paging", resolved);
    return str();
}

void hoot::answer_with(const str& file)
{
    sns_set_dialog_state(leg, call_id, file, true, false, false, str(), true, 200, c_ok, str(), false);
}

// Links the pager's dialog with every member dialog known so far.
void hoot::add_member_media()
{
    if (call_id.empty())
        return;
    for (const str& dialog : member_dialogs())
        sns_change_rtp_dest(call_id, dialog);
}

void hoot::set_state(const str& word)
{
    // Entering the current state again does nothing, so a tone is not started twice.
    if (state == word)
        return;
    // Stored before the work below, because the begin tone branch may call set_state again; a
    // later assignment would overwrite the speaking state set in there.
    state = word;
    if (word == hoot_begin_tone) {
        str file = existing_prompt("$m/page_begin.wav", true);
        if (file.empty()) {
            // Without a file no end-of-file event would come to move the page on, so it goes to
            // speaking directly.
            set_state(hoot_speaking);
            return;
        }
        std::vector<str> dialogs;
        // The pager hears the begin tone along with the members; the end tone goes to the members
        // alone.
        if (!call_id.empty())
            dialogs.push_back(call_id);
        for (const str& dialog : member_dialogs())
            dialogs.push_back(dialog);
        sns_set_playfile(dialogs, "$m/page_begin.wav", true, false, true);
    } else if (word == hoot_end_tone) {
        str file = existing_prompt("$m/page_end.wav", true);
        if (file.empty()) {
            // With no end tone to wait for, the call is ended at once.
            hangup_call(call, 486, c_busy);
            return;
        }
        std::vector<str> dialogs = member_dialogs();
        if (!dialogs.empty())
            sns_set_playfile(dialogs, "$m/page_end.wav", true, false, true);
    } else if (word == hoot_beep) {
        sns_set_dialog_state(leg, call_id, "$m/mb_beep.wav", false, true, false, str(), true, 200, c_ok, str(),
                             false);
    } else if (word == hoot_recording) {
        int row = mailbox_create_message(call, group, "page");
        // Recording starts only when a message row was created, since the file name comes from
        // that row.
        if (row != 0)
            sns_set_recording(call_id, "page", messages.get(row, column::filename), false, false);
    }
}

// "*" admits anybody, even a caller without an account. Otherwise the caller's account name must
// match one of the space-separated patterns, so an empty list refuses everyone.
bool hoot::caller_permitted(const str& perm, int caller)
{
    if (perm == "*")
        return true;
    if (caller == 0)
        return false;
    str name = get_account_name(caller);
    for (const str& pattern : hoot_words(perm, ' '))
        if (match_pattern(name, pattern))
            return true;
    return false;
}

std::vector<int> hoot::live_members(const str& entries, int caller) const
{
    // A set, so a member listed twice is rung once.
    std::set<int> found;
    for (const str& entry : hoot_words(entries, ' ')) {
        int member = find_account(domain, entry, false);
        if (member == 0) {
            hoot_log("Paging: Extension %s cannot be found in domain %s", entry, get_domain_name(domain));
            continue;
        }
        // The pager is not paged by its own call, and entries of another type than extensions are
        // passed over without a log line.
        if (member == caller || users.get(member, column::type) != "extensions")
            continue;
        if (find_subscriptions(member, str()).empty())
            continue;
        found.insert(member);
    }
    return std::vector<int>(found.begin(), found.end());
}

// Returns the number of legs started, not of members: one member with two registered phones can
// add 2.
int hoot::ring_members(const std::vector<int>& accounts, bool secure, int other_leg)
{
    str display = hoots.get(group_row, column::display);
    str uri = get_account_uri(group, 0);
    str from = display.empty() ? str::format("<%s>", uri) : str::format("\"%s\" <%s>", display, uri);
    int started = 0;
    for (int member : accounts) {
        // A member without a free line is left out and so does not hold up the begin tone.
        if (!extension_has_free_line(member, true, false))
            continue;
        std::set<int> found = find_subscriptions(redirect_target_account(member), str());
        if (found.empty())
            continue;
        std::vector<int> registrations(found.begin(), found.end());
        started += int(ring_registrations(registrations, call, other_leg, from,
                                          get_account_name_addr(member, str()), 0, member, secure,
                                          auto_answer_ringtone(), str(), false)
                           .size());
    }
    // Each started leg is expected to report one answer or one failure, which takes it off this
    // count again.
    awaited += started;
    return started;
}

void hoot::start_multicast()
{
    str media_call_id = make_call_id();
    // The media dialog stands in as the sole member, so the tones and the pager's audio reach the
    // multicast stream by the same code as ordinary members.
    members = media_call_id;
    str display = hoots.get(group_row, column::display);
    sns_start_media_dialog(media_call_id, "ip:" + hoots.get(group_row, column::ip), display.empty() ? str("PA") : display,
                           hoots.get(group_row, column::codec));
    int media_leg = new_leg(false, str(), media_call_id, cobjs.get(call, column::from), cobjs.get(call, column::to), call, false);
    if (media_leg != 0) {
        legs.set(media_leg, column::type, cobjs.get(call, column::type), false, false);
        legs.write_row(media_leg, true);
    }
}

void hoot::on_route()
{
    // Members, other legs and the awaited count are cleared first, so nothing from an earlier
    // route of the same call is counted in this page.
    members = str();
    hangup_other_legs(call, leg);
    set_call_state(call, c_idle);
    set_call_segment(call, segment_ringing);
    awaited = 0;

    str mode = hoots.get(group_row, column::mode);
    str entries = hoots.get(group_row, column::ext);
    str perm = hoots.get(group_row, column::perm);
    bool multicast = mode == "multicast";
    // Without a permission list the members themselves may page. Multicast has no such fallback,
    // so an empty list refuses its callers.
    if (perm.empty() && !multicast)
        perm = entries;
    int caller = legs.get(leg, column::ext).to_int();
    if (!caller_permitted(perm, caller)) {
        set_state(hoot_refused);
        hangup_call(call, 403, c_permission_denied);
        return;
    }
    // Tested before the multicast and member branches: a recorded page rings nobody here, it goes
    // to the beep and then to the recording.
    if (hoots.get(group_row, column::record) == "true") {
        set_state(hoot_beep);
        return;
    }
    if (multicast) {
        answer_with("$m/noise.wav");
        set_state(hoot_noise);
        start_multicast();
        sns_set_dialog_state(leg, call_id, str(), true, false, false, str(), false, 200, c_ok, str(), false);
        sns_change_rtp_dest(call_id, members);
        set_call_state(call, c_connected);
        // No member answers are awaited for multicast, so the begin tone starts right away and no
        // timer is set.
        set_state(hoot_begin_tone);
        return;
    }
    std::vector<int> accounts = live_members(entries, caller);
    if (accounts.empty()) {
        hoot_log("Paging: No registered destinations at this moment");
        set_call_state(call, c_idle);
        hangup_call(call, 404, c_not_found);
        return;
    }
    // Checked before the pager is answered, so a page that is too large is refused without ringing
    // any member.
    if (!check_call_limits(domain, int(accounts.size()))) {
        hoot_log("Paging: Paging would cause too many active calls");
        set_state(hoot_refused);
        hangup_call(call, 503, c_service_unavailable);
        return;
    }
    answer_with("$m/noise.wav");
    set_state(hoot_noise);
    // With 3 legs started, two answers and one failure bring the count to 0 and start the tone; if
    // one leg keeps ringing, the 3000 ms timer does it.
    if (ring_members(accounts, legs.get(leg, column::sec) == "true", leg) > 0) {
        sns_set_dialog_timeout(call_id, "3000", str(), str());
        return;
    }
    // No member leg could be started: ended as when nobody is registered.
    hoot_log("Paging: No registered destinations at this moment");
    set_call_state(call, c_idle);
    hangup_call(call, 404, c_not_found);
}

void hoot::on_ringing(const dialog_response_event&)
{
    // Late ringing must not set a call back to alerting once the page has begun.
    if (state == hoot_noise)
        set_call_state(call, c_alerting);
}

// Called when the awaited count is zero. In any state but the two below it does nothing, which
// makes a late answer after the timer harmless to the running page.
void hoot::members_settled()
{
    if (state == hoot_noise) {
        set_call_segment(call, segment_talking);
        set_call_state(call, c_connected);
        set_state(hoot_begin_tone);
    } else if (state == hoot_delivering) {
        set_call_segment(call, segment_talking);
        set_call_state(call, c_connected);
        std::vector<str> dialogs = member_dialogs();
        // Nobody is there to hear the message, so the playback is reported as failed before the
        // call is ended.
        if (dialogs.empty()) {
            page_playback_failed(message.to_int());
            hoot_log("Paging: No device available for message playback");
            hangup_call(call, 503, c_service_unavailable);
            return;
        }
        sns_set_playfile(dialogs, play_list, true, false, true);
    }
}

void hoot::on_connected(const dialog_response_event& response)
{
    int member_leg = find_leg_by_id(response.call_id);
    if (member_leg == 0)
        return;
    if (state == hoot_end_tone) {
        // Too late for this page: the end tone has gone out already.
        hangup_leg(call, member_leg, 486, c_busy);
        return;
    }
    // Linked as soon as the member answers, which also brings in a member who picks up after the
    // page has begun.
    if (!call_id.empty())
        sns_change_rtp_dest(call_id, response.call_id);
    members = members.empty() ? response.call_id : members + "\t" + response.call_id;
    // The guard keeps the count from going below zero.
    if (awaited > 0)
        awaited--;
    if (awaited == 0)
        members_settled();
}

// A failed leg counts down just like an answered one, so a refusing phone does not delay the page
// until the timer.
void hoot::on_failed(int, const dialog_response_event& response)
{
    if (find_leg_by_id(response.call_id) == 0)
        return;
    if (awaited > 0)
        awaited--;
    if (awaited == 0)
        members_settled();
}

void hoot::on_timeout(const str&, const str&)
{
    // The timer is not cancelled when everybody settles early; it then finds another state and is
    // ignored.
    if (state != hoot_noise)
        return;
    set_state(hoot_begin_tone);
    add_member_media();
}

// The end of a prompt moves the page on: begin tone to speaking, beep to recording. In other
// states it has no effect.
void hoot::on_eof()
{
    if (state == hoot_begin_tone)
        set_state(hoot_speaking);
    else if (state == hoot_beep)
        set_state(hoot_recording);
}

void hoot::on_hangup(bool primary)
{
    if (!primary)
        return;
    // The segment is emptied before the state is looked at, so it is cleared both for a page with
    // an end tone and for one ended at once.
    set_call_segment(call, str());
    // The end tone is for members who have been listening; a hang-up in an earlier state ends the
    // call without it.
    if (state == hoot_speaking)
        set_state(hoot_end_tone);
    else
        hangup_call(call, 486, c_busy);
}

void hoot::on_leg_eof(int leg_id)
{
    if (state == hoot_end_tone) {
        // Member legs are dropped one at a time, as the end tone finishes on each.
        hangup_leg(call, leg_id, 486, c_busy);
    } else if (state == hoot_delivering) {
        // A delivered message is deleted before the call ends; the message row is taken from the
        // call's `message`.
        mailbox_delete_message(message.to_int());
        hangup_call(call, 486, c_busy);
    }
}
