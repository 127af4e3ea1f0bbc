// standins/ivr.cpp -- the attendant's missing parts until they land.
#include "standins/ivr.h"

#include <vector>

#include "accounts/account_fields.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings.h"
#include "standins/standin_log.h"

std::vector<int> auto_callback_accounts;

void run_auto_callbacks(int account_id)
{
    auto_callback_accounts.push_back(account_id);
    standin_called("run_auto_callbacks");
}

bool camp_on_allowed(int, int, int, int)
{
    return false;
}
