// accounts/timezone_day_tables.cpp -- the Gregorian calendar and the day table
// of a zone's DST rule for one year (one character per day of the year).
#include "accounts/timezones.h"

#include "runtime/time.h"

bool timezone_is_leap_year(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static const int timezone_month_days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The first day (index into the year) that the rule picks, or -1 when no day of
// the year qualifies. A fixed day of 1 or more picks that day of the month;
// otherwise each matching weekday counts week down, and the walk ends at 0, so
// week 5 in a month of four such weekdays, "last" (9) and 0 or less all give
// the last one.
static int timezone_rule_day(int year, int month, int day, int weekday, int week)
{
    bool leap = timezone_is_leap_year(year);
    int wday = (int)(((days_from_civil(year, 1, 1) + 4) % 7 + 7) % 7) + 1;
    int found = -1;
    int64_t counter = week;     // a week of INT_MIN still counts down without overflow
    int yday = 0;
    for (int m = 1; m <= 12; m++) {
        int length = timezone_month_days[m - 1] + (m == 2 && leap);
        for (int d = 1; d <= length; d++, yday++, wday = wday % 7 + 1) {
            if (m != month)
                continue;
            if (day >= 1) {
                if (d == day)
                    return yday;
                continue;
            }
            if (wday != weekday)
                continue;
            found = yday;
            if (--counter == 0)
                return found;
        }
    }
    return found;
}

const str& get_dst_day_table(timezone_entry& entry, int year)
{
    auto known = entry.day_tables.find(year);
    if (known != entry.day_tables.end())
        return known->second;
    int n = timezone_is_leap_year(year) ? 366 : 365;
    str table('0', n);
    if (entry.dst_offset != 0) {
        if (entry.dst_start_month > entry.dst_stop_month)
            table = str('1', n);
        int start = timezone_rule_day(year, entry.dst_start_month, entry.dst_start_day,
                                      entry.dst_start_day_of_week, entry.dst_start_week_of_month);
        if (start < 0)
            start = 0;
        table.set_char(start, '2');
        for (int i = start + 1; i < n; i++)
            table.set_char(i, '1');
        int stop = timezone_rule_day(year, entry.dst_stop_month, entry.dst_stop_day, entry.dst_stop_day_of_week,
                                     entry.dst_stop_week_of_month);
        if (stop < 0)
            stop = start;
        table.set_char(stop, '3');
        for (int i = stop + 1; i < n && table.at(i) != '2'; i++)
            table.set_char(i, '0');
    }
    return entry.day_tables[year] = table;
}
