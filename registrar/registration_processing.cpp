// registrar/registration_processing.cpp -- the application's answers to the
// core's registration events and the `registrations` rows (see the header).
#include "registrar/registration_processing.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/caller_identity.h"
#include "accounts/console_posting_hooks.h"
#include "accounts/csta_event_hooks.h"
#include "accounts/email_notice_hooks.h"
#include "accounts/registration_rows.h"
#include "db/call_tables.h"
#include "db/schema.h"
#include "registrar/button_lists.h"
#include "registrar/feature_event_requests.h"
#include "registrar/feature_events.h"
#include "registrar/message_waiting.h"
#include "registrar/presence_publishing.h"
#include "registrar/registration_answer_hooks.h"
#include "registrar/registration_lookups.h"
#include "registrar/request_accounts.h"
#include "registrar/resource_lists.h"
#include "registrar/usage_history_hooks.h"
#include "registrar/text_pack.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "sip/name_addr.h"
#include "db/select_all.h"

// Answers the core's registration events and keeps the `registrations` rows in step with them. A
// policy question is answered with the From account's credentials or an early refusal, and a
// register request passes the checks on its event and parties before its row is found, made,
// rewritten or deleted. The answer goes out next, followed by the first notification for a new
// row. Later expiry updates and expiry reports find the row by Call-ID alone. The limits below are
// shared state: a granted request reloads them, and expiry updates reuse the values last loaded.
registration_expiry_limits registration_limits;

