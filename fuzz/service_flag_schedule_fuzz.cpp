// libFuzzer target: the schedule functions over arbitrary texts. Input: the
// date text, the hours list and the holiday list, separated by '|' (missing
// parts are empty). Nothing may crash, a holiday is outside any
// hours, a time read back from its own "H:MM" keeps hour and minute, and an
// hours list extended by a range holds at least what it held.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "ivr/service_flag_schedule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_field_reader in = {(const char*)data, (const char*)data + size};
    str date = in.next();
    str hours = in.next();
    str holidays = in.next();

    bool outside = is_outside_hours(date, hours);
    if (is_holiday(date, holidays))
        fuzz_check(is_outside_schedule(date, holidays, hours, hours, hours, hours, hours, hours, hours));
    else
        fuzz_check(is_outside_schedule(date, holidays, hours, hours, hours, hours, hours, hours, hours) ==
                   (schedule_weekday(date) >= 1 && schedule_weekday(date) <= 7 ? outside : true));
    if (!outside)
        fuzz_check(!is_outside_hours(date, str::format("%s 1:00-2:00", hours)));

    schedule_time t = read_schedule_time(hours.field(0, ' '));
    if (t.hour >= 0 && t.hour < 100000 && t.minute >= 0 && t.minute < 100000) {
        schedule_time back = read_schedule_time(str::format("%d:%d", t.hour, t.minute));
        fuzz_check(back.hour == t.hour && back.minute == t.minute);
    }
    schedule_day_column(schedule_weekday(date));
    return 0;
}
