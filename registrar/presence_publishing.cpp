// registrar/presence_publishing.cpp -- publishing an account's dialog and
// presence state (see the header).
#include "accounts/display_forms.h"
#include "accounts/console_posting_hooks.h"
#include "registrar/presence_publishing.h"

#include <algorithm>
#include <climits>
#include <set>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/button_profile_rows.h"
#include "accounts/caller_identity.h"
#include "accounts/extension_fields.h"
#include "accounts/space_words.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/acd_directory_hooks.h"
#include "registrar/button_lists.h"
#include "registrar/dialog_info_body.h"
#include "registrar/registration_lookups.h"
#include "registrar/subscriber_notification.h"
#include "runtime/protocol_words.h"
#include "runtime/xml.h"
#include "sip/name_addr.h"
#include "registrar/auto_callback_hooks.h"


static const str type_pidf = "application/pidf+xml";
static const str event_xml = "xml";
static const str type_orvaxml = "application/orvaxml";

static str decimal_text(int n)
{
    return str(n, 0);
}

bool account_lamps_unchanged(const dialog_snapshot& snapshot, int account_id)
{
    std::vector<int> rows = lamps.select_rows(column::user, decimal_text(account_id), INT_MAX, 0, false);
    if (rows.size() != snapshot.size())
        return false;
    std::sort(rows.begin(), rows.end());
    for (size_t i = 0; i < rows.size(); i++) {
        const account_dialog& d = snapshot[i];
        if (lamps.get(rows[i], column::state) != d.state || lamps.get(rows[i], column::from) != d.from ||
            lamps.get(rows[i], column::to) != d.to || !lamps.get(rows[i], column::number).empty())
            return false;
    }
    return true;
}

void clear_account_lamps(int account_id)
{
    lamps.delete_rows(column::user, decimal_text(account_id));
}

void store_account_lamps(const dialog_snapshot& snapshot, int account_id)
{
    clear_account_lamps(account_id);
    str account = decimal_text(account_id);
    for (const account_dialog& d : snapshot) {
        int row = lamps.new_row(false);
        if (row == 0)
            return;
        lamps.set(row, column::user, account, false, false);
        lamps.set(row, column::state, d.state, false, false);
        lamps.set(row, column::from, d.from, false, false);
        lamps.set(row, column::to, d.to, false, false);
        lamps.set(row, column::number, str(), false, false);
        lamps.write_row(row, false);
    }
}

int next_dialog_version(int registration_row)
{
    int version = registrations.get(registration_row, column::dv).to_int() + 1;
    if (registrations.has_row(registration_row))
        registrations.set(registration_row, column::dv, decimal_text(version), false, false);
    return version;
}

// The party as a name-addr again: the snapshot keeps its URI and display
// name apart.
static str party_text(const str& uri, const str& display)
{
    if (display.empty())
        return uri;
    return quote_display_name(display, true) + " <" + uri + ">";
}

str presence_document(const dialog_snapshot& snapshot, int account_id)
{
    int domain = get_account_domain(account_id);
    str note;
    for (const account_dialog& d : snapshot) {
        note += " ";
        note += format_party_display(party_text(d.from, d.from_display), domain, str());
        note += "/";
        note += format_party_display(party_text(d.to, d.to_display), domain, str());
    }
    // Do-not-disturb as anyone sees it: the column alone, no caller's exception.
    if (is_extension_account(account_id) && get_extension_field(account_id, column::dnd) == "true")
        note += " (DND)";
    note = note.trim(str::lws);
    return str::format("<?xml version='1.0' encoding='UTF-8'?><presence xmlns='urn:ietf:params:xml:ns:pidf' "
                       "xmlns:dm='urn:ietf:params:xml:ns:pidf:data-model' "
                       "xmlns:rpid='urn:ietf:params:xml:ns:pidf:rpid' xmlns:c='urn:ietf:params:xml:ns:pidf:cipid' "
                       "entity='%s'><tuple id='%d'><status><basic>open</basic></status></tuple><dm:person "
                       "id='%d'><rpid:activities><rpid:unknown/></rpid:activities><dm:note>%s</dm:note></dm:person>"
                       "</presence>",
                       xml_document_text(get_account_uri(account_id, 0)), account_id, account_id,
                       xml_document_text(note));
}