namespace {

const str event_message_summary = "message-summary";
const str event_dialog = "dialog";
const str event_feature = "as-feature-event";
const str event_tapi = "x-tapi";
const str event_presence = "presence";
const str event_winfo = "presence.winfo";
const str feature_register = "REGISTER";
// Column names, made once: the row of a binding is written at traffic rates.
const str binding_col_date = "date";
const str binding_col_ad = "ad";
const str binding_col_domain = "domain";
const str binding_col_from = "from";
const str binding_col_to = "to";
const str binding_col_fuser = "fuser";
const str binding_col_tuser = "tuser";
const str binding_col_event = "event";
const str binding_col_callid = "callid";
const str binding_col_instance = "instance";
const str binding_col_contact = "contact";
const str binding_col_www = "www";
const str binding_col_user_agent = "user_agent";
const str binding_col_adr = "adr";
const str binding_col_buttons = "buttons";
// Account columns and texts the REGISTER path reads, made once: a literal
// made into a str at each use takes a block and the allocator's lock.
const str account_col_type = "type";
const str account_col_admin = "admin";
const str account_col_max_regs = "max_regs";
const str account_col_log_register = "log_register";
const str account_col_auth_adr = "auth_adr";
const str account_col_password = "password";
const str event_blank_or_tab = " \t";
const str contact_star = "*";
// A trusted-network list no peer matches: the core answers 403 "Forbidden"
// itself, before any password matters.
const str trusted_nobody = "0.0.0.0/32";

// The Call-ID and CSeq go back with the code because the core uses them to pick the held request
// being answered.
void answer(const register_request_event& e, int code, const char* explanation, int expires)
{
    if (registration_answer_calls.register_response)
        registration_answer_calls.register_response(e.call_id, e.cseq, code, str(explanation), expires);
}

template <typename... args_t>
static void log_registration(int level, const args_t&... args)
{
    log_at(6, level, args...);
}

// The package before the first ";", trimmed and lower-cased.
str event_package(const str& event)
{
    // "Message-Summary ; x=1" becomes "message-summary". The result serves the permission checks,
    // while rows are stored under the whole lower-cased event text.
    int semicolon = event.find(";");
    str name = semicolon < 0 ? event : event.left(semicolon);
    return name.trim(event_blank_or_tab).to_lower();
}

// An empty package is a plain REGISTER and is accepted. The dialog and feature packages depend on
// known_phone, which check_parties derives from the start of the User-Agent.
bool package_accepted(const str& package, bool known_phone)
{
    if (package.empty() || package == event_message_summary || package == event_tapi ||
        package == event_presence || package == event_winfo)
        return true;
    return known_phone && (package == event_dialog || package == event_feature);
}

bool is_extension_type(int account_id)
{
    return users.cell(account_id, account_col_type) == "extensions";
}

bool is_admin_extension(int account_id)
{
    return is_extension_type(account_id) && get_extension_field(account_id, account_col_admin) == "true";
}

// Keeps 1 <= lower <= upper whatever the settings say: a minimum of 0 becomes 1, and a minimum of
// 60 with a maximum of 30 gives 60 for both.
void reload_limits()
{
    int lower = get_setting_int(setting_min_expires);
    int upper = get_setting_int(setting_max_expires);
    registration_limits.lower = lower < 1 ? 1 : lower;
    registration_limits.upper = upper < registration_limits.lower ? registration_limits.lower : upper;
}

// Zero passes through because it means removal, not a short lifetime. With limits of 60 and 3600,
// 30 becomes 60 and 7200 becomes 3600; a negative value also becomes the lower limit.
int clamp_expires(int expires)
{
    if (expires == 0)
        return 0;
    if (expires < registration_limits.lower)
        return registration_limits.lower;
    return expires > registration_limits.upper ? registration_limits.upper : expires;
}

// `date`, and `ad` when bindings are saved (that write stores the row file).
void write_expiry(int row, int expires)
{
    // A granted time gets 15 s on top, so 3600 is stored as 3615 and a slightly late refresh still
    // finds its row. Zero gets no extra, which sets the expiry to now.
    int ahead = expires > 0 ? expires + 15 : expires;
    registrations.set(row, binding_col_date, u64_to_hex((uint64_t)(rtimestamp::now().ns + rtimestamp::from_seconds(ahead).ns)),
                      false, false);
    if (setting_equals(setting_save_registration, str::t)) {
        walltime until = walltime_now();
        until.add_seconds(ahead);
        registrations.set(row, binding_col_ad, until.to_text(), true, false);
    }
}

void write_row(int row, const register_request_event& e, const str& row_event, int from_account, int to_account,
               int domain, int expires)
{
    // The event's texts are slices of the whole RegisterRequest text: the
    // row (and its index entries) keeps copies in one block instead.
    str from = e.from, to = e.to, event = row_event, call_id = e.call_id, instance = e.instance,
        contact = e.contact, www = e.www, user_agent = e.user_agent, transport = e.transport;
    pack_texts({&from, &to, &event, &call_id, &instance, &contact, &www, &user_agent, &transport});
    registrations.set(row, binding_col_domain, str(domain, 0), false, false);
    registrations.set(row, binding_col_from, from, false, false);
    registrations.set(row, binding_col_to, to, false, false);
    registrations.set(row, binding_col_fuser, str(from_account, 0), false, false);
    registrations.set(row, binding_col_tuser, str(to_account, 0), false, false);
    registrations.set(row, binding_col_event, event, false, false);
    registrations.set(row, binding_col_callid, call_id, false, false);
    registrations.set(row, binding_col_instance, instance, false, false);
    registrations.set(row, binding_col_contact, contact, false, false);
    registrations.set(row, binding_col_www, www, false, false);
    registrations.set(row, binding_col_user_agent, user_agent, false, false);
    registrations.set(row, binding_col_adr, transport, false, false);
    // Comes last because, when bindings are saved, the `ad` write inside stores the row file, and
    // the fields set above must already be in place.
    write_expiry(row, expires);
}

// Tries the most lasting identity first: instance, then Call-ID, then account with contact, each
// together with the event. A phone that restarts with a new Call-ID but the same instance thus
// gets its old row back and does not count as a new binding. Returns 0 when nothing matches.
int find_row(const register_request_event& e, const str& row_event, int to_account)
{
    if (!e.instance.empty()) {
        int row = registrations.find_row_2(binding_col_instance, e.instance, binding_col_event, row_event);
        // An instance names a device, which may register several accounts, so a row of another
        // account is passed over and the search goes on.
        if (row != 0 && registrations.cell(row, binding_col_tuser).to_int() == to_account)
            return row;
    }
    int row = registrations.find_row_2(binding_col_callid, e.call_id, binding_col_event, row_event);
    if (row != 0)
        return row;
    return registrations.find_row_3(binding_col_tuser, str(to_account, 0), binding_col_contact, e.contact, binding_col_event, row_event);
}

int new_row()
{
    int row = registrations.new_row(false);
    // The counts are taken after the row is made, so the usage figures include it. The row id may
    // be 0, which the caller must test.
    note_registration_usage(walltime_now(), registration_count(), registration_count_without_event());
    return row;
}

// The most specific number wins: with a setting of 10, a domain value of 5 and no number on the
// extension, the limit is 5. Text that is not a number leaves the wider limit in force, while an
// own limit of 0 refuses new bindings.
int binding_limit(int to_account)
{
    int limit = get_setting_int(setting_max_regs);
    str domain_limit = domains.get(get_account_domain(to_account), account_col_max_regs);
    if (domain_limit.is_number())
        limit = domain_limit.to_int();
    str own_limit = get_extension_field(to_account, account_col_max_regs);
    if (own_limit.is_number())
        limit = own_limit.to_int();
    return limit;
}

void post_console_register(int account_id, const char* value)
{
    post_console_extension_update(account_id, feature_register, str(value));
}

str account_name_addr(int account_id)
{
    return get_account_name_addr(account_id, str());
}

// The refusal of the Part's steps 2 to 7, with the accounts found; 0 when the
// request may go on.
struct request_parties {
    int from_account = 0;
    int from_domain = 0;
    int to_account = 0;
    int to_domain = 0;
};

// The reason is set ahead of the checks it belongs to, so moving a check can change the text sent
// with its code. After a return of 0 it still holds "Forbidden", so the caller may read it only on
// a refusal.
int check_parties(const register_request_event& e, const str& package, request_parties& p, const char*& out_reason)
{
    bool known_phone = e.user_agent.left(4).equals_nocase("orva");
    if (!package_accepted(package, known_phone)) {
        out_reason = "Bad Event";
        return 489;
    }
    out_reason = "Not Found";
    request_accounts found = find_request_accounts(e.from, e.to);
    p.from_account = found.from_account;
    p.from_domain = found.from_domain;
    p.to_account = found.to_account;
    p.to_domain = found.to_domain;
    if (!found.from_found) {
        // The hint is logged when a single domain exists and the From domain matched none, a case
        // where the phone's host name is the likely cause. The answer stays 404 either way.
        if (domains.row_count() == 1 && p.from_domain == 0 && log_enabled(6, 5))
            log_message(6, 5, str::format("You have only one domain and the domain %s cannot be found, consider "
                                          "using \"localhost\" as the domain name", name_addr(e.from).uri().host()),
                        str::null);
        return 404;
    }
    // A disabled account gets the same 404 "Not Found" as an unknown one.
    if (is_account_disabled(p.from_account))
        return 404;
    if (!found.to_found)
        return 404;
    out_reason = "Forbidden";
    // Both accounts must be in one domain. answer_register_policy tests the same condition, so the
    // two must stay in agreement.
    if (p.from_domain != p.to_domain)
        return 403;
    if (!is_extension_type(p.from_account)) {
        out_reason = "Registration Not Possible";
        return 404;
    }
    out_reason = "Forbidden";
    // A binding takes the To account's calls, and x-tapi steers its phone:
    // only the account itself or an administrator may; the other packages
    // show its state, as far as the account lets the watcher see it.
    if (package.empty() || package == event_tapi) {
        if (p.to_account != p.from_account && !is_admin_extension(p.from_account))
            return 403;
    } else if (!may_watch_dialog(p.to_account, p.from_account)) {
        return 403;
    }
    return 0;
}

// Called for newly made rows, so a subscriber learns the current state without waiting for a
// change. With "eventlist" supported, dialog and presence send the list of the From account;
// otherwise they send the state of the To account.
void send_first_notification(const register_request_event& e, const str& row_event, int row, int from_account,
                             int to_account)
{
    bool list = header_list_contains(e.supported, "eventlist");
    if (row_event == event_message_summary) {
        send_mwi(to_account, row);
    } else if (row_event == event_dialog) {
        if (list)
            send_dialog_list(from_account, row);
        else
            update_account_blf(to_account, row);
    } else if (row_event == event_presence) {
        if (list)
            send_presence_list(from_account, row);
        else
            update_subscription_blf(to_account, row);
    } else if (row_event == event_feature) {
        send_feature_event(to_account, true, true, true, true, row);
    } else if (row_event.empty()) {
        // Proxy-Require "buttons" and Supported "path" become "buttons,path", so one loop searches
        // both headers. The comma is added when both have text, as otherwise the last item of one
        // would run into the first of the other. Empty items are passed over here.
        str joined = e.proxy_require;
        if (!joined.empty() && !e.supported.empty())
            joined += ",";
        joined += e.supported;
        int n = joined.length();
        for (int from = 0; from < n;) {
            int to = from;
            while (to < n && joined.at(to) != ',')
                to++;
            if (joined.substr(from, to - from).trim(str(" \t")).equals_nocase("buttons")) {
                registrations.set(row, binding_col_buttons, "true", false, false);
                send_registration_buttons(row);
                // Stops at the first match, so a phone that names the option in both headers gets
                // its buttons sent once.
                break;
            }
            from = to + 1;
        }
    }
}

}  // namespace

