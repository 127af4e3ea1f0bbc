// rooms/pin_guard.cpp -- delays and notices for wrong PINs across calls (see
// the header).
#include "rooms/pin_guard.h"

#include <deque>
#include <map>

#include "accounts/caller_identity.h"
#include "accounts/email_notice_hooks.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "settings/settings_catalogue.h"

namespace {

// Keeps one entry per target text, which sets how long the next PIN check must wait and when a
// notice goes out. A caller asks pin_guard_attempt for the delay, does the waiting itself, and
// then reports the result through pin_guard_right, which drops the entry, or pin_guard_wrong,
// which feeds the notice. The delay count and the list of wrong times run separately: a quiet
// spell resets the first and leaves the second alone. Old entries are pruned in pin_guard_wrong.
struct guarded_target {
    int attempts = 0;                 // since the last right PIN or quiet spell
    int64_t last_attempt_ms = 0;
    std::deque<int64_t> wrong;        // wrong attempts of the last hour
    std::map<str, int64_t> callers;   // who made them, with the last time
    int64_t last_notice_ms = 0;
    // Kept apart from last_notice_ms because 0 there could be a real clock value; without the
    // flag, a first notice would be held back while the clock still reads under an hour.
    bool noticed = false;
};

std::map<str, guarded_target> guarded;

// Times are appended in call order, so the oldest is in front and the loop can stop at the first
// one to keep. A time exactly at from_ms is dropped.
void drop_before(std::deque<int64_t>& times, int64_t from_ms)
{
    while (!times.empty() && times.front() <= from_ms)
        times.pop_front();
}

// The callers of the wrong attempts since from_ms.
str joined_callers(const std::map<str, int64_t>& callers, int64_t from_ms)
{
    str out;
    for (const auto& c : callers)
        if (c.second > from_ms)
            out += out.empty() ? c.first : str(", ") + c.first;
    return out;
}

void send_notice(const str& target, guarded_target& t, int64_t now_ms)
{
    str subject = str::format("Wrong PINs for %s", target);
    str text = str::format("There were %d wrong PINs for %s within an hour, from %s. Each further attempt "
                           "waits up to %d minutes before it is checked.",
                           (int)t.wrong.size(), target,
                           joined_callers(t.callers, now_ms - pin_guard_notice_window_ms),
                           (int)(pin_guard_longest_delay_ms / 60000));
    if (log_enabled(3, 2))
        log_message(3, 2, text, str::null);
    notify_system_event(setting_email_blacklist_ip, subject, text, str());
    t.noticed = true;
    t.last_notice_ms = now_ms;
    // The next notice needs twenty new wrong attempts, none of which were reported in this one.
    t.wrong.clear();
    t.callers.clear();
}

}  // namespace

str pin_guard_mailbox(int account_id)
{
    return str::format("mailbox %s", get_account_address(account_id));
}

str pin_guard_room(int account_id)
{
    return str::format("room %s", get_account_address(account_id));
}

int64_t pin_guard_attempt(const str& target, int64_t now_ms)
{
    expect_ctrl_run_mutex();
    guarded_target& t = guarded[target];
    // Ten quiet minutes start the count again.
    if (t.attempts > 0 && now_ms - t.last_attempt_ms > pin_guard_delay_window_ms)
        t.attempts = 0;
    // The count before this attempt picks the delay. The fourth attempt has earlier = 3 and gets
    // 5000 ms with no doubling, the fifth gets 10000, the ninth 160000; the tenth would reach
    // 320000 and is cut to 300000.
    int earlier = t.attempts++;
    t.last_attempt_ms = now_ms;
    if (earlier < pin_guard_free_attempts)
        return 0;
    int64_t delay = pin_guard_first_delay_ms;
    for (int i = pin_guard_free_attempts; i < earlier && delay < pin_guard_longest_delay_ms; i++)
        delay *= 2;
    return delay < pin_guard_longest_delay_ms ? delay : pin_guard_longest_delay_ms;
}

void pin_guard_wrong(const str& target, const str& caller, int64_t now_ms)
{
    expect_ctrl_run_mutex();
    guarded_target& t = guarded[target];
    // Trimming comes first, so an empty list shows that no caller is left in the window. Otherwise
    // stale callers may stay in the map, and joined_callers filters them by time.
    drop_before(t.wrong, now_ms - pin_guard_notice_window_ms);
    if (t.wrong.empty())
        t.callers.clear();
    t.wrong.push_back(now_ms);
    t.callers[caller] = now_ms;
    // One notice an hour at most for a target.
    bool quiet = t.noticed && now_ms - t.last_notice_ms < pin_guard_notice_window_ms;
    // The list can grow past twenty while a recent notice keeps the target quiet, hence the test
    // for at least that many.
    if ((int)t.wrong.size() >= pin_guard_notice_count && !quiet)
        send_notice(target, t, now_ms);
    // Targets nobody tried for an hour are forgotten, so the map stays small.
    for (auto it = guarded.begin(); it != guarded.end();) {
        // A running quiet hour also keeps an entry, since erasing it would lose the noticed flag
        // and let another notice out early.
        const guarded_target& g = it->second;
        bool recent = (g.attempts > 0 && g.last_attempt_ms > now_ms - pin_guard_notice_window_ms) ||
                      (!g.wrong.empty() && g.wrong.back() > now_ms - pin_guard_notice_window_ms) ||
                      (g.noticed && now_ms - g.last_notice_ms < pin_guard_notice_window_ms);
        it = recent || it->first == target ? std::next(it) : guarded.erase(it);
    }
}

void pin_guard_right(const str& target)
{
    expect_ctrl_run_mutex();
    guarded.erase(target);
}

int64_t pin_guard_now_ms()
{
    return rtimestamp::now().ns / 1000000;
}

void pin_guard_clear()
{
    guarded.clear();
}
