// webadmin/account_actions.cpp -- the actions on one account (see the header).
#include "webadmin/account_actions.h"

#include <vector>

#include "accounts/account_create.h"
#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/extension_fields.h"
#include "accounts/instant_message_hooks.h"
#include "db/call_tables.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/attendant_recordings.h"
#include "registrar/subscriber_notification.h"
#include "registrar/usage_history_hooks.h"
#include "rooms/greeting_files.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/text_tools.h"
#include "web/http_request.h"
#include "webadmin/account_csv.h"
#include "webadmin/form_dispatch.h"

namespace {

// The words of text split at blanks, up to the first empty one.
std::vector<str> words_of(const str& text)
{
    // An empty word is the only way out of the loop, so a doubled blank ends the list early: "200
    // 201" gives two words, but with two blanks between them only "200".
    std::vector<str> words;
    for (int i = 0;; i++) {
        str word = text.field(i, ' ');
        if (word.empty())
            return words;
        words.push_back(word);
    }
}

// The slash joins several names of one account: "200/alice" is a single account with the names 200
// and alice.
std::vector<str> names_of(const str& text)
{
    std::vector<str> names;
    for (const str& name : split_to_list(text, '/'))
        names.push_back(name);
    return names;
}

// The session's current account when this login may act on it: in the
// current domain, and for users and consoles their own; else 0.
int acted_account(const http_session& session, const str& current_domain)
{
    // The id comes from the session and may be stale or belong to another domain, so the row and
    // its domain are checked before the login level counts.
    int account = session.number("id");
    if (account <= 0 || !users.has_row(account) || users.get(account, column::domain) != current_domain)
        return 0;
    if (session.level == level_system_admin || session.level == level_domain_admin)
        return account;
    // A user or console session passes only when both numbers agree: with "name" 17, an "id" of 18
    // gives 0. Levels not named in these two tests get 0 as well.
    if ((session.level == level_user || session.level == level_console) && account == session.number("name"))
        return account;
    return 0;
}

// The form handlers use this variant, which logs a refusal. They take 0 as the sign to change
// nothing and let the page be served.
int acted_account(const http_request& request, const str& action, const str& current_domain)
{
    int account = acted_account(*request.session, current_domain);
    if (account == 0 && log_enabled(5, 3))
        log_message(5, 3, str::format("Form action %s from %s: account %d is not one this login may act on", action,
                                      request.peer_text(), request.session->number("id")),
                    str::null);
    return account;
}

// The batch form of extensions: up to ten accounts with their details.
void add_extension_batch(http_session& session, const std::map<str, str>& fields, const str& current_domain)
{
    str pnp = form_field(fields, "pnp");
    // The same value goes into the mac field of each account of the batch; a choice other than
    // "temp" or "perm" leaves it empty.
    str mac = pnp == "temp" ? str("?") : pnp == "perm" ? str("*") : str();
    for (int i = 1; i <= 10; i++) {
        str n(i, 0);
        str names = form_field(fields, "account" + n);
        // Rows of the form may be left blank anywhere: account1 and account3 are created even when
        // account2 is empty.
        if (names.empty())
            continue;
        int account = create_account(session, names_of(names), "extensions");
        // A refused account skips only its own row of the form; the later ones are still tried.
        if (account == 0)
            continue;
        int row = extensions.new_row(false);
        users.set(account, column::epid, make_unique_epid(), false, false);
        // The link to the detail row is set before the set_extension_field calls, because those
        // are given the account and not the row.
        users.set(account, column::id, str(row, 0), false, false);
        users.set(account, column::dial_plan, form_field(fields, "dialplan"), true, true);
        set_extension_field(account, column::first_name, form_field(fields, "first_name" + n));
        // The form's last_name field is kept in the display_name column.
        set_extension_field(account, column::display_name, form_field(fields, "last_name" + n));
        set_extension_field(account, column::password, form_field(fields, "pass_sip" + n));
        set_extension_field(account, column::web_pass, form_field(fields, "pass_web" + n));
        set_extension_field(account, column::mb_pin, form_field(fields, "pin" + n));
        set_extension_field(account, column::email_address, form_field(fields, "email" + n));
        set_extension_field(account, column::mac, mac);
        // The row was opened with new_row(false) and is written once here, after its fields are
        // filled in.
        extensions.write_row(row, true);
        int domain = current_domain.to_int();
        // Only the exact value "false" turns the welcome notice off; an empty setting sends it. It
        // comes last, when the account's details are stored.
        if (domain != 0 && domains.get(domain, column::welcome_email) != "false")
            notify_welcome(account);
    }
}

// One account of the type per blank-separated word, with a new detail row.
void add_accounts_of_type(http_session& session, const str& text, const str& type)
{
    // Blanks part accounts and slashes part names, so "200/alice 201" makes two accounts, the
    // first with two names.
    for (const str& word : words_of(text)) {
        int account = create_account(session, names_of(word), type);
        if (account == 0)
            continue;
        // The type is also the name of the table that holds the details, and the new row's number
        // becomes the account's id.
        int row = find_table(type).new_row(true);
        users.set(account, column::id, str(row, 0), true, true);
    }
}

// Keeps a contact to one unbroken token, since a line break or blank inside it could end the value
// early wherever it is written out as text. An empty contact passes; add_registration_action turns
// that away beforehand.
bool contact_is_plain(const str& contact)
{
    for (int i = 0; i < contact.length(); i++) {
        int c = contact.at(i);
        if (c == '\r' || c == '\n' || c == 0 || c == ' ' || c == '\t')
            return false;
    }
    return true;
}

}

