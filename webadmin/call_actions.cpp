// webadmin/call_actions.cpp -- ending a call and deleting a message from the
// list pages (see the header).
#include "webadmin/call_actions.h"

#include "accounts/http_session.h"
#include "calls/call_ending.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/message_waiting.h"
#include "rooms/mailbox_messages.h"
#include "web/http_request.h"
#include "webadmin/form_dispatch.h"

// Carries out the two removal links of the list pages. Each handler takes a row id from the form
// field named like the action, checks that the row exists and that the session may remove it, and
// otherwise does nothing. The page follows either way.
bool delete_call_action(http_request& request, const str& action, const std::map<str, str>& fields,
                        const str& current_domain)
{
    int call = form_field(fields, action).to_int();
    if (call <= 0 || !cobjs.has_row(call))
        return false;
    if (request.session->level == level_system_admin) {
        drop_call_object(call);
        return false;
    }
    if (cobjs.get(call, column::domain).to_int() != current_domain.to_int())
        return false;
    hangup_call(call, 486, "Busy Here");
    return false;
}

bool delete_message_action(http_request& request, const str& action, const std::map<str, str>& fields, const str&)
{
    int account = request.session->number("id");
    int message = form_field(fields, action).to_int();
    // Account 0 is refused first, since a message whose `user` cell reads as 0 would match it
    // below.
    if (account == 0 || message <= 0 || !messages.has_row(message))
        return false;
    if (messages.get(message, column::user).to_int() != account)
        return false;
    delete_message(message);
    // Comes after the deletion so that the state is worked out without the message.
    update_mwi_state(account);
    return false;
}
