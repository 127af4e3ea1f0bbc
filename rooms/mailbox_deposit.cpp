// rooms/mailbox_deposit.cpp -- the decisions around a deposit: the first state
// of a mailbox call with the mailbox-size rule, the end of a recording, the
// final message with its copies for `mailbox_access` and the notifications,
// the hang-up, sending a message on and the external voicemail (see
// rooms/mailbox.h).
#include <set>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/destination_uri.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/mailbox_notice_hooks.h"
#include "calls/call_resources.h"
#include "calls/call_routing.h"
#include "calls/call_segments.h"
#include "calls/command_builders.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/call_type_publishing.h"
#include "registrar/message_waiting.h"
#include "rooms/mailbox.h"
#include "rooms/mailbox_messages.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/time.h"

// A number when the text holds only digits (and at least one).
static bool mb_size_number(const str& text, int& out_number)
{
    // An empty text has to be turned away here: the loop below would run zero times on it and
    // accept it as a number.
    if (text.empty())
        return false;
    // A sign, a blank or a unit makes the whole text count as no number, so "-1" or "20 MB" falls
    // through to the next source in mailbox_size_limit, while "0" is accepted.
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < '0' || text.at(i) > '9')
            return false;
    out_number = text.to_int();
    return true;
}

// The extension's `mb_size`, else the domain's, else 999999.
static int mailbox_size_limit(int owner, int domain_id)
{
    // The first value that parses wins, so an extension's "0" overrides a domain's "50" and leaves
    // the mailbox full for callers.
    int limit = 0;
    if (mb_size_number(get_extension_field(owner, column::mb_size), limit))
        return limit;
    if (mb_size_number(domains.get(domain_id, column::mb_size), limit))
        return limit;
    return 999999;
}

// Returns the first state word for on_route and leaves `state` itself alone. An owner gets the PIN
// question, the name dialogue or his start state; everybody else gets "full" or "announcement",
// after saved messages have been deleted if the mailbox was at its limit.
str mailbox::initial_state(bool owner_flag)
{
    if (owner_flag) {
        // A caller known only by caller ID may have forged it: the PIN always,
        // and no way in without one.
        bool caller_id_only = legs.get(leg_row, column::ext_cid) == "true";
        str pin = get_extension_field(owner, column::mb_pin);
        // An owner recognised by caller ID alone, with no PIN set, skips this block and goes on
        // below like any other caller: he can leave a message but reaches no menu.
        if (!(caller_id_only && pin.empty())) {
            // The domain's `mb_enter_pin` "false" spares only owners who were not recognised by
            // caller ID alone.
            if (!pin.empty() && (caller_id_only || domains.get(domain(), column::mb_enter_pin) != "false")) {
                digits = str();
                return "ask_pin";
            }
            // Only an empty `name_use` leads to the name dialogue; "false" is a choice already
            // made and passes on to the start state.
            if (get_extension_field(owner, column::name_use).empty())
                return "name_greet";
            return owner_start_state();
        }
    }
    int limit = mailbox_size_limit(owner, domain());
    str user = str(owner, 0);
    // Each round deletes at most one saved message and then counts again. With a limit of 3 and 3
    // rows, one of them saved, round 0 deletes that one, round 1 counts 2 and breaks, and the
    // caller hears the greeting. Bounding the rounds by the limit makes the loop end even if a
    // deletion leaves the count unchanged.
    for (int round = 0; round < limit; round++) {
        int count = messages.count_rows(column::user, user);
        if (count < limit)
            break;
        // Only rows whose `new` is "false" may be given up for space. When none is left, the
        // unheard messages stay, the owner is told and the caller hears "full".
        int saved = messages.find_row_2(column::user, user, column::new_, "false");
        if (saved == 0) {
            notify_mailbox_full(owner, count);
            return "full";
        }
        if (log_enabled(3, 6))
            log_message(3, 6, str::format("Deleting saved message %d to make room for new one", saved), str::null);
        delete_message(saved);
    }
    // A limit of 0 runs no round at all, so it is answered here with "full" and without the
    // mailbox-full notice.
    return limit < 1 ? str("full") : str("announcement");
}

