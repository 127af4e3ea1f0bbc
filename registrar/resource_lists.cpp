// registrar/resource_lists.cpp -- answers to list subscriptions (see the
// header).
#include "registrar/resource_lists.h"

#include <algorithm>
#include <climits>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/number_patterns.h"
#include "accounts/space_words.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/dialog_info_body.h"
#include "registrar/presence_publishing.h"
#include "registrar/registration_lookups.h"
#include "registrar/subscriber_notification.h"
#include "runtime/protocol_words.h"
#include "runtime/xml.h"


// Answers a subscription that watches many accounts with one multipart body built from the members
// found at that moment. Each build function first deletes the `regidx` rows of the registration,
// then collects the members through the owner's patterns and the watch permission, and adds a row
// and a piece of the body for each member. The registration row's number as text is the key that
// ties those rows together, so the deletion has to come before the new rows. The send functions
// pass the finished body to notify_account_subscribers for that one registration.
static const str type_dialog_list = "multipart/related;boundary=break;type=\"application/dialog-info+xml\"";

void add_list_member(int member_account_id, const str& registration_row, const str& event)
{
    // Row 0 means that no row was made: the function returns quietly, and the build functions
    // still name the member in the body.
    int row = regidx.new_row(false);
    if (row == 0)
        return;
    regidx.set(row, column::user, str(member_account_id, 0), false, false);
    regidx.set(row, column::reg, registration_row, false, false);
    regidx.set(row, column::event, event, false, false);
}

void collect_list_members(int domain_id, int owner_account_id, list_members& out_members, const str& column)
{
    // Without patterns the owner watches nobody: out_members stays as it came, and the domain's
    // accounts are not read.
    std::vector<str> patterns = space_words(get_extension_field(owner_account_id, column));
    if (patterns.empty())
        return;
    std::vector<int> accounts = users.select_rows(column::domain, str(domain_id, 0), INT_MAX, 0, false);
    // Ascending ids make the result repeatable: should two accounts have the same name, the later
    // and higher id replaces the lower one in the map.
    std::sort(accounts.begin(), accounts.end());
    for (int account : accounts) {
        if (account == owner_account_id || users.get(account, column::type) != "extensions")
            continue;
        str name = get_account_name(account);
        bool matched = false;
        for (const str& pattern : patterns)
            if (match_pattern(name, pattern)) {
                matched = true;
                break;
            }
        // The permission is asked only for accounts whose name matched, with the member first and
        // the watching owner second.
        if (matched && may_watch_dialog(account, owner_account_id))
            out_members[name] = account;
    }
}

str build_presence_list(int owner_account_id, int registration_row)
{
    str row = str(registration_row, 0);
    regidx.delete_rows(column::reg, row);
    list_members members;
    collect_list_members(get_account_domain(owner_account_id), owner_account_id, members, column::presence);
    // Escaped once and used twice, as the part's Content-ID and as the list's uri. The Content-ID
    // must stay equal to the `start` value of presence_list_content_type, which names the root
    // part by it.
    str owner = xml_document_text(get_account_uri(owner_account_id, 0));
    str body = str::format("--break\r\nContent-Transfer-Encoding: binary\r\nContent-ID: <%s>\r\nContent-Type: "
                           "application/rlmi+xml;charset=\"UTF-8\"\r\n\r\n<?xml version=\"1.0\" "
                           "encoding=\"UTF-8\"?><list xmlns=\"urn:ietf:params:xml:ns:rlmi\" uri=\"%s\" "
                           "version=\"1\" fullState=\"true\">",
                           owner, owner);
    // With no members the loop adds nothing, and the answer is still a complete document with an
    // empty list.
    for (auto& member : members) {
        add_list_member(member.second, row, c_event_presence);
        body += str::format("<resource uri=\"%s\"><name>%s</name></resource>",
                            xml_document_text(get_account_uri(member.second, 0)),
                            xml_document_text(get_account_display_name(member.second)));
    }
    body += "</list>\r\n--break--\r\n";
    return body;
}

str presence_list_content_type(int owner_account_id)
{
    return str::format("multipart/related;type=\"application/rlmi+xml\"; start=\"<%s>\"; boundary=\"break\"",
                       xml_document_text(get_account_uri(owner_account_id, 0)));
}

void send_presence_list(int owner_account_id, int registration_row)
{
    // The body comes first because building it also renews the `regidx` rows. The registration row
    // should not be 0, as notify_account_subscribers would then send to the account's subscribers
    // instead.
    str body = build_presence_list(owner_account_id, registration_row);
    notify_account_subscribers(owner_account_id, registration_row, c_event_presence,
                               presence_list_content_type(owner_account_id), body);
}

// "name (display)", or the name when the account has no display name.
static str member_label(int account_id)
{
    str name = get_account_name(account_id);
    str display = get_account_display_name(account_id);
    return display.empty() ? name : name + " (" + display + ")";
}

str build_dialog_list(int owner_account_id, int registration_row)
{
    str row = str(registration_row, 0);
    regidx.delete_rows(column::reg, row);
    list_members members;
    collect_list_members(get_account_domain(owner_account_id), owner_account_id, members, column::buddies);
    str body;
    // Each member becomes a part of its own and takes the next version of the subscription, so
    // three members use up three versions in name order.
    for (auto& member : members) {
        add_list_member(member.second, row, c_event_dialog);
        str uri = xml_document_text(get_account_uri(member.second, 0));
        body += "--break\r\nContent-Type: application/dialog-info+xml\r\n\r\n";
        // The display value has no quotes in the format, unlike the target's uri:
        // xml_document_attribute has to supply them.
        str inner = str::format("<dialog><local><identity display=%s>%s</identity><target uri=\"%s\"/></local>"
                                "</dialog>",
                                xml_document_attribute(member_label(member.second)), uri, uri);
        body += make_dialog_info(next_dialog_version(registration_row), get_account_uri(member.second, 0), inner);
    }
    // The closing boundary is written only after at least one part; without members the body stays
    // empty.
    if (!body.empty())
        body += "--break--\r\n";
    return body;
}

void send_dialog_list(int owner_account_id, int registration_row)
{
    str body = build_dialog_list(owner_account_id, registration_row);
    notify_account_subscribers(owner_account_id, registration_row, c_event_dialog, type_dialog_list, body);
}
