// starcodes/scheduled_calls.cpp -- the schedule of wake-up and callback calls
// (see the header).
#include "starcodes/scheduled_calls.h"

#include <vector>

#include "accounts/account_fields.h"
#include "accounts/caller_identity.h"
#include "accounts/domains.h"
#include "accounts/extension_fields.h"
#include "accounts/languages.h"
#include "accounts/number_forms.h"
#include "accounts/timezones.h"
#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "runtime/lock_check.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "sip/name_addr.h"
#include "starcodes/caller_script.h"

// Keeps pending calls in a map keyed by due time, so the front entry is the next to start. Entries
// come from schedule_wakeup_calls, which refills the map from the extensions, or through the
// function pointers handed out by scheduled_call_entries. Due times pass between these functions
// as text and become milliseconds again on insertion. run_scheduled_calls takes off at most one
// due entry per run and picks the wake-up or callback starter by its purpose. The map is shared
// state, and both the refill and the run check that ctrl_run_mutex is held.
std::multimap<uint64_t, scheduled_call> scheduled_calls;

// Besides marking entries, this word is the dictionary key for the display name and the SIP user
// of the wake-up call's other party.
static const str purpose_wakeup = "wakeup";
static const str purpose_callback = "callback";
// Seconds the wake-up call waits for the snooze key, the callback for the
// end of its pause.
static const int wakeup_key_seconds = 60;
static const int callback_key_seconds = 20;

void insert_scheduled_call(const str& due_time, int account_id, const str& purpose, const str& number,
                           const str& extra)
{
    // The key must be a number, not the text, because run_scheduled_calls compares it with the
    // clock's milliseconds.
    walltime due;
    due.from_text(due_time);
    scheduled_call entry;
    entry.account = account_id;
    entry.purpose = purpose;
    entry.number = number;
    entry.extra = extra;
    // A multimap inserts after the equal keys: the first added starts first.
    scheduled_calls.insert(std::make_pair(due.ms, entry));
}

void drop_scheduled_call(int account_id, const str& purpose)
{
    // The map is ordered by time, not account, so this is a linear search. It returns straight
    // after the erase because the iterator is no longer valid; a second matching entry would stay.
    for (auto it = scheduled_calls.begin(); it != scheduled_calls.end(); ++it)
        if (it->second.account == account_id && it->second.purpose == purpose) {
            scheduled_calls.erase(it);
            return;
        }
}

// One or two decimal digits; -1 otherwise.
static int read_clock_field(const str& text)
{
    // An empty side is refused too, so "7:" and ":30" do not count as times.
    if (text.length() < 1 || text.length() > 2)
        return -1;
    // Checking each character keeps signs and inner blanks out: "+5" or "7 " gives -1.
    for (int i = 0; i < text.length(); i++)
        if (text.at(i) < '0' || text.at(i) > '9')
            return -1;
    return text.to_int();
}

void read_time_of_day(const str& text, int& out_hour, int& out_minute)
{
    // Set first so that every early return below leaves midnight.
    out_hour = 0;
    out_minute = 0;
    str trimmed = text.trim(str::lws);
    int colon = trimmed.find(str(":"));
    if (colon < 0)
        return;
    int hour = read_clock_field(trimmed.left(colon));
    int minute = read_clock_field(trimmed.substr(colon + 1));
    if (hour < 0 || minute < 0 || hour > 23 || minute > 59)
        return;
    out_hour = hour;
    out_minute = minute;
}

// Local hour and minute of the wall-clock time in the zone.
static void local_hour_minute(const walltime& now, const str& zone, int& out_hour, int& out_minute)
{
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, second = 0;
    out_hour = 0;
    out_minute = 0;
    get_local_time((uint32_t)(now.ms / 1000), zone, offset, year, weekday, month, day, out_hour, out_minute, second);
}

// Minutes from the local hour:minute to the next time of day (0 for the
// current minute).
static int minutes_until(const str& time_of_day, int hour, int minute)
{
    // Example: at 22:50 with "6:30" wanted, (6 - 22) * 60 + (30 - 50) = -980; adding 1440 gives
    // 460 minutes, which is 6:30 the next day. The result stays within 0 to 1439.
    int wanted_hour = 0, wanted_minute = 0;
    read_time_of_day(time_of_day, wanted_hour, wanted_minute);
    int minutes = (wanted_hour - hour) * 60 + (wanted_minute - minute);
    if (minutes < 0)
        minutes += 1440;
    return minutes;
}

