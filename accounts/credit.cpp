// accounts/credit.cpp -- prepaid credit checks and charges (see the header).
#include "accounts/credit.h"

#include "accounts/account_fields.h"
#include "accounts/decimals.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"

// Checks and charges prepaid credit held as decimal text. Both functions pick the paying cell by
// emptiness, not amount: an account whose own cell says "0" pays for itself and does not fall back
// to its domain. charge_credit does not test the balance, so account_has_credit has to be asked
// first.
bool account_has_credit(int account_id, const str& cost)
{
    if (cost.empty())
        return true;
    str credit = users.get(account_id, column::credit);
    if (credit.empty())
        credit = domains.get(get_account_domain(account_id), column::credit);
    return !decimal_less(credit, cost);
}

void charge_credit(int account_id, const str& cost)
{
    expect_ctrl_run_mutex();
    str credit = users.get(account_id, column::credit);
    if (!credit.empty()) {
        users.set(account_id, column::credit, decimal_subtract(credit, cost), true, false);
        return;
    }
    int domain_id = get_account_domain(account_id);
    domains.set(domain_id, column::credit, decimal_subtract(domains.get(domain_id, column::credit), cost), true, false);
}
