// webadmin/login_guard.cpp -- pauses and counts of failed web logins (see the
// header).
#include "webadmin/login_guard.h"

#include <deque>
#include <map>

#include "net/access_list.h"
#include "net/black_list_hooks.h"
#include "net/ip_adr.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_request.h"

namespace {

// Slow guessing over the web is counted over at least this long, whatever
// the (SIP-sized) blacklist_period says.
const int least_window_seconds = 600;

std::map<str, rtimestamp> pauses;                  // address + '\0' + account key -> end of the pause
std::map<str, std::deque<rtimestamp>> failures;    // address -> times of its counted failures

rtimestamp window_length()
{
    int period_ms = get_setting_int(setting_blacklist_period);
    rtimestamp least = rtimestamp::from_seconds(least_window_seconds);
    if (period_ms <= 0 || (int64_t)period_ms * 1000000 <= least.ns)
        return least;
    return rtimestamp::from_ms(period_ms);
}

str pair_key(const str& address, const str& account_key)
{
    return address + str('\0', 1) + account_key;
}

void forget_ended_pauses(const rtimestamp& now)
{
    for (auto it = pauses.begin(); it != pauses.end();)
        it = now < it->second ? std::next(it) : pauses.erase(it);
}

void forget_old_failures(std::deque<rtimestamp>& times, const rtimestamp& now)
{
    rtimestamp window = window_length();
    while (!times.empty() && times.front().ns + window.ns < now.ns)
        times.pop_front();
}

bool never_listed(const str& address)
{
    return is_loopback_address(address) || access_list_white_covers(address) || access_list_is_exempt(address);
}

}

str login_guard_account_key(int account)
{
    return str::format("account %d", account);
}

str login_guard_name_key(const str& name)
{
    return "name " + name.to_lower();
}

str login_guard_admin_key()
{
    return "admin";
}

bool login_guard_may_try(const str& address, const str& account_key, const rtimestamp& now)
{
    expect_ctrl_run_mutex();
    auto it = pauses.find(pair_key(address, account_key));
    return it == pauses.end() || !(now < it->second);
}

void login_guard_failed(const str& address, const str& account_key, const rtimestamp& now, bool start_pause)
{
    expect_ctrl_run_mutex();
    if (start_pause) {
        // The key names an account row or the administrator; a name that
        // matched nothing stays out of the log (it may be a mistyped password).
        if (log_enabled(5, 4))
            log_message(5, 4,
                        str::format("Web login failed from %s (%s): pausing that address and account",
                                    ip_to_string(address, true),
                                    account_key.left(5) == "name " ? str("unknown name") : account_key),
                        str::null);
        forget_ended_pauses(now);
        rtimestamp end = now;
        end += rtimestamp::from_seconds(login_failure_pause_seconds);
        pauses[pair_key(address, account_key)] = end;
    }
    if (never_listed(address))
        return;
    // Addresses whose failures have all left the window are forgotten, so the
    // map holds only the addresses of the last minutes.
    if (failures.size() > 4096)
        for (auto it = failures.begin(); it != failures.end();) {
            forget_old_failures(it->second, now);
            it = it->second.empty() ? failures.erase(it) : std::next(it);
        }
    std::deque<rtimestamp>& times = failures[address];
    forget_old_failures(times, now);
    times.push_back(now);
    // As for SIP, a limit below 2 lists on the second failure.
    int limit = get_setting_int(setting_blacklist_attempts);
    if ((int)times.size() < (limit < 2 ? 2 : limit))
        return;
    failures.erase(address);
    access_list_set(address, 8 * address.length(), 0);
    event_black_list_adr(ip_to_string(address, true), true, "http");
}

void login_guard_succeeded(const str& address)
{
    expect_ctrl_run_mutex();
    failures.erase(address);
}

void login_guard_reset()
{
    pauses.clear();
    failures.clear();
}

int login_guard_failure_count(const str& address, const rtimestamp& now)
{
    auto it = failures.find(address);
    if (it == failures.end())
        return 0;
    forget_old_failures(it->second, now);
    return (int)it->second.size();
}
