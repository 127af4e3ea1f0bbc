// distribution/agent_login_periods.cpp -- login periods of agents (see the header).
#include "distribution/agent_login_periods.h"

#include <algorithm>
#include <climits>

#include "accounts/account_fields.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "distribution/acd_queues.h"
#include "runtime/time.h"
#include "runtime/lock_check.h"

namespace {

// Deletes the pair's periods that ended at or before the start of today,
// from the oldest up to the first open one.
void delete_old_login_periods(const std::vector<int>& rows, int account_id, const walltime& now)
{
    int year = 0, month = 0, day = 0;
    // The day starts by the clock of the agent's domain, not the server's.
    str zone = get_domain_timezone(get_account_domain(account_id));
    uint64_t day_start_ms = get_local_day_start((uint32_t)(now.ms / 1000), zone, year, month, day);
    for (int row : rows) {
        str end = login.get(row, column::n);
        // An open period has no end to compare, and the walk stops there, so rows after it stay
        // until a later action.
        if (end.empty())
            break;
        walltime ended;
        ended.from_text(end);
        if (ended.ms <= day_start_ms)
            login.delete_row(row);
    }
}

}  // namespace

std::vector<int> agent_login_rows(int account_id, int queue_account_id)
{
    std::vector<int> rows = login.select_rows_2(column::e, str(account_id, 0), column::g, str(queue_account_id, 0),
                                                INT_MAX, 0, false);
    // record_agent_login takes the last element as the newest row and the cleanup starts from the
    // first, so both depend on this order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void record_agent_login(int account_id, int queue_account_id, const str& reason, const str& action)
{
    expect_ctrl_run_mutex();
    walltime now = walltime_now();
    str now_text = now.to_text();
    std::vector<int> rows = agent_login_rows(account_id, queue_account_id);
    int newest = rows.empty() ? 0 : rows.back();
    // Only the newest row is tested; it alone decides whether the pair counts as logged in.
    bool open = newest != 0 && login.get(newest, column::n).empty();
    if (action == login_action_login) {
        // A repeated login leaves the running period and its start time untouched.
        if (!open) {
            int row = login.new_row(false);
            if (row != 0) {
                login.set(row, column::e, str(account_id, 0), false, false);
                login.set(row, column::g, str(queue_account_id, 0), false, false);
                login.set(row, column::s, now_text, true, true);
                rows.push_back(row);
            }
        }
    } else if (open) {
        login.set(newest, column::n, now_text, false, false);
        // The pair has no row at all, so the start is unknown and stays empty; the statistics then
        // count the period from midnight. If the newest row is already closed, nothing is written,
        // and its first end and reason stand.
        login.set(newest, column::r, reason, true, true);
    } else if (newest == 0) {
        int row = login.new_row(false);
        if (row != 0) {
            login.set(row, column::e, str(account_id, 0), false, false);
            login.set(row, column::g, str(queue_account_id, 0), false, false);
            login.set(row, column::n, now_text, false, false);
            login.set(row, column::r, reason, true, true);
            rows.push_back(row);
        }
    }
    // Runs after the change and reads the ends afresh, so a period closed just now ends after the
    // start of today and is kept.
    delete_old_login_periods(rows, account_id, now);
}

void record_agent_login_all(int account_id, const str& reason, const str& action)
{
    expect_ctrl_run_mutex();
    // Each queue is a pair of its own with its own rows, so one action can open or close several
    // periods.
    for (int queue : domain_acd_queues(get_account_domain(account_id)))
        record_agent_login(account_id, queue, reason, action);
}
