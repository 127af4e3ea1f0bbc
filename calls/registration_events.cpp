// calls/registration_events.cpp -- the four registration events (see the header).
#include "calls/registration_events.h"

#include "accounts/account_notify_hooks.h"
#include "accounts/registration_rows.h"
#include "calls/command_builders.h"
#include "calls/event_records.h"
#include "registrar/button_lists.h"
#include "registrar/feature_events.h"
#include "registrar/message_waiting.h"
#include "registrar/notify_sending_hooks.h"
#include "registrar/registration_answer_hooks.h"
#include "registrar/registration_lookups.h"
#include "registrar/registration_processing.h"
#include "registrar/subscriber_notification.h"
#include "runtime/lock_check.h"

namespace {

// Links the core's registration events with the registrar and accounts code, in both directions.
// Inbound, a handler checks that ctrl_run_mutex is held, decodes the content into a local record
// and makes one call into the registration processing. Outbound, the entry functions return tables
// of function pointers by value, through which that code reaches the bus senders and notifiers. No
// event leaves state behind here.
const str e_call_id = "Call-ID";
const str e_expires = "Expires";
const str e_cseq = "CSeq";
const str e_body = "Body";

// The fields of RRU and RegisterExpires, read as the records are: by local
// name, the last child of a name winning.
struct refresh_fields {
    str call_id;
    str expires;
    unsigned cseq = 0;
    str body;
};

refresh_fields read_refresh(const str& content)
{
    refresh_fields out;
    // CSeq is collected as text like the other fields and converted only after the read, because
    // the target in the record is a number.
    str cseq;
    read_event_texts(content, {{e_call_id, out.call_id}, {e_expires, out.expires}, {e_cseq, cseq}, {e_body, out.body}});
    out.cseq = cseq.to_uint();
    return out;
}

// The Call-ID given by the registration processing goes out as the ID field of SetPassword.
void send_set_password(const str& call_id, const str& password)
{
    sns_set_password(call_id, password);
}

}  // namespace

registration_answer_hooks registration_answer_entries()
{
    // Filled by position, so the order must follow the member order of the hook struct.
    return registration_answer_hooks{sns_register_response, sns_set_register_policy, send_set_password};
}

notify_sending_hooks notify_sending_entries()
{
    return notify_sending_hooks{sns_send_notify};
}

registration_password_hooks registration_password_entries()
{
    return registration_password_hooks{push_account_password};
}

account_notify_hooks account_notify_entries()
{
    // Clears the table first, so a member not assigned below is null instead of holding a random
    // pointer.
    account_notify_hooks notify = {};
    notify.notify_account_subscribers = notify_account_subscribers;
    notify.send_mwi = send_mwi;
    notify.send_feature_event = send_feature_event;
    notify.refresh_profile_buttons = refresh_profile_buttons;
    return notify;
}

void soap_rru(const str& content)
{
    expect_ctrl_run_mutex();
    refresh_fields f = read_refresh(content);
    set_min_expires(f.call_id, f.cseq, f.expires, f.body);
}

void soap_register_request(const str& content)
{
    expect_ctrl_run_mutex();
    register_request_event event;
    read_event_record(content, event);
    process_register_request(event);
}

void soap_get_register_policy(const str& content)
{
    expect_ctrl_run_mutex();
    register_policy_event event;
    read_event_record(content, event);
    answer_register_policy(event);
}

void soap_register_expires(const str& content)
{
    expect_ctrl_run_mutex();
    // Only the Call-ID counts for an expiry; the other fields are decoded and dropped.
    on_registration_expired(read_refresh(content).call_id);
}