// A new row of the account copying the message's cells (`to` stays empty).
static int copy_message_for_access(int message_id, int account)
{
    // The `filename` cell is copied as text, so the copy and the original name the same audio
    // file. copy_message_to_account works differently and writes a file of its own for each copy.
    int copy = messages.new_row(false);
    if (copy == 0)
        return 0;
    messages.set(copy, column::user, str(account, 0), false, false);
    const char* const copied[] = {column::from,   column::start,   column::duration, column::filename, column::new_,
                                  column::urgent, column::type,    column::comment,  column::callid};
    for (const char* c : copied)
        messages.set(copy, c, messages.get(message_id, c), false, false);
    messages.write_row(copy, false);
    return copy;
}

// Turns the row that set_state created as "com" into a finished "vmail" message. set_state passes
// 0 when the dialogue leaves "record", which keeps a recording of any length; on_hangup passes 1,
// which drops those under a second.
void mailbox::finish_recording(int minimum_seconds)
{
    // The recording is ended before the row is looked at, so it stops even when the message is
    // already gone.
    sns_set_recording(leg_name, "mailbox", str(), false, false);
    if (message == 0 || !messages.has_row(message))
        return;
    walltime start;
    start.from_text(messages.get(message, column::start));
    walltime now = walltime_now();
    // The times are unsigned milliseconds: if the clock was set back during the recording, the
    // subtraction would wrap to a huge duration, so 0 is used instead.
    uint64_t duration = now < start ? 0 : now.ms - start.ms;
    // The comparison is in milliseconds: with a minimum of 1, a recording of 999 ms is deleted and
    // one of 1000 ms is kept. `message` still holds the id after the deletion, and deliver_deposit
    // copes with that by testing for the row.
    if (minimum_seconds > 0 && (uint64_t)minimum_seconds * 1000 > duration) {
        if (log_enabled(3, 5))
            log_message(3, 5,
                        str::format("Voicemail from %s to %s too short, discarding it",
                                    messages.get(message, column::from), get_account_name(owner)),
                        str::null);
        delete_message(message);
        return;
    }
    // deliver_deposit copies only rows of type "vmail", so this has to happen before a deposit is
    // delivered.
    messages.set(message, column::type, "vmail", false, false);
    messages.set(message, column::callid, legs.get(leg_row, column::cid), false, false);
    // Whole seconds are stored and the rest is cut off: 2900 ms becomes 2.
    messages.set(message, column::duration, str((int)(duration / 1000), 0), true, false);
}

// The copies are made from the message as it is when the caller is done
// with it, so a message the caller takes back never reaches the other
// holders and the caller's urgent or private mark reaches them all.
void copy_deposit_for_access(int message_id)
{
    // The names in `mailbox_access` are looked up in the domain of the message's owner, not in
    // that of the caller.
    int owner = messages.get(message_id, column::user).to_int();
    int domain_id = get_account_domain(owner);
    str access = get_extension_field(owner, column::mailbox_access);
    for (int i = 0;; i++) {
        str name = access.field(i, ' ');
        // An empty field ends the loop only when nothing but blanks follows. In "201  202" the
        // doubled blank makes field 1 empty, yet "202" is still ahead, so the loop goes on to
        // field 2.
        if (name.empty() && access.fields_from(i, ' ').trim(str::lws).empty())
            break;
        if (name.empty())
            continue;
        int account = find_account(domain_id, name, false);
        // A name that is unknown or is not an extension is passed over, and the names after it
        // still get their copies.
        if (account == 0 || !is_extension_account(account))
            continue;
        int copy = copy_message_for_access(message_id, account);
        if (copy == 0)
            continue;
        mail_voicemail_message(copy);
        update_mwi_state(account);
    }
}

void deliver_deposit(int message_id)
{
    // The copies come before the notifications because the row may be gone after its email, a case
    // notify_new_message tests for. A row of another type gets no copies but is still announced.
    if (message_id != 0 && messages.has_row(message_id) && messages.get(message_id, column::type) == "vmail")
        copy_deposit_for_access(message_id);
    notify_new_message(message_id);
}

void notify_new_message(int message_id)
{
    if (message_id == 0 || !messages.has_row(message_id)) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Voice mail message %d may be too short, not sending MWI", message_id),
                        str::null);
        return;
    }
    // Read before the email goes out, since the row may not outlast it and the later calls still
    // need the account.
    int user = messages.get(message_id, column::user).to_int();
    mail_voicemail_message(message_id);
    update_mwi_state(user);
    if (messages.has_row(message_id))
        call_cell_phones(user);
}

static bool mailbox_greeting_state(const str& state)
{
    return state == "announcement" || state == "announcement2" || state == "announcement3" || state == "anorec" ||
           state == "full";
}

