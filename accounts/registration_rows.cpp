// accounts/registration_rows.cpp -- deleting and counting registration rows
// (see the header).
#include "accounts/registration_rows.h"

#include "db/column_names.h"
#include "db/schema.h"
#include "db/select_all.h"
#include "runtime/time.h"

registration_password_hooks registration_password_calls = {nullptr};

void delete_registration_row(int row_id)
{
    regidx.delete_rows(column::reg, str(row_id, 0));
    registrations.delete_row(row_id);
}

void delete_registrations_by(const str& column, const str& value)
{
    // A copy: the value may be a cell of a row about to go.
    str wanted = value;
    for (int row : registrations.select_rows(column, wanted, all_rows, 0, false))
        delete_registration_row(row);
}

int count_live_registrations(int account_id)
{
    int64_t now = rtimestamp::now().ns;
    int count = 0;
    for (int row :
         registrations.select_rows_2(column::tuser, str(account_id, 0), column::event, str(), all_rows, 0, false))
        if ((int64_t)u64_from_hex(registrations.get(row, column::date)) > now)
            count++;
    return count;
}

void announce_password_change(int account_id)
{
    if (registration_password_calls.push_account_password)
        registration_password_calls.push_account_password(account_id);
}
