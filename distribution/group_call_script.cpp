// distribution/group_call_script.cpp -- the fields of a group call script
// (see the header).
#include "distribution/group_call_script.h"

#include "accounts/account_fields.h"
#include "db/column_names.h"
#include "db/schema.h"

group_call_script::group_call_script(int call_object_id, int leg_id) : call_script(call_object_id)
{
    leg = leg_id != 0 ? leg_id : call_script::leg.to_int();
    call_id = legs.get(leg, column::id);
    group = account.to_int();
    group_row = users.get(group, column::id).to_int();
    domain = get_account_domain(group);
}
