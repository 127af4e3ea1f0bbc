// tests/common/utc_time.h -- seconds since 1970 of a UTC date, by the C
// library, for tests that pin or compare wall-clock times.
#pragma once

#include <cstdint>
#include <ctime>

inline uint32_t utc_seconds(int year, int month, int day, int hour, int minute, int second)
{
    tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return (uint32_t)timegm(&t);
}
