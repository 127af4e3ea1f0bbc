// ivr/service_flag_schedule.cpp -- hours lists, holiday lists and their
// times (see the header).
#include "ivr/service_flag_schedule.h"

#include <cstring>

// Takes the next blank-separated word off the front of rest; empty at the end.
static str next_schedule_word(str& rest)
{
    str word = rest.field(0, ' ');
    // Callers loop until they get an empty word, so the word must be cut off here or they would
    // see the same one forever.
    rest = rest.fields_from(1, ' ');
    return word;
}

static bool has_suffix_nocase(const str& text, const char* suffix)
{
    int n = (int)strlen(suffix);
    return text.length() >= n && text.right(n).equals_nocase(suffix);
}

schedule_time read_schedule_time(const str& text)
{
    schedule_time t;
    // The suffix is still on the text: for "5:30PM" the minute is read from "30PM", which relies
    // on to_int stopping at the letters.
    t.hour = text.field(0, ':').to_int();
    t.minute = text.field(1, ':').to_int();
    // "1P" becomes 13 and "12PM" stays 12; without a suffix the hour stands as written, so "17:30"
    // is already a 24-hour time.
    if (has_suffix_nocase(text, "PM") || has_suffix_nocase(text, "P")) {
        if (t.hour != 12)
            t.hour = (int)((unsigned)t.hour + 12u);   // wraps, as the digits did, on absurd hours
    } else if (has_suffix_nocase(text, "AM") || has_suffix_nocase(text, "A")) {
        if (t.hour == 12)
            t.hour = 0;
    }
    return t;
}

// Hour first, then minute: a minute past 59 in a start or end still orders
// by its hour.
static bool time_before(const schedule_time& a, const schedule_time& b)
{
    return a.hour < b.hour || (a.hour == b.hour && a.minute < b.minute);
}

bool is_holiday(const str& date, const str& holidays)
{
    // Field 0 is the year and is not compared, so an entry holds every year. Comparing numbers
    // lets "1/1" match "01 01".
    int month = date.field(1, ' ').to_int();
    int day = date.field(2, ' ').to_int();
    str rest = holidays;
    for (str entry = next_schedule_word(rest); !entry.empty(); entry = next_schedule_word(rest))
        if (entry.field(0, '/').to_int() == month && entry.field(1, '/').to_int() == day)
            return true;
    return false;
}

bool is_outside_hours(const str& date, const str& hours)
{
    str clock = date.field(3, ' ');
    schedule_time now;
    now.hour = clock.field(0, ':').to_int();
    now.minute = clock.field(1, ':').to_int();
    str rest = hours;
    for (str entry = next_schedule_word(rest); !entry.empty(); entry = next_schedule_word(rest)) {
        str start = entry.field(0, '-');
        str end = entry.field(1, '-');
        if (start.empty() || end.empty())
            continue;
        // One range that holds the time is enough. With "8:00-12:00 1P-5:30PM", 12:30 is past the
        // first end and before 13:00, so no range holds it and the result is true. Hour 24 is not
        // cut down, so "0:00-24:00" covers the whole day.
        if (!time_before(now, read_schedule_time(start)) && time_before(now, read_schedule_time(end)))
            return false;
    }
    return true;
}

int schedule_weekday(const str& date)
{
    return date.field(4, ' ').to_int();
}

str schedule_day_column(int weekday)
{
    static const char* const names[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    // A weekday that did not parse reads 0 and ends here, before it could index the table.
    if (weekday < 1 || weekday > 7)
        return str();
    return names[weekday - 1];
}

bool is_outside_schedule(const str& date, const str& holidays, const str& sun, const str& mon, const str& tue,
                         const str& wed, const str& thu, const str& fri, const str& sat)
{
    // A holiday wins over the hours, even when the time lies within a range of that weekday.
    if (is_holiday(date, holidays))
        return true;
    // The order must follow the weekday numbers, Sunday first: weekday 7 reads days[6], which is
    // sat.
    const str* days[] = {&sun, &mon, &tue, &wed, &thu, &fri, &sat};
    int weekday = schedule_weekday(date);
    return is_outside_hours(date, weekday >= 1 && weekday <= 7 ? *days[weekday - 1] : str());
}
