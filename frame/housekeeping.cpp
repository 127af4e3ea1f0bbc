// frame/housekeeping.cpp -- the quarter-hour wake-ups, the automatic reboot
// and the daily jobs.
#include "frame/housekeeping.h"

#include <unistd.h>

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/extension_fields.h"
#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "email/account_notices.h"
#include "email/domain_status_email.h"
#include "email/cdr_reports.h"
#include "frame/host_admin.h"
#include "runtime/log.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace {

// Runs timed work in a loop that wakes just after each quarter hour: a pending reboot when no call
// is up, then the daily emails and resets. Each pass handles the span since the previous one, and
// a job is due when its local time of day falls inside that span, so every domain or account
// follows its own time zone. The jobs hold ctrl_run_mutex but release it briefly between items.
// Sleeping and most emails go through function pointers that can be replaced.
void sleep_seconds(int seconds)
{
    sleep((unsigned)seconds);
}

// The largest 32-bit int, passed as the row limit so that a listing is not cut short.
const int housekeeping_all_rows = 0x7fffffff;
const uint64_t quarter_hour_ms = 15 * 60 * 1000;

// The lock let go for a second so that the web and the bus drain run.
void housekeeping_pause()
{
    // The caller must hold ctrl_run_mutex exactly once. Other threads may change the tables during
    // the pause, so a cell value read before it may be out of date afterwards.
    ctrl_run_mutex.unlock();
    housekeeping_sleep(1);
    ctrl_run_mutex.lock();
}

bool is_true(const str& value)
{
    return value == "true";
}

// One midnight reset: in every domain whose switch column is "true" and whose
// midnight fell in the span, each extension whose field matches gets the new
// value, its status email and a pause.
void reset_extension_field(const std::vector<int>& domain_rows, const std::vector<bool>& midnight,
                           const char* domain_switch, const char* field, bool (*due)(const str&),
                           const char* new_value)
{
    // domain_rows and midnight run in parallel: element i of both belongs to the same domain.
    for (size_t i = 0; i < domain_rows.size(); i++) {
        int domain = domain_rows[i];
        if (!midnight[i] || !is_true(domains.cell(domain, domain_switch)))
            continue;
        std::vector<int> accounts =
            users.select_rows_2(column::domain, str(domain, 0), column::type, "extensions", housekeeping_all_rows, 0, false);
        for (int account : accounts) {
            // The field is read when the extension's turn comes, not when the list was made, so a
            // change made during an earlier pause counts. Extensions that are not due cost no
            // email and no pause.
            if (!due(get_extension_field(account, field)))
                continue;
            set_extension_field(account, field, new_value);
            housekeeping_status_email(account);
            housekeeping_pause();
        }
    }
}

bool field_is_true(const str& value)
{
    return is_true(value);
}

bool field_is_set(const str& value)
{
    return !value.empty();
}

}

// Replaceable so that a pass can run without real waiting or sending; code here must call these
// pointers, not the functions behind them.
void (*housekeeping_sleep)(int seconds) = sleep_seconds;
void (*housekeeping_status_email)(int account_id) = send_extension_status_email;
void (*housekeeping_domain_cdr_email)(int domain_id, const str& recipients) = send_domain_cdr_email;
void (*housekeeping_account_cdr_email)(int domain_id, int account_id, const str& recipients,
                                       int daily_flag) = send_account_cdr_email;

// Minutes since midnight: "23:30" gives 23 * 60 + 30 = 1410, and a text without a colon counts as
// hours, so "7" gives 420.
int time_of_day_minutes(const str& text)
{
    int colon = text.find(":");
    if (colon < 0)
        return text.to_int() * 60;
    return text.substr(0, colon).to_int() * 60 + text.substr(colon + 1).to_int();
}

// The span excludes its start and includes its end, so a moment exactly on the border of two
// passes counts once. An empty or backward span, as after the clock was set back, contains
// nothing.
bool moment_in_span(int minute_of_day, const str& zone, walltime after, walltime upto)
{
    if (upto.ms <= after.ms)
        return false;
    // Both local days are tried because a span can cross midnight. From 23:50 to 00:05, a job at
    // 23:55 is found through the first day and one at 00:00 through the second.
    for (walltime day : {after, upto}) {
        int offset, year, weekday, month, mday, hour, minute, second;
        get_local_time((uint32_t)(day.ms / 1000), zone, offset, year, weekday, month, mday, hour, minute, second);
        uint64_t moment =
            (uint64_t)local_to_utc(zone, year, month, mday, minute_of_day / 60, minute_of_day % 60, 0) * 1000;
        if (moment > after.ms && moment <= upto.ms)
            return true;
    }
    return false;
}

bool is_time_in_window(const str& time_of_day, walltime t, const str& zone)
{
    return moment_in_span(time_of_day_minutes(time_of_day), zone, walltime(t.ms - quarter_hour_ms), t);
}