// The type field picks the path: "extensions" runs the batch form, an empty type with a csv field
// imports, "modify" changes existing accounts and stops. The rest reach the plain list in the
// "account" field.
bool add_accounts_action(http_request& request, const str& action, const std::map<str, str>& fields,
                         const str& current_domain)
{
    if (!ac_dom_admin_allowed(request)) {
        if (log_enabled(5, 3))
            log_message(5, 3, str::format("Form action %s from %s refused: no account administrator", action,
                                          request.peer_text()),
                        str::null);
        return false;
    }
    http_session& session = *request.session;
    str type = form_field(fields, "type");
    if (type == "extensions")
        add_extension_batch(session, fields, current_domain);
    if (type.empty() && form_field_present(fields, "csv"))
        import_accounts_csv(form_field(fields, "csv"), session);
    if (type == "modify") {
        modify_accounts_csv(form_field(fields, "csv1"), session);
        return false;
    }
    // The batch and the import come through here too; without an "account" field there are no
    // words, and nothing more is created.
    add_accounts_of_type(session, form_field(fields, "account"), type);
    return false;
}

bool edit_files_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain)
{
    int account = acted_account(request, action, current_domain);
    if (account == 0)
        return false;
    // Each field is handed on as a name with its content, so one post can store several greetings.
    for (const auto& field : fields)
        save_mailbox_greeting(account, field.first, field.second);
    return false;
}

bool delete_wav_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain)
{
    int account = acted_account(request, action, current_domain);
    str file = form_field(fields, "file");
    if (account == 0 || file.empty())
        return false;
    // The account type decides whose store the file name refers to; types other than these two
    // delete nothing.
    if (is_extension_account(account))
        delete_mailbox_greeting(account, file);
    else if (users.get(account, column::type) == "attendants")
        delete_attendant_recording(account, file);
    return false;
}

bool welcome_action(http_request& request, const str& action, const std::map<str, str>&, const str& current_domain)
{
    int account = acted_account(request, action, current_domain);
    if (account != 0)
        notify_welcome(account);
    return false;
}

bool clear_registrations_action(http_request& request, const str& action, const std::map<str, str>&,
                                const str& current_domain)
{
    int account = acted_account(request, action, current_domain);
    if (account != 0)
        clear_account_registrations(account);
    return false;
}

bool check_sync_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain)
{
    int account = acted_account(request, action, current_domain);
    int row = form_field(fields, "checksync").to_int();
    if (account == 0 || row == 0)
        return false;
    // Only a phone of this account: the row id comes from the page.
    str owner(account, 0);
    // One matching side is enough. The ids are compared as text, hence the account number turned
    // into a string above.
    if (registrations.get(row, column::tuser) != owner && registrations.get(row, column::fuser) != owner)
        return false;
    notify_account_subscribers(account, row, "check-sync", str(), str());
    return false;
}

