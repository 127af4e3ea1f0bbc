// accounts/acd_agent_hooks.cpp -- the ACD agent hook table (see the header).
#include "accounts/acd_agent_hooks.h"

#include "runtime/log.h"

// Passes ACD agent calls on through a table of function pointers that starts out all null. Each
// wrapper tests its own entry and forwards its arguments unchanged, or reports the entry through
// acd_agent_entry_missing. Because entries are tested one by one, a partly filled table works for
// those it has.
acd_agent_hooks acd_agent_calls = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

// Returns false every time, so that a bool wrapper can log and answer in one statement.
bool acd_agent_entry_missing(const char* name)
{
    // Tested first so that the text is not formatted when this level is off.
    if (log_enabled(3, 8))
        log_message(3, 8, str::format("ACD agents: %s is not available", name), str::null);
    return false;
}

}  // namespace

bool hooked_acd_agent_login(int account_id, int queue_account_id)
{
    if (!acd_agent_calls.login)
        return acd_agent_entry_missing("acd_agent_login");
    return acd_agent_calls.login(account_id, queue_account_id);
}

bool hooked_acd_agent_logout(int account_id, int queue_account_id)
{
    if (!acd_agent_calls.logout)
        return acd_agent_entry_missing("acd_agent_logout");
    return acd_agent_calls.logout(account_id, queue_account_id);
}

bool hooked_acd_agent_login_all(int account_id)
{
    if (!acd_agent_calls.login_all)
        return acd_agent_entry_missing("acd_agent_login_all");
    return acd_agent_calls.login_all(account_id);
}

bool hooked_acd_agent_logout_all(int account_id)
{
    if (!acd_agent_calls.logout_all)
        return acd_agent_entry_missing("acd_agent_logout_all");
    return acd_agent_calls.logout_all(account_id);
}

void hooked_record_agent_login_all(int account_id, const str& reason, const str& action)
{
    // This wrapper has no result, so the helper's false is dropped and the login period goes
    // unrecorded.
    if (!acd_agent_calls.record_login_all) {
        acd_agent_entry_missing("record_agent_login_all");
        return;
    }
    acd_agent_calls.record_login_all(account_id, reason, action);
}

bool hooked_acd_lists_agent(int account_id, int queue_account_id)
{
    if (!acd_agent_calls.lists_agent)
        return acd_agent_entry_missing("acd_lists_agent");
    return acd_agent_calls.lists_agent(account_id, queue_account_id);
}

bool hooked_is_acd_agent(int account_id)
{
    // False here also covers a null entry; the caller cannot tell it from a real "no".
    if (!acd_agent_calls.is_agent)
        return acd_agent_entry_missing("is_acd_agent");
    return acd_agent_calls.is_agent(account_id);
}
