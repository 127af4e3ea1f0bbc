// calls/password_event.cpp -- RequestPassword: the core asks for the SIP
// password of an account (to answer a request it holds). The one event this
// side answers itself.
#include "calls/system_events.h"

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/domains.h"
#include "calls/command_builders.h"
#include "corebus/bus_fields.h"
#include "db/column_names.h"
#include "runtime/lock_check.h"

void soap_request_password(const str& content)
{
    expect_ctrl_run_mutex();
    bus_fields f(content);
    str index = f.get("Index");
    str user = f.get("User");
    str username, password;
    int domain = find_domain(f.get("Domain"));
    // Only the named domain: a user of the same name elsewhere is someone else.
    int account = domain ? find_account(domain, user, false) : 0;
    if (account) {
        username = user;
        password = get_extension_field(account, column::password);
    }
    // Always an answer, so that the core releases what it holds under Index.
    // The password goes only on the bus, never into a log line here.
    sns_send_password(index, username, password);
}