bool show_queue_action(http_request& request, const str& action, const std::map<str, str>& fields,
                       const str& current_domain)
{
    int account = acted_account(request, action, current_domain);
    str name = form_field(fields, "sq");
    if (account == 0 || !is_extension_account(account))
        return false;
    bool listed = false;
    // The name must be one of the words in the account's own showacd field. An empty name never
    // matches, because words_of returns no empty words.
    for (const str& word : words_of(get_extension_field(account, column::showacd)))
        listed = listed || word == name;
    int queue = listed ? find_account(get_account_domain(account), name, false) : 0;
    // A name that is not listed or not found leaves the queue chosen earlier in the session as it
    // was.
    if (queue != 0)
        request.session->variables["queue"] = str(queue, 0);
    return false;
}

bool send_im_action(http_request& request, const str& action, const std::map<str, str>& fields,
                    const str& current_domain)
{
    int account = acted_account(request, action, current_domain);
    if (account == 0)
        return false;
    int domain = get_account_domain(account);
    str text = form_field(fields, "im_msg");
    int delivered = 0;
    // Names not found in the sender's domain are skipped: "200 201 999" without an account 999
    // sends twice. Each message gets a random id of its own.
    for (const str& name : words_of(form_field(fields, "im_dest"))) {
        int to = find_account(domain, name, false);
        if (to != 0)
            delivered += send_instant_message(account, to, text, "text/plain", "IM" + random_string(8));
    }
    // Stored even when it is 0, so the page does not show the count of an earlier message.
    request.session->variables["im_delivered"] = str(delivered, 0);
    return false;
}

bool add_registration_action(http_request& request, const str& action, const std::map<str, str>& fields,
                             const str& current_domain)
{
    str contact = form_field(fields, "contact");
    // The contact is tested first, so an empty field returns without the refusal that
    // acted_account logs.
    if (contact.empty() || acted_account(request, action, current_domain) == 0)
        return false;
    if (!contact_is_plain(contact)) {
        if (log_enabled(5, 1))
            log_message(5, 1, "Add Registration: the contact holds a line break, a blank or a zero byte",
                        str::null);
        return false;
    }
    // The part before the first colon, in lower case, decides: "HTTPS" and "http" register for the
    // "dialog" event, "sip" for none.
    str scheme = contact.field(0, ':').to_lower();
    add_registration_from_form(*request.session, contact, scheme == "http" || scheme == "https" ? "dialog" : "");
    return false;
}

// Takes domain and account from the session alone and checks both again, so it does not depend on
// the tests of add_registration_action. Either failure logs a line and leaves the table untouched.
void add_registration_from_form(http_session& session, const str& contact, const str& event)
{
    int domain = session.number("domain");
    if (!domains.has_row(domain)) {
        if (log_enabled(5, 1))
            log_message(5, 1, str::format("Add Registration: Domain %d does not exist", domain), str::null);
        return;
    }
    int account = session.number("id");
    if (users.get(account, column::domain).to_int() != domain) {
        if (log_enabled(5, 1))
            log_message(5, 1, str::format("Add Registration: User %d is not in domain %d", account, domain),
                        str::null);
        return;
    }
    int row = registrations.new_row(false);
    str name = get_account_name(account);
    registrations.set(row, column::domain, str(domain, 0), false, false);
    registrations.set(row, column::from, name, false, false);
    registrations.set(row, column::to, name, false, false);
    // Both sides are the same account, so check_sync_action accepts this row later by either
    // column.
    registrations.set(row, column::fuser, str(account, 0), false, false);
    registrations.set(row, column::tuser, str(account, 0), false, false);
    registrations.set(row, column::contact, contact, false, false);
    registrations.set(row, column::event, event.to_lower(), false, false);
    // The sets above pass false, and the finished row is written here in one go.
    registrations.write_row(row, true);
    // Called after the write, so that the counts taken here include the new registration.
    note_registration_usage(walltime_now(), registration_count(), registration_count_without_event());
}
