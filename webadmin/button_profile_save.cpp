// webadmin/button_profile_save.cpp -- saving and choosing button profiles
// (see the header).
#include "webadmin/button_profile_save.h"

#include <algorithm>
#include <climits>
#include <set>

#include "accounts/account_fields.h"
#include "accounts/button_profile_rows.h"
#include "accounts/button_users.h"
#include "accounts/extension_fields.h"
#include "accounts/http_session.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/button_lists.h"
#include "registrar/registration_lookups.h"
#include "registrar/subscriber_notification.h"
#include "runtime/log.h"
#include "webadmin/form_dispatch.h"

namespace {

// Applies the button forms to `button_lists` and `buttons` and then sends the affected phones
// their keys. save_button_profile first settles which profile is meant, the personal one in user
// mode or the one the form names, and compares its domain with the session's before any key
// changes. Keys then come from CSV text, which replaces all of them, or from form fields, which
// change them row by row; both ways go through cleaned and write_key. choose_button_profile only
// moves the extension to another profile. Phones are notified last, after the tables hold the new
// state.
const str type_extensions = "extensions";
const str event_check_sync = "check-sync;reboot=false";
const int highest_key = 138;

// The key format sent to phones is line-based: a stored field never holds a
// line break.
str without_line_breaks(const str& text)
{
    if (!text.contains('\r') && !text.contains('\n'))
        return text;
    // Breaks are dropped, not replaced by a blank: "Front\r\nDesk" becomes "FrontDesk".
    str out;
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) != '\r' && text.at(i) != '\n')
            out.append((char)text.at(i));
    return out;
}

// One key on its way from the form or the CSV text to write_key. cleaned fills it by position, so
// the order of the members matters.
struct key_values {
    str number;
    str type;
    str parameter;
    str label;
};

// Both the CSV import and the form build their keys here; write_key stores the texts as it gets
// them, so a new caller must clean them first.
key_values cleaned(const str& number, const str& type, const str& parameter, const str& label)
{
    return {without_line_breaks(number), without_line_breaks(type), without_line_breaks(parameter),
            without_line_breaks(label)};
}

// Overwrites every editable cell of the row and derives `line` and `user` from the parameter. The
// `profile` cell is left alone, so the row must already belong to the right profile. write_row
// comes last, once all cells are set.
void write_key(int row, int domain_id, const key_values& key)
{
    buttons.set(row, column::number, key.number, false, false);
    buttons.set(row, column::type, key.type, false, false);
    buttons.set(row, column::parameter, key.parameter, false, false);
    buttons.set(row, column::line, key.parameter, false, false);
    buttons.set(row, column::label, key.label, false, false);
    buttons.set(row, column::user, button_parameter_account(domain_id, key.parameter), false, false);
    buttons.write_row(row, true);
}

void create_key(int profile, int domain_id, const key_values& key)
{
    int row = buttons.new_row(false);
    // Without a new row the key is dropped and the caller is not told.
    if (row == 0)
        return;
    // Set before write_key, because that ends with write_row and the row should be complete by
    // then.
    buttons.set(row, column::profile, str(profile, 0), false, false);
    write_key(row, domain_id, key);
}

// Accepts "dnd" and the numbers 1 to 138: "138" passes, "0", "139" and "abc" do not.
bool usable_csv_number(const str& number)
{
    if (number == "dnd")
        return true;
    if (!number.is_number())
        return false;
    int n = number.to_int();
    return n >= 1 && n <= highest_key;
}

