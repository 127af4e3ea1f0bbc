// accounts/extension_fields.cpp -- the extension cell setter and the web's
// account actions (see the header).
#include "accounts/extension_fields.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_notify_hooks.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/csta_event_hooks.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/recording_files.h"
#include "accounts/space_words.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "runtime/log.h"
#include "accounts/acd_agent_hooks.h"
#include "accounts/registration_rows.h"
#include "accounts/scheduled_call_hooks.h"
#include "accounts/number_forms.h"

namespace {

// "0a:1b-2C" -> "0A1B2C": upper case, hex digits only.
str clean_mac(const str& piece)
{
    // Upper-casing first lets the single range A to F accept both cases; separators fall out in
    // the loop.
    str upper = piece.to_upper();
    str out;
    for (int i = 0; i < upper.length(); i++) {
        char c = (char)upper.at(i);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))
            out.append(c);
    }
    return out;
}

// False, with nothing changed, when an address belongs to an account of
// another domain; else the account's `macs` rows become the list.
bool apply_mac(int account_id, str& value)
{
    // Stays empty for an empty value, "*" and "?". The account's rows are then removed with none
    // added, and the value is kept as written.
    std::vector<str> addresses;
    if (!(value.empty() || value == "*" || value == "?")) {
        str joined;
        for (const str& piece : space_words(value)) {
            str address = clean_mac(piece);
            addresses.push_back(address);
            if (!joined.empty())
                joined.append(' ');
            joined.append(address);
        }
        // The cleaned list goes back through the reference, so set_extension_field compares and
        // stores this form: "0a:1b 2c-3d" becomes "0A1B 2C3D".
        value = joined;
    }
    int domain_id = get_account_domain(account_id);
    // Every address is checked before the first row is deleted, which is what lets a refusal leave
    // the old rows in place. An address held by another account of the same domain does not count
    // as a conflict.
    for (const str& address : addresses) {
        for (int row : macs.select_rows(column::adr, address, all_rows, 0, false)) {
            if (get_account_domain(macs.get(row, column::user).to_int()) != domain_id) {
                if (log_enabled(0, 3))
                    log_message(0, 3, str::format("MAC %s already used in different domain", address),
                                str::null);
                return false;
            }
        }
    }
    str account_text(account_id, 0);
    macs.delete_rows(column::user, account_text);
    for (const str& address : addresses) {
        int row = macs.new_row(false);
        macs.set(row, column::adr, address, false, false);
        macs.set(row, column::user, account_text, false, false);
    }
    return true;
}

// Replaces the account's `cells` rows with one for each number in the value. The rows hold the
// normalized numbers, while the extension cell keeps the text as given.
void apply_cells(int account_id, const str& value)
{
    str account_text(account_id, 0);
    int domain_id = get_account_domain(account_id);
    cells.delete_rows(column::user, account_text);
    for (const str& piece : space_words(value)) {
        int row = cells.new_row(false);
        cells.set(row, column::number, normalize_phone_number(domain_id, piece), false, false);
        cells.set(row, column::user, account_text, false, false);
    }
}

// "730" -> "7:30", "0705" -> "7:05", "7:5" -> "7:05".
str wakeup_form(const str& value)
{
    // Empty stays empty, which apply_wakeup takes as no wake-up call.
    if (value.empty())
        return value;
    str hour;
    str minute;
    int colon = value.find(":");
    if (colon >= 0) {
        hour = value.left(colon);
        minute = value.substr(colon + 1);
    } else {
        // Three digits mean a one-digit hour, so "730" splits into "7" and "30"; otherwise the
        // first two characters are the hour, so "0705" splits into "07" and "05".
        int split = value.length() == 3 ? 1 : 2;
        hour = value.left(split);
        minute = value.substr(split);
    }
    // Going through integers drops the leading zero of the hour, and the minute is padded to two
    // digits, so equal times typed differently compare equal.
    return str::format("%d:%s", hour.to_int(), str(minute.to_int(), 2));
}

// The old call is removed before the new one is added, so a changed time does not leave both
// scheduled. The next time is worked out in the account's own time zone.
void apply_wakeup(int account_id, const str& old_value, const str& new_value)
{
    if (!old_value.empty())
        remove_scheduled_call(account_id, "wakeup");
    if (!new_value.empty())
        add_scheduled_call(next_wakeup_time(new_value, get_account_timezone(account_id)), account_id, "wakeup",
                           str(), str());
}

// The three flags say which kind of forwarding changed; the caller sets exactly one. The hooks are
// optional, so each pointer is tested before its call.
void announce_forwarding(int account_id, const str& column, const str& value, bool cfa, bool cfb, bool cfn)
{
    if (account_notify_calls.refresh_profile_buttons)
        account_notify_calls.refresh_profile_buttons(account_id);
    if (account_notify_calls.send_feature_event)
        account_notify_calls.send_feature_event(account_id, false, cfa, cfb, cfn, 0);
    hooked_csta_notify_feature(account_id, column, value);
}

void announce_dnd(int account_id, const str& column, const str& value)
{
    if (account_notify_calls.refresh_profile_buttons)
        account_notify_calls.refresh_profile_buttons(account_id);
    if (account_notify_calls.send_feature_event)
        account_notify_calls.send_feature_event(account_id, true, false, false, false, 0);
    // Do-not-disturb doubles as the agent state: "false" logs the agent in, while any other value,
    // the empty one included, logs the agent out.
    hooked_record_agent_login_all(account_id, "dnd", value == "false" ? "login" : "logout");
    hooked_csta_notify_feature(account_id, "dnd", value);
    post_console_extension_update(account_id, column, value);
}

