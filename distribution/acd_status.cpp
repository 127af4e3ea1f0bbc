// distribution/acd_status.cpp -- queue and agent status (see the header).
#include "accounts/display_forms.h"
#include "distribution/acd_status.h"

#include <algorithm>
#include <climits>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/extension_helpers.h"
#include "registrar/registration_lookups.h"
#include "runtime/time.h"

namespace {

// Answers what a queue and its agents are doing, from live call objects, registrations, legs and
// extension fields, and formats the results as text. This state test picks the callers for the
// queue list. An agent's status comes from a chain of checks in which the first match wins; the
// queue variant finds the account and the recovery time first, then runs the same chain.
bool queue_call_is_waiting(const str& state)
{
    return state == "init" || state == "waiting" || state == "next";
}

// The seconds since the monotonic stamp of `avail`, rounded to the nearest.
int64_t seconds_since_avail(const str& avail)
{
    int64_t since = rtimestamp::now().ns - (int64_t)u64_from_hex(avail);
    // Adding half a second before the division rounds to the nearest: 4.6 seconds become 5, 4.4
    // become 4.
    return (since + 500000000) / 1000000000;
}

}  // namespace

void acd_queued_calls(std::vector<str>& out_calls, int queue_account_id)
{
    out_calls.clear();
    int domain_id = get_account_domain(queue_account_id);
    std::vector<int> calls = cobjs.select_rows(column::iu, str(queue_account_id, 0), INT_MAX, 0, false);
    // Sorting by row id gives the list a fixed order, whatever order the select returns.
    std::sort(calls.begin(), calls.end());
    for (int call : calls) {
        if (!queue_call_is_waiting(cobjs.get(call, column::is)))
            continue;
        str text = format_party_display(cobjs.get(call, column::from), domain_id, str());
        // A caller without any display text is left out, so the list can be shorter than the
        // number of waiting calls.
        if (!text.empty())
            out_calls.push_back(text);
    }
}

void get_agent_status(str& out_status, int account_id, int recover_seconds)
{
    // The order of the tests is the priority: an agent with dnd set reports "dnd" even when
    // unregistered or in a call.
    if (extension_is_dnd(account_id, 0)) {
        out_status = "dnd";
        return;
    }
    // The registration is looked up on the account's redirect target, while the other checks use
    // the account itself.
    if (find_subscriptions(redirect_target_account(account_id), str()).empty()) {
        out_status = "not registered";
        return;
    }
    str avail = get_extension_field(account_id, column::avail);
    // An empty `avail` means there is no stamp to wait out. The comparison is strict, so with 5
    // seconds the agent is free once the rounded age reaches 5.
    if (!avail.empty() && seconds_since_avail(avail) < recover_seconds) {
        out_status = "recovering";
        return;
    }
    if (legs.find_row(column::ext, str(account_id, 0)) != 0) {
        out_status = "in call";
        return;
    }
    out_status = "available";
}

void get_acd_agent_status(str& out_status, int acds_row, const str& agent_name, int domain_id)
{
    int recover_seconds = acds.get(acds_row, column::recover_time).to_int();
    if (recover_seconds < 1)
        recover_seconds = 5;
    int account_id = find_account(domain_id, agent_name, false);
    if (account_id == 0) {
        out_status = str();
        return;
    }
    get_agent_status(out_status, account_id, recover_seconds);
}

void format_agent_list(str& out_text, const std::vector<int>& account_ids)
{
    out_text = str();
    for (size_t i = 0; i < account_ids.size(); i++)
        out_text = i == 0 ? get_account_name(account_ids[i]) : out_text + ", " + get_account_name(account_ids[i]);
}

// 65 gives "01:05" and 3725 gives "1:02:05"; the hours are not padded.
void acd_duration_text(str& out_text, int seconds)
{
    if (seconds <= 0)
        out_text = str();
    else if (seconds >= 3600)
        out_text = str::format("%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        out_text = str::format("%02d:%02d", seconds / 60, seconds % 60);
}