// Sends the snapshot to every watcher: the PIDF document and the dialog
// elements are built once and shared; only a dialog document's version is
// per subscription.
static void publish_snapshot(const dialog_snapshot& snapshot, int account_id, const std::set<int>& watchers)
{
    str pidf, inner;
    bool inner_built = false;
    for (int watcher : watchers) {
        str event = registrations.get(watcher, column::event);
        if (event == c_event_presence) {
            if (pidf.empty())
                pidf = presence_document(snapshot, account_id);
            notify_account_subscribers(account_id, watcher, event, type_pidf, pidf);
            continue;
        }
        if (!inner_built) {
            for (const account_dialog& d : snapshot)
                inner += dialog_xml(d);
            inner_built = true;
        }
        str document = make_dialog_info(next_dialog_version(watcher), get_account_uri(account_id, 0), inner);
        notify_account_subscribers(account_id, watcher, event, c_type_dialog, document);
    }
}

// The extension's connected legs (the legs with it in `ext` and a `connect`
// time).
static int connected_legs(int account_id)
{
    int count = 0;
    for (int leg : legs.select_rows(column::ext, decimal_text(account_id), INT_MAX, 0, false))
        if (!legs.get(leg, column::connect).empty())
            count++;
    return count;
}

// Ascending ids of the rows the select found.
static std::vector<int> ascending(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    return rows;
}

// An extension's own cell-phone keys and its count of active calls; the fall
// of that count to 0 starts the callbacks that wait for the extension.
static void extension_aftermath(int account_id, bool one_subscription)
{
    int profile = account_button_profile(account_id);
    if (profile != 0)
        for (int button : ascending(
                 buttons.select_rows_2(column::profile, decimal_text(profile), column::user, "0", INT_MAX, 0, false)))
            if (buttons.get(button, column::type) == "cell")
                push_button_state(button, one_subscription);
    int now = connected_legs(account_id);
    int before = get_extension_field(account_id, column::active_calls).to_int();
    if (now == 0 && before != 0)
        start_auto_callbacks(account_id);
    set_extension_field(account_id, column::active_calls, decimal_text(now));
}

// The queue's call list to the registered phones of the accounts named in
// its `im`; nothing when the queue has no call.
static void acd_aftermath(int account_id)
{
    std::vector<str> names = space_words(acds.get(users.get(account_id, column::id).to_int(), column::im));
    if (names.empty())
        return;
    int domain = get_account_domain(account_id);
    str body = hooked_acd_call_directory_xml(domain, account_id);
    if (body.empty())
        return;
    for (const str& name : names) {
        int member = find_account(domain, name, false);
        if (member == 0)
            continue;
        for (int registration : find_subscriptions(member, str()))
            send_notify_to_registration(registration, event_xml, type_orvaxml, body);
    }
}

void update_account_blf(int account_id, int registration_row)
{
    // Keys whose `user` is "0" show their profile's owner: account 0 must
    // not reach them.
    if (account_id <= 0)
        return;
    bool one_subscription = registration_row != 0;
    for (int button : ascending(buttons.select_rows(column::user, decimal_text(account_id), INT_MAX, 0, false)))
        push_button_state(button, one_subscription);
    std::set<int> watchers;
    if (one_subscription) {
        watchers.insert(registration_row);
    } else {
        watchers = find_subscriptions(account_id, c_event_dialog);
        std::set<int> presence = find_subscriptions(account_id, c_event_presence);
        watchers.insert(presence.begin(), presence.end());
    }
    if (watchers.empty()) {
        clear_account_lamps(account_id);
    } else {
        dialog_snapshot snapshot;
        collect_account_dialogs(snapshot, account_id);
        if (one_subscription || !account_lamps_unchanged(snapshot, account_id)) {
            store_account_lamps(snapshot, account_id);
            publish_snapshot(snapshot, account_id, watchers);
        }
    }
    if (is_extension_account(account_id))
        extension_aftermath(account_id, one_subscription);
    else if (is_acd_account(account_id))
        acd_aftermath(account_id);
    post_console_call_state_change();
}

void update_subscription_blf(int account_id, int registration_row)
{
    update_account_blf(account_id, registration_row);
}

void free_co_line(int coline_id)
{
    if (!colines.has_row(coline_id))
        return;
    colines.set(coline_id, column::user, str(), false, false);
    colines.set(coline_id, column::ts, str(), false, false);
    update_account_blf(users.find_row_2(column::type, "colines", column::id, decimal_text(coline_id)), 0);
}

void free_co_line_by_name(int domain_id, const str& line_name)
{
    // Only a CO line account names a line: the `id` of any other account is
    // the row of another table, and the line of that number is not its own.
    int account = find_account(domain_id, line_name, false);
    if (account != 0 && users.get(account, column::type) == "colines")
        free_co_line(users.get(account, column::id).to_int());
}
