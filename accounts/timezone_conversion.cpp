// accounts/timezone_conversion.cpp -- UTC to local time and back by a zone's
// rule. Each conversion holds timezone_mutex throughout, because a day table
// built on the way is written into the entry.
#include "accounts/timezones.h"

#include "runtime/time.h"

// Floor division and remainder: local standard time west of Greenwich can fall
// before 1970 for small t.
static int64_t timezone_floor_div(int64_t a, int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Year and 0-based day of the year of a day count since 1970.
static void timezone_year_and_day(int64_t days, int& out_year, int& out_yday)
{
    int64_t year = 1970 + timezone_floor_div(days, 366);
    while (days_from_civil(year + 1, 1, 1) <= days)
        year++;
    while (days_from_civil(year, 1, 1) > days)
        year--;
    out_year = (int)year;
    out_yday = (int)(days - days_from_civil(year, 1, 1));
}

static void timezone_month_and_day(int year, int yday, int& out_month, int& out_day)
{
    static const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = timezone_is_leap_year(year);
    int month = 1;
    while (month < 12 && yday >= lengths[month - 1] + (month == 2 && leap)) {
        yday -= lengths[month - 1] + (month == 2 && leap);
        month++;
    }
    out_month = month;
    out_day = yday + 1;
}

// Whether the zone keeps DST at sec seconds of local standard time on day yday.
static bool timezone_in_dst(timezone_entry& e, int year, int yday, int64_t sec)
{
    if (e.dst_offset == 0)
        return false;
    const str& table = get_dst_day_table(e, year);
    switch (table.at(yday)) {
    case '1':
        return true;
    case '2':
        return sec >= e.dst_start_time;
    case '3':
        return sec < (int64_t)e.dst_stop_time - e.dst_offset;
    default:
        return false;
    }
}

void get_local_time(uint32_t t, const str& zone, int& out_offset, int& out_year, int& out_weekday,
                    int& out_month, int& out_day, int& out_hour, int& out_minute, int& out_second)
{
    out_offset = 0;
    timezone_mutex.lock();
    auto it = timezone_map.find(zone);
    if (it == timezone_map.end())
        it = timezone_map.find("GMT");
    if (it == timezone_map.end()) {
        timezone_mutex.unlock();
        return;
    }
    timezone_entry& e = it->second;
    int64_t s = (int64_t)t + e.gmt_offset;
    int64_t offset = e.gmt_offset;
    int64_t days = timezone_floor_div(s, 86400);
    int64_t sec = s - days * 86400;
    int weekday = (int)(((days + 4) % 7 + 7) % 7);
    int year, yday;
    timezone_year_and_day(days, year, yday);
    if (timezone_in_dst(e, year, yday, sec)) {
        sec += e.dst_offset;
        offset += e.dst_offset;
    }
    timezone_mutex.unlock();
    // A DST offset of any size moves the date by whole days.
    int64_t shift = timezone_floor_div(sec, 86400);
    if (shift != 0) {
        sec -= shift * 86400;
        weekday = (int)(((weekday + shift) % 7 + 7) % 7);
        timezone_year_and_day(days + shift, year, yday);
    }
    out_offset = (int)(uint32_t)(uint64_t)offset;
    out_year = year;
    out_weekday = weekday;
    timezone_month_and_day(year, yday, out_month, out_day);
    out_hour = (int)(sec / 3600);
    out_minute = (int)(sec % 3600 / 60);
    out_second = (int)(sec % 60);
}

uint32_t local_to_utc(const str& zone, int year, int month, int day, int hour, int minute, int second)
{
    if (year < 2000 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59)
        return 0;
    int64_t days = days_from_civil(year, month, day);
    int64_t sec = hour * 3600 + minute * 60 + second;
    int64_t t = days * 86400 + sec;
    int yday = (int)(days - days_from_civil(year, 1, 1));
    timezone_mutex.lock();
    auto it = timezone_map.find(zone);
    if (it != timezone_map.end()) {
        timezone_entry& e = it->second;
        t -= e.gmt_offset;
        // A day past the end of December reads as standard time.
        if (yday < (timezone_is_leap_year(year) ? 366 : 365) && timezone_in_dst(e, year, yday, sec))
            t -= e.dst_offset;
    }
    timezone_mutex.unlock();
    return (uint32_t)(uint64_t)t;
}

uint64_t get_local_day_start(uint32_t t, const str& zone, int& out_year, int& out_month, int& out_day)
{
    int offset, weekday, hour, minute, second;
    out_year = out_month = out_day = 0;
    get_local_time(t, zone, offset, out_year, weekday, out_month, out_day, hour, minute, second);
    return (uint64_t)local_to_utc(zone, out_year, out_month, out_day, 0, 0, 0) * 1000;
}
