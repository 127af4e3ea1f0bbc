// registrar/call_type_publishing.cpp -- a call object changing hands (see the
// header).
#include "registrar/call_type_publishing.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "registrar/presence_publishing.h"


// Moves a call object to another account and type, writing both cells before publishing, so that a
// state computed from `iu` during the first update already finds the call gone from the old
// account and present at the new one.
void set_call_type(int call_object, int account_id, const str& type)
{
    if (!cobjs.has_row(call_object))
        return;
    int old_account = cobjs.get(call_object, column::iu).to_int();
    cobjs.set(call_object, column::iu, account_id == 0 ? str() : str(account_id, 0), false, false);
    cobjs.set(call_object, column::type, type, false, false);
    if (old_account == account_id)
        return;
    if (old_account != 0)
        update_account_blf(old_account, 0);
    if (account_id != 0)
        update_account_blf(account_id, 0);
}
