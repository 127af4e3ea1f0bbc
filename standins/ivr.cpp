// standins/ivr.cpp -- the service flags until they land.
#include "standins/ivr.h"

#include "runtime/time.h"

int update_service_flags()
{
    walltime now = walltime_now();
    return 15 - (int)((now.ms / 1000) % 15);
}

#include "accounts/account_fields.h"
#include "accounts/number_patterns.h"
#include "accounts/space_words.h"
#include "db/schema.h"
#include "runtime/log.h"
#include "standins/standin_log.h"

std::vector<int> auto_callback_accounts;

str get_service_flag_state(int account_id)
{
    if (users.get(account_id, "type") != "srvflags") {
        if (log_enabled(3, 3))
            log_message(3, 3, str::format("Account %s is not a service flag", get_account_name(account_id)),
                        str::null);
        return "false";
    }
    return srvflags.get(users.get(account_id, "id").to_int(), "state") == "true" ? "true" : "false";
}

bool extension_is_dnd(int account_id, int calling_account_id)
{
    if (get_extension_field(account_id, "dnd") != "true")
        return false;
    if (calling_account_id == 0)
        return true;
    str caller = get_account_name(calling_account_id);
    for (const str& pattern : space_words(get_extension_field(account_id, "disturb")))
        if (match_pattern(caller, pattern))
            return false;
    return true;
}

void run_auto_callbacks(int account_id)
{
    auto_callback_accounts.push_back(account_id);
    standin_called("run_auto_callbacks");
}