// "number;type;parameter;label" per line, fields as csv_quote writes them.
std::vector<str> csv_fields(const str& line)
{
    // Starts with one field, so that back() is valid from the first character on.
    std::vector<str> fields(1);
    bool quoted = false;
    for (int i = 0; i < line.length(); i++) {
        char c = (char)line.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and the second is
            // skipped: "a""b" in quotes reads as a"b.
            if (c == '"' && line.at(i + 1) == '"') {
                fields.back().append('"');
                i++;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back().append(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            // Reached only outside quotes, so 5;"a;b";;x gives the fields 5, a;b, an empty one and
            // x.
            fields.emplace_back();
        } else {
            fields.back().append(c);
        }
    }
    // The caller indexes four fields without a check: a short line is filled up with empty ones,
    // and fields past the fourth are dropped.
    fields.resize(4);
    return fields;
}

void import_csv_keys(int profile, int domain_id, const str& csv)
{
    // The old keys go before any line is read, so text without one usable line leaves the profile
    // without keys.
    buttons.delete_rows(column::profile, str(profile, 0));
    int offset = 0;
    while (offset < csv.length()) {
        int end = offset;
        // Lines are cut before quotes are looked at, so a quoted field cannot run over a line end.
        // A last line without a line feed counts too.
        while (end < csv.length() && csv.at(end) != '\n')
            end++;
        str line = csv.substr(offset, end - offset).trim_right('\r');
        offset = end + 1;
        std::vector<str> f = csv_fields(line);
        key_values key = cleaned(f[0].trim(' '), f[1], f[2], f[3]);
        // Lines without a number or type, or with a number out of range, are passed over without a
        // log entry; a heading line starting with "number" is skipped this way.
        if (key.number.empty() || key.type.empty() || !usable_csv_number(key.number))
            continue;
        create_key(profile, domain_id, key);
    }
}

// A key of another profile that a user may take into the personal one: a
// shared key of the own domain, or the user's own.
bool key_may_be_copied(int key, const str& domain, int account_id)
{
    int source = buttons.get(key, column::profile).to_int();
    if (source == 0 || !button_lists.has_row(source) || button_lists.get(source, column::domain) != domain)
        return false;
    str owner = button_lists.get(source, column::user);
    return owner.empty() || owner == str(account_id, 0);
}

void save_form_keys(int profile, int domain_id, bool user_mode, int account_id,
                    const std::map<str, str>& fields)
{
    str profile_text(profile, 0);
    str domain(domain_id, 0);
    for (const auto& field : fields) {
        const str& name = field.first;
        // Only "a" followed by a number starts a key; a field named "action" is passed over
        // because "ction" is not numeric.
        if (name.length() < 2 || name.at(0) != 'a' || !name.substr(1).is_number())
            continue;
        str k = name.substr(1);
        int row = k.to_int();
        key_values key = cleaned(field.second, form_field(fields, "b" + k), form_field(fields, "c" + k),
                                 form_field(fields, "l" + k));
        // The row id comes from the form, so it counts as an own key only if the row exists and
        // belongs to this profile.
        bool own = row != 0 && buttons.has_row(row) && buttons.get(row, column::profile) == profile_text;
        // In user mode a permitted key of another profile is copied, not changed: if a40 names a
        // key of a shared profile, a new row is made in the personal profile and row 40 stays as
        // it was. With an empty number nothing is copied.
        if (row == 0 || (user_mode && !own && key_may_be_copied(row, domain, account_id))) {
            if (!key.number.empty())
                create_key(profile, domain_id, key);
        } else if (own) {
            // Emptying the number field is how the form deletes a key.
            if (key.number.empty())
                buttons.delete_row(row);
            else
                write_key(row, domain_id, key);
        } else {
            log_at(5, 5, str("Invalid button reference"));
        }
    }
}

// The personal profile of the account, made in the domain when it has none;
// the extension points at it either way.
int personal_profile(int account_id, int domain_id)
{
    int profile = button_lists.find_row(column::user, str(account_id, 0));
    if (profile == 0) {
        profile = button_lists.new_row(false);
        if (profile == 0)
            return 0;
        // No name is set, so the new profile has only its `user` cell to mark it as personal, and
        // emit_button_list leaves it out.
        button_lists.set(profile, column::domain, str(domain_id, 0), false, false);
        button_lists.set(profile, column::user, str(account_id, 0), false, false);
        button_lists.write_row(profile, true);
    }
    set_extension_field(account_id, column::profile, str(profile, 0));
    return profile;
}

void resynchronise_profile_users(int profile)
{
    // The profile is stored with the extension, while phones belong to the account, so each
    // extension row is mapped back to its `users` row; one without an account is skipped.
    std::vector<int> users_of_profile = extensions.select_rows(column::profile, str(profile, 0), INT_MAX, 0, false);
    std::sort(users_of_profile.begin(), users_of_profile.end());
    for (int extension : users_of_profile) {
        int account = users.find_row_2(column::id, str(extension, 0), column::type, type_extensions);
        if (account != 0)
            send_button_check_sync(account);
    }
}

}   // namespace

