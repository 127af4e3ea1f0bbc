// distribution/acd_agents.cpp -- agent login and logout (see the header).
#include "distribution/acd_agents.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/number_patterns.h"
#include "accounts/space_words.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_queues.h"
#include "distribution/agent_login_periods.h"
#include "registrar/button_lists.h"
#include "runtime/log.h"

namespace {

// Keeps the queues' `agents` cells in step with agents logging in and out. A login or logout first
// passes admit_agent, which finds the queue's row and both names and asks the `jump` patterns; the
// cell is then split into words, compared by account, and joined again with the agent added or
// removed. Login periods are recorded and buttons refreshed along the way. The forms for all
// queues repeat this over the agent's domain, and agents who let a queue call ring are logged out
// through them.
template <typename... args_t>
void log_agent_action(int level, const args_t&... args)
{
    log_at(3, level, args...);
}

// Whether one of the queue's `jump` patterns, taken up to the first empty
// field, lets the agent's name in; an empty `jump` lets nobody in.
bool jump_admits_agent(const str& jump, const str& agent_name)
{
    for (int i = 0;; i++) {
        str pattern = jump.field(i, ' ');
        if (pattern.empty())
            return false;
        if (match_pattern(agent_name, pattern))
            return true;
    }
}

bool entry_names_agent(const str& entry, int domain_id, int account_id)
{
    // Comparing accounts instead of text also matches an entry that is written differently but
    // resolves to the same account. An entry that resolves to none gives 0, so account_id must not
    // be 0.
    return find_account(domain_id, entry, false) == account_id;
}

str join_agent_entries(const std::vector<str>& entries)
{
    str list;
    // Entries "41" and "42" give "41 42", and no entries give an empty cell. The result is split
    // at spaces again on the next read.
    for (const str& entry : entries)
        list = list.empty() ? entry : list + " " + entry;
    return list;
}

// The queue's row and both names for a login or logout.
struct agent_queue_request {
    int row;
    str agent_name;
    str queue_name;
};

// Whether the queue's `jump` lets the agent in or out; a refusal is logged
// with the pattern (agent name, queue name).
bool admit_agent(agent_queue_request& out_request, int account_id, int queue_account_id, const char* refusal)
{
    // All three fields are filled before the patterns are asked, because the refusal message needs
    // the names and the caller uses the row.
    out_request.row = acd_queue_row(queue_account_id);
    out_request.agent_name = get_account_name(account_id);
    out_request.queue_name = get_account_name(queue_account_id);
    if (jump_admits_agent(acds.get(out_request.row, column::jump), out_request.agent_name))
        return true;
    log_agent_action(8, refusal, out_request.agent_name, out_request.queue_name);
    return false;
}

}  // namespace

bool acd_agent_login(int account_id, int queue_account_id)
{
    agent_queue_request request;
    if (!admit_agent(request, account_id, queue_account_id, "Agent %s is not allowed to login %s"))
        return false;
    int row = request.row;
    const str& agent_name = request.agent_name;
    const str& queue_name = request.queue_name;
    int domain_id = get_account_domain(account_id);
    std::vector<str> others;
    bool listed = false;
    for (const str& entry : space_words(acds.get(row, column::agents))) {
        if (entry_names_agent(entry, domain_id, account_id)) {
            listed = true;
            // Stopping here leaves `others` incomplete, so a listed agent must return below before
            // the cell is written.
            break;
        }
        others.push_back(entry);
    }
    // Recorded even if the agent is already listed, in which case the cell and the buttons stay as
    // they are.
    record_agent_login(account_id, queue_account_id, str(), login_action_login);
    if (listed)
        return true;
    // Only "false" appends; an empty cell or any other value puts the agent first. Adding 43 to
    // "41 42" gives "41 42 43" or "43 41 42".
    if (acds.get(row, column::ipos) == "false")
        others.push_back(agent_name);
    else
        others.insert(others.begin(), agent_name);
    acds.set(row, column::agents, join_agent_entries(others), true, true);
    refresh_profile_buttons(account_id);
    log_agent_action(8, "Agent %s is logged into %s", agent_name, queue_name);
    return true;
}

