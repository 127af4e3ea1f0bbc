// ivr/service_flags.cpp -- the state query and the 15-second job of the
// service flags (see the header).
#include "ivr/service_flags.h"

#include <map>
#include <vector>

#include "accounts/account_fields.h"
#include "accounts/account_lookup.h"
#include "accounts/number_forms.h"
#include "accounts/caller_identity.h"
#include "accounts/date_texts.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "ivr/access_list_expiry.h"
#include "ivr/service_flag_schedule.h"
#include "registrar/presence_publishing.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "runtime/lock_check.h"

// Works out whether service flags are on and keeps the stored state of clock flags up to date. A
// query computes a clock flag's schedule at the moment of asking, while the periodic job runs the
// same schedule over the clock rows, stores changed results and has the accounts' presence
// updated. Both take the date text in the zone of the flag's domain, so they agree on the day and
// hour. The night walk builds on the query.
static const str srvflags_type = "srvflags";
static const str mode_clock = "clock";

int find_night_destination(int domain_id, const str& flags, const str& nights, const char* log_prefix,
                           str& out_destination)
{
    for (int i = 0;; i++) {
        str flag = flags.field(i, ' ');
        str night = normalize_phone_number(domain_id, nights.field(i, ' '));
        // An empty field on either side ends the walk, whereas a flag that is off only skips its
        // pair. With flags "vac #t" and nights "200 300", vac being off leads to position 1 and
        // the destination made from 300.
        if (flag.empty() || night.empty())
            return -1;
        if (!flag.equals_nocase("#t")) {
            int flag_account = find_account(domain_id, flag, false);
            // Checking the type here logs the caller's prefix and keeps the state query from
            // logging its own message as well.
            if (flag_account == 0 || users.get(flag_account, column::type) != srvflags_type) {
                if (log_enabled(3, 3))
                    log_message(3, 3, str::format("%sAccount %s is not a Service Flag", log_prefix, flag), str::null);
                continue;
            }
            if (get_service_flag_state(flag_account) != "true")
                continue;
        }
        out_destination = night;
        return i;
    }
}

bool service_flag_by_schedule(const str& date, int flag_row)
{
    if (is_holiday(date, srvflags.get(flag_row, column::holiday)))
        return true;
    str column = schedule_day_column(schedule_weekday(date));
    // An empty list lies outside all hours, so a day without hours, or a weekday that cannot be
    // read, turns the flag on.
    return is_outside_hours(date, column.empty() ? str() : srvflags.get(flag_row, column));
}

// The flag's local date text: the zone of the account's domain, the
// system's for account 0 or a domain without a zone.
static str flag_date_text(int account_id, uint32_t seconds)
{
    return format_local_date_time(seconds, get_domain_timezone(account_id ? get_account_domain(account_id) : 0));
}

str get_service_flag_state(int account_id)
{
    if (users.get(account_id, column::type) != srvflags_type) {
        if (log_enabled(3, 3))
            log_message(3, 3, str::format("Account %s is not a service flag", get_account_address(account_id)),
                        str::null);
        return str::f;
    }
    int flag = users.get(account_id, column::id).to_int();
    // The stored text may be empty, which is why callers compare the result with "true".
    if (srvflags.get(flag, column::mode) != mode_clock)
        return srvflags.get(flag, column::state);
    uint32_t seconds = (uint32_t)(walltime_now().ms / 1000);
    // Computed afresh, so the answer does not wait for the job to store a change.
    return service_flag_by_schedule(flag_date_text(account_id, seconds), flag) ? str::t : str::f;
}

int update_service_flags()
{
    expect_ctrl_run_mutex();
    // One clock reading serves the whole run: the flags are judged at the same moment, and the
    // wait returned counts from it.
    walltime now = walltime_now();
    uint32_t seconds = (uint32_t)(now.ms / 1000);

    // The flag accounts by their srvflags row, found in one pass.
    std::map<int, int> account_of_flag;
    // emplace keeps the first account found when two name the same row.
    for (int account : users.select_rows(column::type, srvflags_type, 0x7fffffff, 0, false))
        account_of_flag.emplace(users.get(account, column::id).to_int(), account);

    for (int row = srvflags.first_row_id(); row > 0; row = srvflags.next_row_id(row)) {
        if (srvflags.get(row, column::mode) != mode_clock)
            continue;
        auto found = account_of_flag.find(row);
        // A row without an account is still updated, by the system's zone, but has no presence to
        // publish.
        int account = found == account_of_flag.end() ? 0 : found->second;
        const str& value = service_flag_by_schedule(flag_date_text(account, seconds), row) ? str::t : str::f;
        // The comparison is with the last schedule result, not with `state`: should `state` come
        // to differ from the schedule, it is left alone until the schedule itself changes.
        if (srvflags.get(row, column::last) == value)
            continue;
        srvflags.set(row, column::last, value, true, false);
        if (srvflags.get(row, column::state) == value)
            continue;
        srvflags.set(row, column::state, value, true, false);
        if (account)
            update_account_blf(account, 0);
    }
    expire_access_list(now);
    // At second 37 this gives 8; on an exact multiple such as 45 it gives 15, never 0.
    return 15 - (int)(seconds % 15);
}
