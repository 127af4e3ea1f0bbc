// runtime/time.cpp -- clock selection, wall-clock reads, the text form of walltime
// and the hexadecimal form of 64-bit time values.
#include "runtime/time.h"

#include <sys/time.h>

#include <atomic>
#include <ctime>

#include "runtime/encoding.h"

// Reads the monotonic and the wall clock and converts time values to and from text, hexadecimal
// and day counts. Both reads look first at an atomic pin, where 0 means the real clock. init_clock
// writes plain variables that now() reads without a lock, so it has to finish before other threads
// ask for the time.
rtimestamp rtimestamp::ticks10(10000000);
int32_t rtimestamp::cpu_offset_us = 0;

static clockid_t selected_clock = CLOCK_MONOTONIC;
static std::atomic<uint64_t> pinned_walltime{0};
static std::atomic<int64_t> pinned_rtimestamp{0};

void rtimestamp::init_clock()
{
    timespec res;
    if (clock_getres(selected_clock, &res) != 0) {
        selected_clock = CLOCK_REALTIME;
        // With no resolution from either clock the offset becomes 0 instead of being computed from
        // an unset res.
        if (clock_getres(selected_clock, &res) != 0)
            res.tv_nsec = 0;
    }
    ticks10 = from_ms(10);
    cpu_offset_us = (int32_t)(res.tv_nsec / 1000);
}

rtimestamp rtimestamp::now()
{
    int64_t pinned = pinned_rtimestamp.load(std::memory_order_relaxed);
    if (pinned)
        return rtimestamp(pinned);
    timespec ts;
    clock_gettime(selected_clock, &ts);
    return rtimestamp((int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec);
}

void walltime_pin(uint64_t ms)
{
    pinned_walltime.store(ms);
}

void rtimestamp_pin(int64_t ns)
{
    pinned_rtimestamp.store(ns);
}

void walltime::set_now()
{
    uint64_t pinned = pinned_walltime.load(std::memory_order_relaxed);
    if (pinned) {
        ms = pinned;
        return;
    }
    timeval tv;
    gettimeofday(&tv, nullptr);
    ms = (uint64_t)tv.tv_sec * 1000 + (uint64_t)tv.tv_usec / 1000;
}

walltime walltime_now()
{
    walltime w;
    w.set_now();
    return w;
}

str walltime::to_text() const
{
    // The milliseconds are not padded, so the part after the dot is a count, not a decimal
    // fraction; from_text reads it back the same way.
    return str::format("%s.%s", str((unsigned)(ms / 1000), 0), str((unsigned)(ms % 1000), 0));
}

void walltime::from_text(const str& text)
{
    ms = (uint64_t)text.field(0, '.').to_uint() * 1000 + text.field(1, '.').to_uint();
}

str u64_to_hex(uint64_t value)
{
    u8 bytes[8];
    for (int i = 0; i < 8; i++)
        bytes[i] = (u8)(value >> (8 * i));
    return to_hex(str(bytes, 8), true);
}

uint64_t u64_from_hex(const str& text)
{
    str bytes = from_hex(text);
    if (bytes.length() != 8)
        return 0;
    uint64_t value = 0;
    // Starts at the last byte because it is the most significant one.
    for (int i = 7; i >= 0; i--)
        value = value << 8 | (uint64_t)bytes.at(i);
    return value;
}

// Howard Hinnant's days_from_civil.
int64_t days_from_civil(int64_t year, int month, int day)
{
    // January and February count as the end of the year before, which puts the leap day last.
    // 1970-01-01 becomes year 1969, era 4, day 306 of that year, and the sum comes to 0.
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t year_of_era = year - era * 400;
    int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}
