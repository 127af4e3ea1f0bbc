// accounts/button_users.cpp -- keys' accounts from their parameters (see the
// header).
#include "accounts/button_users.h"

#include <climits>

#include "accounts/account_lookup.h"
#include "db/column_names.h"
#include "db/schema.h"

// Turns a key's `parameter` into the account it names and stores the result in the key's `user`.
// resolve_button_users walks from the domain to its profiles and from each profile to its keys,
// calling button_parameter_account for each parameter that is set.
str button_parameter_account(int domain_id, const str& parameter)
{
    if (parameter.empty())
        return str("0");
    return str(find_account(domain_id, parameter, false), 0);
}

void resolve_button_users(int domain_id)
{
    if (domain_id == 0)
        return;
    for (int profile : button_lists.select_rows(column::domain, str(domain_id, 0), INT_MAX, 0, false))
        for (int key : buttons.select_rows(column::profile, str(profile, 0), INT_MAX, 0, false)) {
            str parameter = buttons.get(key, column::parameter);
            // A key without a parameter is skipped, so its `user` cell stays as it is.
            if (!parameter.empty())
                buttons.set(key, column::user, button_parameter_account(domain_id, parameter), true, true);
        }
}