// Tells the other parts about a cell that has just changed; a column not named here changes
// silently. `cfn_timeout` is announced with the flag of `cfn` but under its own column name.
void announce_change(int account_id, const str& column, const str& value)
{
    if (column == "password")
        announce_password_change(account_id);
    else if (column == "cfr")
        notify_extension_status(account_id);
    else if (column == "vm_indicator" && account_notify_calls.send_mwi)
        account_notify_calls.send_mwi(account_id, 0);
    else if (column == "cfa")
        announce_forwarding(account_id, column, value, true, false, false);
    else if (column == "cfb")
        announce_forwarding(account_id, column, value, false, true, false);
    else if (column == "cfn" || column == "cfn_timeout")
        announce_forwarding(account_id, column, value, false, false, true);
    else if (column == "dnd")
        announce_dnd(account_id, column, value);
}

// The pattern needs exactly one %d, which takes the account id.
void log_web_action(const char* pattern, int account_id)
{
    if (log_enabled(0, 1))
        log_message(0, 1, str::format(pattern, account_id), str::null);
}

// The list of greetings is read from the extension row, so this has to run before that row is
// cleared.
void remove_account_recordings(int account_id)
{
    remove_recording_file(recorded_name_file(account_id));
    for (const str& word : space_words(get_extension_field(account_id, column::personal_greetings)))
        remove_recording_file(personal_greeting_file(account_id, word));
}

}  // namespace

// Sets one extension cell together with what hangs on it: first the side tables and schedules,
// then the cell, then the announcement. The first step comes before the test for an unchanged
// value, so setting the same `mac`, `cell_dis` or `wakeup` again still rebuilds its rows or
// schedule.
void set_extension_field(int account_id, const str& column, const str& value)
{
    int row = users.get(account_id, column::id).to_int();
    str old_value = extensions.get(row, column);
    str new_value = value;
    if (column == "mac") {
        // A refused address ends the call with the cell unchanged and nothing announced.
        if (!apply_mac(account_id, new_value))
            return;
    } else if (column == "cell_dis") {
        apply_cells(account_id, new_value);
    } else if (column == "wakeup") {
        new_value = wakeup_form(new_value);
        apply_wakeup(account_id, old_value, new_value);
    } else if (is_extension_action_field(column)) {
        // An action field is a command, not a value: "true" in any case logs the agent in,
        // anything else logs out, and no cell is written.
        if (new_value.equals_nocase("true"))
            hooked_acd_agent_login_all(account_id);
        else
            hooked_acd_agent_logout_all(account_id);
        return;
    }
    if (new_value == old_value)
        return;
    // Stored before the announcement, so that code reached from there finds the new value in the
    // row.
    extensions.set(row, column, new_value, true, true);
    announce_change(account_id, column, new_value);
}

// Takes the id of a `user_alias` row, not of the account, and does nothing when the alias leads to
// no account.
void enable_account(int alias_id)
{
    int account_id = user_alias.get(alias_id, column::user).to_int();
    if (account_id == 0)
        return;
    log_web_action("Enable user initiated from the web interface on user id %d", account_id);
    users.set(account_id, column::disabled, "false", true, true);
}

void disable_account(int alias_id)
{
    int account_id = user_alias.get(alias_id, column::user).to_int();
    if (account_id == 0)
        return;
    log_web_action("Disable user initiated from the web interface on user id %d", account_id);
    users.set(account_id, column::disabled, "true", true, true);
    // The flag is already set when the registrations go. For an extension they are removed under
    // both `tuser` and `fuser`.
    if (is_extension_account(account_id)) {
        delete_registrations_by("tuser", str(account_id, 0));
        delete_registrations_by("fuser", str(account_id, 0));
    }
}

void reboot_account_phones(int alias_id)
{
    int account_id = user_alias.get(alias_id, column::user).to_int();
    if (!is_extension_account(account_id))
        return;
    log_web_action("Reboot accounts initiated from the web interface on user id %d", account_id);
    // "check-sync" is the SIP event by which phones are commonly told to reload their
    // configuration, often with a restart.
    if (account_notify_calls.notify_account_subscribers)
        account_notify_calls.notify_account_subscribers(account_id, 0, "check-sync", str(), str());
}

void reset_extension(int account_id, bool keep)
{
    // The values are read before the row is cleared. The count 5 is repeated in the array and in
    // both loops, so a new column has to change all of them.
    const char* const kept[] = {"password", "web_pass", "mb_pin", "mac", "profile"};
    str values[5];
    for (int i = 0; i < 5; i++)
        values[i] = get_extension_field(account_id, kept[i]);
    remove_account_recordings(account_id);
    str account_text(account_id, 0);
    for (int message : messages.select_rows(column::user, account_text, all_rows, 0, false)) {
        // The file goes first because its name is known only from the message row.
        remove_recording_file(messages.get(message, column::filename));
        messages.delete_row(message);
    }
    adrbook.delete_rows(column::user, account_text);
    int row = users.get(account_id, column::id).to_int();
    // An account without a detail row has nothing to clear.
    if (row != 0)
        extensions.clear_row(row);
    if (!keep)
        return;
    // Goes through the setter and not straight to the table, so the `macs` rows are rebuilt and a
    // restored password is announced like any other change.
    for (int i = 0; i < 5; i++)
        set_extension_field(account_id, kept[i], values[i]);
    set_extension_field(account_id, column::name_use, "false");
}

// Counts the rows of `legs` whose `ext` cell holds the account id.
int count_account_legs(int account_id)
{
    return legs.count_rows(column::ext, str(account_id, 0));
}

// Removes only the registrations found under `tuser`; disable_account also removes those under
// `fuser`.
void clear_account_registrations(int account_id)
{
    delete_registrations_by("tuser", str(account_id, 0));
}

// Names the fields that set_extension_field carries out as commands and does not store.
bool is_extension_action_field(const str& name)
{
    return name == "agent_login";
}