static str due_after_minutes(const walltime& now, int minutes)
{
    // Whole minutes are added to the full time, so 460 minutes add 27600000 ms and the seconds of
    // now are kept.
    return walltime(now.ms + (uint64_t)minutes * 60000).to_text();
}

str wakeup_due_time(const str& time_of_day, const str& timezone_name)
{
    // The same instant serves for the local time and as the base of the sum; two clock readings
    // could straddle a minute and shift the result.
    walltime now = walltime_now();
    int hour = 0, minute = 0;
    local_hour_minute(now, timezone_name, hour, minute);
    return due_after_minutes(now, minutes_until(time_of_day, hour, minute));
}

void schedule_wakeup_calls()
{
    expect_ctrl_run_mutex();
    // Callbacks are dropped here as well, and only wake-ups are put back.
    scheduled_calls.clear();
    walltime now = walltime_now();
    // The local hour and minute once per zone.
    std::map<str, std::pair<int, int>> zone_times;
    // In ascending row order: equal times start in this order.
    for (int row = users.first_row_id(); row != 0; row = users.next_row_id(row)) {
        if (users.cell(row, column::type) != "extensions")
            continue;
        str wakeup = get_extension_field(row, column::wakeup);
        if (wakeup.empty())
            continue;
        str zone = get_account_timezone(row);
        auto found = zone_times.find(zone);
        if (found == zone_times.end()) {
            int hour = 0, minute = 0;
            local_hour_minute(now, zone, hour, minute);
            // insert returns the new position, so found is valid below whether or not the zone was
            // already known.
            found = zone_times.insert(std::make_pair(zone, std::make_pair(hour, minute))).first;
        }
        insert_scheduled_call(due_after_minutes(now, minutes_until(wakeup, found->second.first, found->second.second)),
                              row, purpose_wakeup, str(), str());
    }
}

// The name-addr of a party in the account's domain: display name, user.
static str domain_party(int account_id, const str& display, const str& user)
{
    name_addr party(str::format("<sip:%s@%s>", user, get_domain_name(get_account_domain(account_id))));
    party.set_display_name(display);
    return party.print();
}

static void start_wakeup_entry(const scheduled_call& entry)
{
    int account_id = entry.account;
    if (log_enabled(3, 5))
        log_message(3, 5, str::format("Wakeup call for %s", get_account_address(account_id)), str::null);
    str from = get_account_name_addr(account_id, str());
    str display = dict_translate(str(), purpose_wakeup, get_account_web_language(account_id));
    str to = domain_party(account_id, display, purpose_wakeup);
    {
        caller script(create_caller_call(account_id, from, to), 0);
        str name = get_account_name(account_id);
        script.start_wakeup(name, name, wakeup_key_seconds);
    }
    // Emptying the column makes the wake-up a single event: schedule_wakeup_calls skips extensions
    // with an empty value, so a restart does not schedule it again.
    set_extension_field(account_id, column::wakeup, str());
}

static void start_callback_entry(const scheduled_call& entry)
{
    int account_id = entry.account;
    // The normalized form is used throughout: in the log, as display name and user of the party,
    // and as the number given to the script.
    str number = normalize_phone_number(get_account_domain(account_id), entry.number);
    if (log_enabled(3, 5))
        log_message(3, 5, str::format("Callback call for %s to %s", get_account_address(account_id), number),
                    str::null);
    str from = get_account_name_addr(account_id, str());
    str to = domain_party(account_id, number, number);
    caller script(create_caller_call(account_id, from, to), 0);
    script.start_callback(number, entry.extra, str(account_id, 0), str(), callback_key_seconds);
}

void run_scheduled_calls()
{
    expect_ctrl_run_mutex();
    // The front entry has the smallest key, so if it lies in the future nothing else is due. An
    // entry due exactly now is started.
    if (scheduled_calls.empty() || scheduled_calls.begin()->first > walltime_now().ms)
        return;
    // Copied before the erase, which destroys the element. Removing it before the start means an
    // entry is started at most once, and the starters do not depend on a position in the map.
    scheduled_call entry = scheduled_calls.begin()->second;
    scheduled_calls.erase(scheduled_calls.begin());
    if (entry.purpose == purpose_wakeup)
        start_wakeup_entry(entry);
    else if (entry.purpose == purpose_callback)
        start_callback_entry(entry);
}

scheduled_call_hooks scheduled_call_entries()
{
    scheduled_call_hooks hooks = {};
    hooks.add = insert_scheduled_call;
    hooks.remove = drop_scheduled_call;
    hooks.next_wakeup_time = wakeup_due_time;
    return hooks;
}
