// calls/message_event.cpp -- Message: an out-of-dialog request that the core
// hands to the application: a configuration message, a key press on a
// phone's button list, or an instant message between two accounts.
//
// The core has answered the request already; what arrives here is trusted
// only as far as the registration named by Id vouches for it: that phone
// proved its account when it registered, a From header proves nothing.
#include "calls/system_events.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/instant_message_hooks.h"
#include "corebus/bus_fields.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/phone_feature_requests.h"
#include "registrar/registration_lookups.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/process_state.h"
#include "settings/settings.h"

namespace message_event {

const str c_x_pbx_config = "x-pbx-config";
const str c_application_buttons = "application/x-buttons";
const str blank_marks = " \t\r\n";

// The current `registrations` row whose `callid` is the Id; 0 when none.
int registration_of(const str& id)
{
    if (id.empty())
        return 0;
    int row = registrations.find_row(column::callid, id);
    if (row == 0 || !registration_is_current(row, rtimestamp::now()))
        return 0;
    return row;
}

// The account that registered the phone: its `fuser`.
int sender_account(int registration)
{
    return registration ? registrations.get(registration, column::fuser).to_int() : 0;
}

// Loading a configuration replaces the system's tables: only an
// administrator's own phone may ask for it, and only when the setting allows
// such messages at all.
void configuration_message(const bus_fields& f)
{
    int sender = sender_account(registration_of(f.get("Id")));
    if (get_setting(setting_message_management) != "true" || sender == 0 ||
        get_extension_field(sender, column::admin) != "true") {
        if (log_enabled(5, 2))
            log_message(5, 2, "Permission denied for configuration message", str::null);
        return;
    }
    str body = f.get("Body").trim_left(blank_marks);
    int end = 0;
    while (end < body.length() && !blank_marks.contains((char)body.at(end)))
        end++;
    str url = body.left(end);
    if (log_enabled(5, 2))
        log_message(5, 2, str::format("Received configuration message for PBX: %s", url), str::null);
    // An empty address would restore the default configuration instead of
    // loading one, and only the web client's schemes can be fetched.
    if (url.left(7) != "http://" && url.left(8) != "https://") {
        if (log_enabled(5, 4))
            log_message(5, 4, "Configuration message without an http or https address: nothing loaded", str::null);
        return;
    }
    request_create_default_domain(url);
}

void instant_message(const bus_fields& f)
{
    str from = f.get("From");
    str to = f.get("To");
    int sender = sender_account(registration_of(f.get("Id")));
    int from_account = 0, to_account = 0, domain = 0;
    find_account_by_uri_text(from, from_account, domain);
    if (sender == 0 || from_account != sender) {
        if (log_enabled(3, 4))
            log_message(3, 4,
                        str::format("Message from %s dropped: it did not come from a phone registered for it", from),
                        str::null);
        return;
    }
    if (!find_account_by_uri_text(to, to_account, domain)) {
        if (log_enabled(3, 5))
            log_message(3, 5, str::format("Message to %s dropped: no such account", to), str::null);
        return;
    }
    send_instant_message(from_account, to_account, f.get("Body"), f.get("Type"), f.get("Subject"));
}

}  // namespace message_event

void soap_message(const str& content)
{
    expect_ctrl_run_mutex();
    bus_fields f(content);
    str content_type = f.get("Type").field(0, ';').trim(message_event::blank_marks);
    if (content_type.equals_nocase(message_event::c_x_pbx_config)) {
        message_event::configuration_message(f);
    } else if (content_type.equals_nocase(message_event::c_application_buttons)) {
        int row = message_event::registration_of(f.get("Id"));
        if (row)
            handle_registration_feature_code(row, f.get("From"), f.get("To"), f.get("Body"));
    } else {
        message_event::instant_message(f);
    }
}