// Compares whole items without regard to case, after cutting parameters and blanks: "path,
// EventList;x=1" contains "eventlist", but "eventlist2" does not match it.
bool header_list_contains(const str& text, const str& value)
{
    int n = text.length();
    for (int from = 0; from < n;) {
        int to = from;
        while (to < n && text.at(to) != ',')
            to++;
        str item = text.substr(from, to - from);
        int semicolon = item.find(";");
        if (semicolon >= 0)
            item = item.left(semicolon);
        item = item.trim(str(" \t"));
        // An empty item ends the search, so names after a doubled comma are not looked at.
        if (item.empty())
            return false;
        if (item.equals_nocase(value))
            return true;
        from = to + 1;
    }
    return false;
}

// Makes the same choice as notify_registration_change without sending anything, so callers can
// skip building the text, with its account look-ups, when nobody wants it. A new `log_register`
// value must be added in both methods.
bool registration_change_wanted(int account_id)
{
    str how = get_extension_field(account_id, account_col_log_register);
    if (how.is_number())
        return log_enabled(6, how.to_int());
    return how == "email_both" || how == "email_admin" || how == "email_user";
}

void notify_registration_change(int account_id, const str& text)
{
    expect_ctrl_run_mutex();
    str how = get_extension_field(account_id, account_col_log_register);
    // A number is a log level and rules out mail, hence the return. The "email_" words below
    // choose the recipients, and other text has no effect.
    if (how.is_number()) {
        int level = how.to_int();
        if (log_enabled(6, level))
            log_message(6, level, text, str::null);
        return;
    }
    bool both = how == "email_both";
    if (both || how == "email_admin")
        notify_system_event(setting_email_regstatus,
                                str::format("Registration status changed for %s", get_account_address(account_id)),
                                text, str());
    if (both || how == "email_user")
        notify_extension_status(account_id);
}