// The state tells what is still owed. In "record" the message must be finished and delivered, in
// "after_recording" it is finished already and only delivered, and a hang-up during a greeting
// counts as a missed call. In "thanks" nothing is owed, because the delivery was made on the way
// there.
void mailbox::on_hangup()
{
    if (state == "record") {
        finish_recording(1);
        deliver_deposit(message);
    } else if (mailbox_greeting_state(state)) {
        notify_missed_call(owner, call_object);
    } else if (state == "after_recording") {
        deliver_deposit(message);
    }
    if (get_extension_field(owner, column::mwi) != "false")
        send_mwi(owner, 0);
    delete_unsent_messages(owner);
    set_call_segment(call_object, str());
}

// The names a message is sent on to for the target account's type.
static bool message_recipients_of(int target_id, const str& dialled, str& out_names)
{
    str type = users.get(target_id, column::type);
    // The account's `id` cell is the row number in the table of its own type, here `acds` or
    // `hunts`.
    int detail = users.get(target_id, column::id).to_int();
    if (type == "extensions") {
        out_names = dialled;
    } else if (type == "acds") {
        out_names = acds.get(detail, column::agents);
    } else if (type == "hunts") {
        out_names = str();
        const char* const stages[] = {column::st1_ext, column::st2_ext, column::st3_ext};
        // Stages without members are skipped so that they add no blanks: "201 202", "" and "203"
        // give "201 202 203".
        for (const char* stage : stages) {
            str part = hunts.get(detail, stage);
            if (part.empty())
                continue;
            if (!out_names.empty())
                out_names += " ";
            out_names += part;
        }
    } else {
        return false;
    }
    return true;
}

bool copy_message_to_account(int target_id, int owner_id, int message_id, const str& dialled)
{
    str names;
    if (!message_recipients_of(target_id, dialled, names) || names.trim(str::lws).empty())
        return false;
    // An unreadable or empty file would give empty copies reported as sent.
    str audio = read_file(messages.get(message_id, column::filename), true);
    if (audio.empty())
        return false;
    bool to_extension = users.get(target_id, column::type) == "extensions";
    int domain_id = get_account_domain(owner_id);
    // Keyed by account and not by name, so an extension that stands in two hunt stages, or is
    // listed under two names, gets a single copy.
    std::set<int> done;
    for (int i = 0;; i++) {
        str name = names.field(i, ' ');
        if (name.empty()) {
            if (names.fields_from(i, ' ').trim(str::lws).empty())
                break;
            continue;
        }
        int account = find_account(domain_id, name, false);
        if (account == 0 || !is_extension_account(account) || !done.insert(account).second)
            continue;
        int copy = messages.new_row(false);
        if (copy == 0)
            continue;
        // The file is named after the new row, so the row has to exist first: row 57 gets
        // "recordings/msg57.wav".
        str file = str::format("recordings/msg%d.wav", copy);
        messages.set(copy, column::user, str(account, 0), false, false);
        messages.set(copy, column::from, messages.get(message_id, column::from), false, false);
        messages.set(copy, column::start, messages.get(message_id, column::start), false, false);
        messages.set(copy, column::filename, file, false, false);
        // Each recipient starts with an unheard message, whatever the state of the source;
        // copy_message_for_access takes this cell over instead.
        messages.set(copy, column::new_, "true", false, false);
        messages.set(copy, column::urgent, messages.get(message_id, column::urgent), false, false);
        // The audio first: whoever sees the saved row finds its whole file.
        write_file(audio, file);
        messages.set(copy, column::type, "vmail", true, false);
        mail_voicemail_message(copy);
        update_mwi_state(account);
        // The cell-phone call is made only when an extension was dialled itself, not for the
        // agents of an ACD or the members of a hunt group.
        if (to_extension && messages.has_row(message_id))
            call_cell_phones(account);
    }
    return true;
}

void mailbox::redirect_to_external_voicemail(const str& destination_template)
{
    str expanded = expand_account_placeholders(destination_template, owner, str());
    str uri = make_destination_uri(expanded, domain());
    sns_fax_detection(leg_name, false);
    if (log_enabled(3, 6))
        log_message(3, 6,
                    str::format("Redirecting to external voicemail account %s destination %s",
                                get_account_name(owner), uri),
                    str::null);
    // hand_on sets `call_object` to 0 so that the destructor writes nothing over the row, which
    // now belongs to the external call. The id is therefore saved first for the two calls below.
    int handed = call_object;
    hand_on();
    set_call_type(handed, owner, "extcall");
    start_extcall(handed, uri);
}