// Counts from the full minute and ignores seconds: at 10:07:30 it gives (15 - 7) * 60 = 480, a
// wake-up at 10:15:30. The result lies between 60 and 900, never 0, so the loop cannot spin.
int seconds_to_next_quarter(walltime now)
{
    int offset, year, weekday, month, mday, hour, minute, second;
    get_local_time((uint32_t)(now.ms / 1000), str(), offset, year, weekday, month, mday, hour, minute, second);
    return (15 - minute % 15) * 60;
}

bool run_automatic_reboot()
{
    if (get_setting(setting_reboot) != "next")
        return false;
    ctrl_run_mutex.lock();
    // With a call leg present nothing is changed, so the setting stays "next" and the following
    // pass tries again.
    bool idle = legs.row_count() == 0;
    if (idle) {
        // Cleared before the reboot is asked for; otherwise the request would still stand at the
        // next pass and be repeated.
        set_setting(setting_reboot, str(), true);
        if (log_enabled(0, 0))
            log_message(0, 0, "Automatic reboot", str());
        housekeeping_sleep(10);
        reboot_system();
        housekeeping_sleep(60);
    }
    ctrl_run_mutex.unlock();
    return idle;
}

void run_daily_jobs(walltime last_pass, walltime now)
{
    ctrl_run_mutex.lock();
    const int midnight_moment = 0;

    // The domains' midnight is looked at once; the list is kept for the
    // domain steps.
    std::vector<int> domain_rows = domains.list_rows(housekeeping_all_rows, 0, false);
    // Worked out once, before the first pause, so all domain steps below agree on which domains
    // are due.
    std::vector<bool> midnight;
    for (int domain : domain_rows)
        midnight.push_back(moment_in_span(midnight_moment, get_domain_timezone(domain), last_pass, now));

    for (size_t i = 0; i < domain_rows.size(); i++) {
        str address = domains.get(domain_rows[i], column::email_cdr);
        if (!midnight[i] || address.empty())
            continue;
        housekeeping_domain_cdr_email(domain_rows[i], address);
        housekeeping_pause();
    }

    str hosted = get_setting(setting_hosted_email_address);
    for (size_t i = 0; i < domain_rows.size(); i++) {
        if (!midnight[i] || hosted.empty())
            continue;
        send_domain_status_email(domain_rows[i], hosted);
        housekeeping_pause();
    }

    std::vector<int> account_rows = users.list_rows(housekeeping_all_rows, 0, false);
    for (int account : account_rows) {
        if (users.cell(account, column::email_cdr).empty())
            continue;
        int domain = get_account_domain(account);
        str address = users.get(account, column::email_cdr);
        if (address.empty())
            continue;
        // An extension follows its own time zone, other account types that of their domain.
        str zone = is_extension_account(account) ? get_account_timezone(account) : get_domain_timezone(domain);
        str cdr_time = users.get(account, column::cdr_time);
        // An account with a report time gets this email with flag 0 and, independently, the
        // midnight one with flag 1. With "18:00" they go out in different passes.
        if (!cdr_time.empty() && moment_in_span(time_of_day_minutes(cdr_time), zone, last_pass, now))
            housekeeping_account_cdr_email(domain, account, address, 0);
        if (moment_in_span(midnight_moment, zone, last_pass, now)) {
            housekeeping_account_cdr_email(domain, account, address, 1);
            housekeeping_pause();
        }
    }

    reset_extension_field(domain_rows, midnight, column::reset_dnd, column::dnd, field_is_true, "false");
    reset_extension_field(domain_rows, midnight, column::reset_hot, column::cfr, field_is_set, "");
    reset_extension_field(domain_rows, midnight, column::reset_block_cid, column::block_cid, field_is_true, "false");

    for (size_t i = 0; i < domain_rows.size(); i++) {
        int domain = domain_rows[i];
        if (!midnight[i] || !is_true(domains.cell(domain, column::midnight_logout)))
            continue;
        std::vector<int> queues =
            users.select_rows_2(column::domain, str(domain, 0), column::type, "acds", housekeeping_all_rows, 0, false);
        for (int account : queues) {
            // The queue's own row number is in the id column of its users row; its agents cell is
            // emptied, which logs all agents out.
            acds.set(users.get(account, column::id).to_int(), column::agents, str(), true, true);
            housekeeping_pause();
        }
    }
    ctrl_run_mutex.unlock();
}

void run_housekeeping_pass(walltime& last_pass)
{
    // Taken before the jobs, which can run long because of the pauses. Moments that pass meanwhile
    // belong to the next span and are not lost.
    walltime now = walltime_now();
    run_automatic_reboot();
    run_daily_jobs(last_pass, now);
    last_pass = now;
}

void run_housekeeping()
{
    // Set before the waits and the table load, so the first pass also covers moments that fall
    // within them.
    walltime last_pass = walltime_now();
    housekeeping_sleep(10);
    load_large_tables(&ctrl_run_mutex);
    housekeeping_sleep(10);
    for (;;) {
        housekeeping_sleep(seconds_to_next_quarter(walltime_now()));
        run_housekeeping_pass(last_pass);
    }
}
