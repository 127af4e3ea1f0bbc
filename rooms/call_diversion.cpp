// rooms/call_diversion.cpp -- the Diversion value of a mailbox call (see the
// header).
#include "rooms/call_diversion.h"

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "runtime/lock_check.h"

// Writes who diverted a call and why as one header value, which set_call_diversion stores on the
// call object. With a style other than "sip", an account named 41 and the reason "no-answer" give
// "<tel:41>;reason=no-answer;screen=no;privacy=off".
str call_diversion_value(int account_id, const str& reason)
{
    expect_ctrl_run_mutex();
    str party = setting_equals(setting_diversion_style, "sip")
                    ? get_account_name_addr(account_id, str())
                    : str::format("<tel:%s>", get_account_name(account_id));
    return str::format("%s;reason=%s;screen=no;privacy=off", party, reason);
}

void set_call_diversion(int call_object, int account_id, const str& reason)
{
    expect_ctrl_run_mutex();
    cobjs.set(call_object, column::diversion, call_diversion_value(account_id, reason), true, false);
}