bool acd_agent_logout(int account_id, int queue_account_id)
{
    agent_queue_request request;
    if (!admit_agent(request, account_id, queue_account_id, "Agent %s is not allowed to logout from %s"))
        return false;
    int row = request.row;
    const str& agent_name = request.agent_name;
    const str& queue_name = request.queue_name;
    int domain_id = get_account_domain(account_id);
    std::vector<str> others;
    bool listed = false;
    // Runs to the end of the list, unlike the login, since `others` becomes the new cell; repeated
    // entries of the agent all go.
    for (const str& entry : space_words(acds.get(row, column::agents))) {
        if (entry_names_agent(entry, domain_id, account_id))
            listed = true;
        else
            others.push_back(entry);
    }
    if (!listed) {
        log_agent_action(8, "Agent %s is not logged out of %s (was not logged in)", agent_name, queue_name);
        return false;
    }
    int minimum = acds.get(row, column::minstaff).to_int();
    // Counts what would remain. With `minstaff` 2, leaving "41 42" is refused because one entry
    // remains, while leaving "41 42 43" is allowed. Entries that resolve to no account count too.
    if ((int)others.size() < minimum) {
        log_agent_action(5, "Agent %s attempted to to log out from %s, but the minimum number of %d "
                         "agents in the queue does not allow that",
                         agent_name, queue_name, minimum);
        return false;
    }
    // Recorded after both refusals, so a rejected logout leaves the login period untouched.
    record_agent_login(account_id, queue_account_id, login_action_logout, login_action_logout);
    acds.set(row, column::agents, join_agent_entries(others), true, true);
    refresh_profile_buttons(account_id);
    log_agent_action(8, "Agent %s is logged out of %s", agent_name, queue_name);
    return true;
}

bool acd_agent_login_all(int account_id)
{
    bool any = false;
    // The call stands left of the "or" so that it runs for each queue; the other way round, the
    // first success would skip the rest.
    for (int queue : domain_acd_queues(get_account_domain(account_id)))
        any = acd_agent_login(account_id, queue) || any;
    return any;
}

bool acd_agent_logout_all(int account_id)
{
    // True means at least one queue let the agent go; others may have refused because of `jump` or
    // `minstaff`.
    bool any = false;
    for (int queue : domain_acd_queues(get_account_domain(account_id)))
        any = acd_agent_logout(account_id, queue) || any;
    return any;
}

bool acd_lists_agent(int account_id, int queue_account_id)
{
    // An entry that names no account resolves to 0 and would otherwise match account 0.
    if (account_id == 0)
        return false;
    int domain_id = get_account_domain(account_id);
    for (const str& entry : space_words(acds.get(acd_queue_row(queue_account_id), column::agents)))
        if (entry_names_agent(entry, domain_id, account_id))
            return true;
    return false;
}

bool is_acd_agent(int account_id)
{
    if (account_id == 0)
        return false;
    // Read from the cells each time, so the answer follows a login or logout at once.
    for (int queue : domain_acd_queues(get_account_domain(account_id)))
        if (acd_lists_agent(account_id, queue))
            return true;
    return false;
}

void logout_agents_not_answering(int call_object)
{
    int queue_account_id = cobjs.get(call_object, column::iu).to_int();
    if (acds.get(acd_queue_row(queue_account_id), column::logout) == "false")
        return;
    int caller_leg = cobjs.get(call_object, column::leg).to_int();
    std::vector<int> call_legs = legs.select_rows(column::ref, str(call_object, 0), INT_MAX, 0, false);
    // Ascending leg ids fix who is logged out first, which matters with `minstaff`. If 41 and 42
    // both rang, are the whole list and the minimum is 1, the agent with the lower leg leaves and
    // the other is refused.
    std::sort(call_legs.begin(), call_legs.end());
    for (int leg : call_legs) {
        // The caller may be an extension with an account too, and must not be logged out for
        // calling.
        if (leg == caller_leg)
            continue;
        int agent = legs.get(leg, column::ext).to_int();
        if (agent == 0)
            continue;
        // Covers all queues of the agent's domain, not just the one that rang.
        if (acd_agent_logout_all(agent))
            log_agent_action(5, "Logout Agent %s who did not answer the call", get_account_name(agent));
        else
            log_agent_action(5, "Could not logout Agent %s. Check agent group settings",
                             get_account_name(agent));
    }
}

acd_agent_hooks acd_agent_entries()
{
    // The initializers are matched by position, so their order must follow the fields of
    // acd_agent_hooks.
    return acd_agent_hooks{acd_agent_login,     acd_agent_logout,  acd_agent_login_all, acd_agent_logout_all,
                           record_agent_login_all, acd_lists_agent, is_acd_agent};
}
