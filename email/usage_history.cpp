// email/usage_history.cpp -- the call and registration histories (see the
// header).
#include "email/usage_history.h"

#include "accounts/timezones.h"
#include "registrar/usage_history_hooks.h"
#include "runtime/lock_check.h"

// Keeps a day of paired counters and finds their peaks. Samples come in through the hook entries,
// whose functions check the lock and pass the pair to set_max, which turns the time into a slot
// and raises or replaces what is there. The peak queries scan the same arrays that the graphs
// draw.
trunk_usage registration_usage;
std::map<str, trunk_usage> call_usages;

void trunk_usage::clear()
{
    for (int i = 0; i < usage_slots; i++)
        first[i] = second[i] = 0;
    last_slot = 0;
}

void trunk_usage::set_max(int first_value, int second_value, const walltime& time)
{
    int slot = usage_slot_of(time);
    if (slot < 0 || slot >= usage_slots)
        return;
    // Within a slot, 5 followed by 3 stays 5, and the two counters are raised independently. The
    // first sample of another slot overwrites the values left there from the day before.
    if (slot == last_slot) {
        first[slot] = first_value > first[slot] ? first_value : first[slot];
        second[slot] = second_value > second[slot] ? second_value : second[slot];
        return;
    }
    first[slot] = first_value;
    second[slot] = second_value;
    last_slot = slot;
}

int trunk_usage::get_max() const
{
    // Every slot counts, so values from before midnight still matter until a sample replaces them
    // or the history is cleared.
    int peak = 0;
    for (int i = 0; i < usage_slots; i++) {
        peak = first[i] > peak ? first[i] : peak;
        peak = second[i] > peak ? second[i] : peak;
    }
    return peak;
}

int usage_minutes_of_day(const walltime& time)
{
    int offset = 0, year = 0, weekday = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    get_local_time((uint32_t)(time.ms / 1000), get_system_timezone(), offset, year, weekday, month, day, hour,
                   minute, second);
    return 60 * hour + minute;
}

int usage_slot_of(const walltime& time)
{
    // Adding 720, half the divisor, rounds to the nearest slot: 08:02 is minute 482 and gives 80,
    // 08:03 gives 81.
    int slot = (usage_minutes_of_day(time) * usage_slots + 720) / 1440;
    // 23:57 to 23:59 round up to the next day's first slot: they stay in today's last.
    return slot == usage_slots ? usage_slots - 1 : slot;
}

void record_registration_usage(const walltime& time, int all_rows, int bindings)
{
    expect_ctrl_run_mutex();
    // The order changes here: callers pass all rows first, but the history keeps the bindings in
    // its first array.
    registration_usage.set_max(bindings, all_rows, time);
}

void record_call_usage(const str& key, const walltime& time, int calls, int legs)
{
    expect_ctrl_run_mutex();
    call_usages[key].set_max(calls, legs, time);
}

int max_registrations_today()
{
    expect_ctrl_run_mutex();
    return registration_usage.get_max();
}

int max_calls_of(const str& key)
{
    expect_ctrl_run_mutex();
    return call_usages[key].get_max();
}

void clear_usage_histories()
{
    registration_usage.clear();
    call_usages.clear();
}

usage_history_hooks usage_history_entries()
{
    usage_history_hooks entries = {};
    entries.record_calls = record_call_usage;
    entries.record_registrations = record_registration_usage;
    return entries;
}