// Refused requests leave the rows untouched. Otherwise a nonzero expiry makes or rewrites one row,
// zero deletes it, and Contact "*" with zero clears the account's rows for that event. Each path
// ends in exactly one answer, so a new early return must send its own or the core keeps holding
// the request.
void process_register_request(const register_request_event& e)
{
    expect_ctrl_run_mutex();
    str package = event_package(e.event);
    request_parties p;
    const char* reason = "";
    int refusal = check_parties(e, package, p, reason);
    if (refusal != 0) {
        answer(e, refusal, reason, 0);
        return;
    }
    if (!e.expires.is_number())
        log_registration(3, "Registration: Cannot handle expiration %s", e.expires);
    // Keeps the parameters that event_package cuts off, so "dialog" and "dialog;x=1" are separate
    // rows.
    str row_event = e.event.to_lower();
    bool subscription = !row_event.empty();
    int expires = e.expires.to_int();
    // Stays 0 for removals, which makes the 200 report an expiry of 0. `created` is set only when
    // this call makes the row, and so separates a first registration from a refresh.
    int granted = 0;
    int created = 0;
    bool console_register = false;
    if (e.contact != contact_star) {
        int row = find_row(e, row_event, p.to_account);
        if (expires != 0) {
            // Limits apply to new bindings alone: a phone that already has a row can refresh at
            // the limit, and subscriptions are not counted.
            if (row == 0 && !subscription) {
                int count = registrations.count_rows_2(binding_col_tuser, str(p.to_account, 0), binding_col_event, str());
                // With a limit of 3 and three bindings stored, the next new contact is refused, as
                // it would be the fourth.
                if (count >= binding_limit(p.to_account)) {
                    answer(e, 403, "Too Many Registrations", 0);
                    return;
                }
                if (registration_change_wanted(p.to_account))
                    notify_registration_change(p.to_account,
                                               str::format("Account %s is registering a new contact (%s)",
                                                           account_name_addr(p.to_account), e.contact));
            }
            if (row == 0) {
                row = created = new_row();
                if (row == 0) {
                    answer(e, 500, "Server Error", 0);
                    return;
                }
                if (!subscription) {
                    hooked_csta_notify_feature(p.to_account, feature_register, "true");
                    console_register = true;
                }
            }
            // Loaded before the clamp, so changed settings take effect with the next granted
            // request.
            reload_limits();
            granted = clamp_expires(expires);
            // An existing row is rewritten in full, including its Call-ID. Later updates are
            // looked up by that Call-ID, so an expiry report for the replaced one no longer finds
            // this row.
            write_row(row, e, row_event, p.from_account, p.to_account, p.from_domain, granted);
        } else if (row != 0) {
            if (!subscription && registration_change_wanted(p.to_account))
                notify_registration_change(p.to_account, str("Account ") + account_name_addr(p.to_account) +
                                                             " is removing a registration");
            delete_registration_row(row);
            if (!subscription) {
                hooked_csta_notify_feature(p.to_account, feature_register, "false");
                post_console_register(p.to_account, "false");
            }
        }
    } else if (expires != 0) {
        log_registration(3, "Registration: Cannot remove all registrations after a duration");
    } else {
        if (!subscription && registration_change_wanted(p.to_account))
            notify_registration_change(p.to_account, str("Account ") + account_name_addr(p.to_account) +
                                                         " requested clearing of registration database");
        // Matches the event as well as the account: a plain REGISTER with "*" has an empty event
        // and leaves the subscriptions in place.
        for (int row : registrations.select_rows_2(binding_col_tuser, str(p.to_account, 0), binding_col_event, row_event, all_rows, 0,
                                                   false))
            delete_registration_row(row);
    }
    // Handed over before the feature request and the first notification, so the core has the 200
    // ahead of the state that follows it.
    answer(e, 200, "Ok", granted);
    if (!e.body.empty() && row_event == event_feature)
        apply_feature_event_request(p.from_account, e.body);
    if (created != 0 && granted != 0)
        send_first_notification(e, row_event, created, p.from_account, p.to_account);
    if (console_register)
        post_console_register(p.to_account, "true");
}