bool button_user_mode(const http_session& session, const std::map<str, str>& fields)
{
    // A user session is in user mode whatever the form says; other levels enter it by the form
    // field.
    return session.level == level_user || form_field(fields, "mode") == "user";
}

void save_button_profile(http_session& session, const std::map<str, str>& fields)
{
    int domain_id = session.number("domain");
    bool user_mode = button_user_mode(session, fields);
    int account_id = 0;
    int profile = 0;
    if (user_mode) {
        account_id = session.number("id");
        // The session's own domain only: an account of another domain gets
        // no profile of this one.
        if (account_id == 0 || !users.has_row(account_id) || get_account_domain(account_id) != domain_id)
            return;
        profile = personal_profile(account_id, domain_id);
    } else {
        profile = form_field(fields, "button").to_int();
    }
    // Profile 0 means that the form named none or that no personal profile could be made.
    if (profile == 0 || !button_lists.has_row(profile))
        return;
    // Needed in user mode too, since the personal profile is found by account alone and its stored
    // domain has not been compared yet.
    str profile_domain = button_lists.get(profile, column::domain);
    if (profile_domain != session.variable("domain")) {
        log_at(5, 2, "Could not save buttons because it affects another domain. Button domain %s, logged in domain %s",
               profile_domain, session.variable("domain"));
        return;
    }
    str name = without_line_breaks(form_field(fields, "name"));
    // An empty name field keeps the stored name.
    if (!name.empty())
        button_lists.set(profile, column::name, name, true, true);
    str csv = form_field(fields, "csv");
    // CSV text takes precedence: when it is present, the single key fields of the form are
    // ignored.
    if (!csv.empty())
        import_csv_keys(profile, domain_id, csv);
    else
        save_form_keys(profile, domain_id, user_mode, account_id, fields);
    if (user_mode)
        send_button_check_sync(account_id);
    else
        resynchronise_profile_users(profile);
}

void choose_button_profile(http_session& session, const std::map<str, str>& fields)
{
    int domain_id = session.number("domain");
    int account_id = session.number("id");
    if (account_id == 0 || !users.has_row(account_id) || get_account_domain(account_id) != domain_id)
        return;
    int personal = button_lists.find_row(column::user, str(account_id, 0));
    str chosen = form_field(fields, "profile");
    // Must come before the deletion further down, which would otherwise remove the very profile
    // that was chosen.
    if (!chosen.empty() && chosen == str(personal, 0))
        return;
    if (!chosen.empty()) {
        // A shared profile of the account's domain, nothing else.
        int profile = chosen.is_number() ? chosen.to_int() : 0;
        if (profile == 0 || !button_lists.has_row(profile) ||
            button_lists.get(profile, column::domain) != str(domain_id, 0) ||
            !button_lists.get(profile, column::user).empty()) {
            log_at(5, 5, "Button profile %s refused for account %d", chosen, account_id);
            return;
        }
    }
    // Reached only after the choice has passed the checks, so a refused choice leaves the personal
    // profile in place. An empty choice also gets here and deletes it.
    if (personal != 0)
        delete_button_profile(personal);
    set_extension_field(account_id, column::profile, chosen);
    send_button_check_sync(account_id);
}

void send_button_check_sync(int account_id)
{
    // With registrations 4 and 9 the key list is sent once, by way of 4, and then both get the
    // event. Without registrations nothing is sent.
    std::set<int> phones = find_subscriptions(account_id, str());
    // One list reaches every registration of the account at once.
    if (!phones.empty())
        send_registration_buttons(*phones.begin());
    for (int registration : phones)
        notify_account_subscribers(account_id, registration, event_check_sync, str(), str());
}
