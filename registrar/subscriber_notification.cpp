// registrar/subscriber_notification.cpp -- NOTIFY bodies to registered phones
// and subscribers (see the header).
#include "registrar/subscriber_notification.h"

#include <set>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "net/http_client.h"
#include "registrar/notify_sending_hooks.h"
#include "registrar/registration_lookups.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"

// Carries a NOTIFY body to phones, choosing the transport by the scheme of each registration's
// contact. notify_account_subscribers picks the target rows, either the one given or those found
// for the account and event, and hands each to send_notify_to_registration. That function posts to
// web contacts, skips soap ones and leaves the others to the send_notify hook. Both check that the
// control mutex is held, since they read shared tables.
static const str c_event_mwi = "message-summary";
static const str c_check_sync = "check-sync";
static const str c_http = "http";
static const str c_https = "https";
static const str c_soap = "soap";
static const str c_soaps = "soaps";
static const str c_post = "POST";
static const str content_type_head = "Content-Type: ";
static const str crlf = "\r\n";

// Nobody waits for the answer of a POSTed notification.
static void web_callback(const str&, const str&, const str&, int, const str&, const str&)
{
}

void send_notify_to_registration(int registration_row, const str& event, const str& content_type,
                                 const str& body)
{
    expect_ctrl_run_mutex();
    str contact = registrations.get(registration_row, column::contact);
    str scheme = contact.field(0, ':');
    if (scheme == c_http || scheme == c_https) {
        // The header line needs its own line end, as the HTTP client gets the headers as one text.
        str headers = content_type.empty() ? str() : content_type_head + content_type + crlf;
        str url_scheme, host, path;
        parse_http_url(contact, url_scheme, host, path);
        http_client_request(str(), url_scheme, host, path, c_post, body, headers, web_callback);
        return;
    }
    if (scheme == c_soap || scheme == c_soaps)
        return;
    // While the hook is null the body is dropped without an error. The Call-ID is read from the
    // row here, so the row must still exist at this point.
    if (notify_sending_calls.send_notify)
        notify_sending_calls.send_notify(registrations.get(registration_row, column::callid), event,
                                              content_type, body);
}

void notify_account_subscribers(int account_id, int registration_row, const str& event, const str& content_type,
                                const str& body)
{
    expect_ctrl_run_mutex();
    bool mwi = event == c_event_mwi;
    // A given row bypasses the search: the row's own event is not compared with this one.
    if (registration_row != 0) {
        send_notify_to_registration(registration_row, event, content_type, body);
        if (mwi && log_enabled(3, 6))
            log_message(3, 6,
                        str::format("Sent MWI notification \"%s\" to user %s",
                                    get_extension_field(account_id, column::vm_indicator),
                                    get_account_address(account_id)),
                        str::null);
        return;
    }
    // A set, so each registration gets the body once and in ascending row order.
    std::set<int> targets = find_subscriptions(account_id, event);
    // Exact words: "check-sync;reboot=false" must reach only its subscribers.
    if (targets.empty() && (mwi || event == c_check_sync))
        targets = find_subscriptions(account_id, str());
    // Tested after the fallback, so the line is logged only when neither subscriptions nor plain
    // registrations were found. Other events without a target end without a log line.
    if (targets.empty() && mwi && log_enabled(3, 6))
        log_message(3, 6,
                    str::format("No Reg, not sending MWI notification \"%s\" to user %s",
                                get_extension_field(account_id, column::vm_indicator), get_account_address(account_id)),
                    str::null);
    for (int row : targets) {
        send_notify_to_registration(row, event, content_type, body);
        if (mwi && log_enabled(3, 6))
            log_message(3, 6,
                        str::format("Reg %d, Sent MWI notification %s to user %s", row,
                                    get_extension_field(account_id, column::vm_indicator),
                                    get_account_address(account_id)),
                        str::null);
    }
}