// Changes the expiry of an existing row and creates none. An expiry of 0 is stored as now, so the
// row is not deleted here but by a later expiry test.
void set_min_expires(const str& call_id, unsigned, const str& expires, const str& body)
{
    expect_ctrl_run_mutex();
    int granted = clamp_expires(expires.to_int());
    int row = registrations.find_row(binding_col_callid, call_id);
    if (row == 0)
        return;
    write_expiry(row, granted);
    // There is no From at hand here, so the account that made the subscription is taken from the
    // row's `fuser`.
    if (!body.empty() && registrations.get(row, binding_col_event) == event_feature)
        apply_feature_event_request(registrations.get(row, binding_col_fuser).to_int(), body);
}

// An unknown Call-ID is normal, as the row may already have been deleted or taken over by a newer
// Call-ID. Expired bindings can be reported, while subscriptions go without notice.
void on_registration_expired(const str& call_id)
{
    expect_ctrl_run_mutex();
    int row = registrations.find_row(binding_col_callid, call_id);
    if (row == 0)
        return;
    int account = registrations.get(row, binding_col_tuser).to_int();
    if (registrations.get(row, binding_col_event).empty() && registration_change_wanted(account)) {
        // The text reads the contact from the row, so it must be built before the row is deleted.
        notify_registration_change(account, str("Registration for account ") + account_name_addr(account) +
                                                " expired, removing contact " + registrations.get(row, binding_col_contact));
    }
    delete_registration_row(row);
}

// Has three outcomes: credentials for an extension in the To account's domain, a list that leads
// to 403 when the domains differ, and found = false for the rest.
void answer_register_policy(const register_policy_event& e)
{
    expect_ctrl_run_mutex();
    request_accounts parties = find_request_accounts(e.from, e.to);
    int from_account = parties.from_account, from_domain = parties.from_domain, to_domain = parties.to_domain;
    bool to_found = parties.to_found, from_found = parties.from_found;
    str trusted, realm, username, password;
    bool found = to_found;
    if (to_found && from_found && from_domain == to_domain && is_extension_type(from_account)) {
        trusted = get_extension_field(from_account, account_col_auth_adr);
        // Realm and user name come from the request's own From as find_request_accounts split it,
        // while the password comes from the account.
        realm = parties.from_host;
        username = parties.from_user;
        password = get_extension_field(from_account, account_col_password);
    } else if (to_found && from_found && from_domain != to_domain) {
        // The RegisterRequest would be refused with 403: the core answers it
        // now, whatever the empty password would have made of it.
        trusted = trusted_nobody;
    } else {
        // An unknown From or one that is no extension can never bind: 404
        // now rather than a silent stop for want of a password.
        found = false;
    }
    if (registration_answer_calls.set_register_policy)
        registration_answer_calls.set_register_policy(found, e.call_id, trusted, realm, username, password, str());
}
