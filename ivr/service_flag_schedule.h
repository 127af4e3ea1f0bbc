// ivr/service_flag_schedule.h -- the weekly schedules of service flags and
// extension hours: time texts with an optional AM/PM suffix, hours lists
// ("8:00-12:00 1P-5:30PM"), holiday lists ("12/25 1/1") and the local date
// text "YYYY MM DD hh:mm:ss W" (W 1 Sunday .. 7 Saturday) they are read
// against.
// Owns:    nothing; pure functions of their texts.
// Lock:    none.
// Runs on: any thread.
//
// No text fails: a number that does not parse reads 0, an entry without both
// ends is ignored, a range whose end is not after its start holds nothing.
#pragma once

#include "runtime/str.h"

// A time of day "H[:MM][suffix]". The suffix is read in either case: "PM" or
// "P" adds 12 to an hour other than 12, "AM" or "A" makes hour 12 into 0.
struct schedule_time {
    int hour = 0;
    int minute = 0;
};
schedule_time read_schedule_time(const str& text);

// True when month and day of the date text equal an entry "M/D" of the list.
bool is_holiday(const str& date, const str& holidays);
// True when the time of the date text lies in no entry "start-end" of the
// hours list (start included, end not, seconds ignored): an empty list gives
// true.
bool is_outside_hours(const str& date, const str& hours);
// True on a holiday, else when the time lies outside the hours of the date's
// weekday (any weekday but 1..7 reads an empty list).
bool is_outside_schedule(const str& date, const str& holidays, const str& sun, const str& mon, const str& tue,
                         const str& wed, const str& thu, const str& fri, const str& sat);
// The srvflags column of a weekday: 1 "sun" .. 7 "sat", else empty.
str schedule_day_column(int weekday);
// The weekday field of the date text.
int schedule_weekday(const str& date);
