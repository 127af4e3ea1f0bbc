// runtime/time.h -- the two kinds of time: rtimestamp and walltime.
// Owns:    the selected monotonic clock, rtimestamp::ticks10 and
//          rtimestamp::cpu_offset_us (written once at start-up), and the
//          walltime a test may pin.
// Lock:    none: everything is a pure function of its arguments and the clocks.
// Runs on: any thread.
//
// rtimestamp counts nanoseconds on the monotonic clock and drives every timer;
// walltime counts milliseconds since 1970 for log lines, rows and dates.
#pragma once

#include <cstdint>

#include "runtime/str.h"

class rtimestamp {
public:
    int64_t ns;   // nanoseconds on the selected clock; 0 means "not set"

    rtimestamp() : ns(0) {}
    explicit rtimestamp(int64_t nanoseconds) : ns(nanoseconds) {}

    static rtimestamp ticks10;          // 10 ms, the step of the media clocks
    static int32_t cpu_offset_us;       // the clock's resolution in microseconds

    // Asks the clock for its resolution, falling back to the real-time clock.
    static void init_clock();
    static rtimestamp now();
    static rtimestamp current() { return now(); }

    static rtimestamp from_ms(int ms) { return rtimestamp((int64_t)ms * 1000000); }
    static rtimestamp from_seconds(int s) { return rtimestamp((int64_t)s * 1000000000); }

    // Nearest unit, halves up. The division rounds down rather than toward zero,
    // so a negative whole count stays whole (-500 ms is -500, not -499).
    int64_t to_seconds() const { return floor_div(ns + 500000000, 1000000000); }
    int64_t to_ms() const { return floor_div(ns + 500000, 1000000); }
    uint64_t to_us() const { return (uint64_t)ns / 1000; }
    uint32_t to_8khz_units() const { return (uint32_t)(ns / 125000); }
    int64_t seconds_since(const rtimestamp& other) const { return rtimestamp(ns - other.ns).to_seconds(); }
    int64_t ms_since(const rtimestamp& other) const { return rtimestamp(ns - other.ns).to_ms(); }

    rtimestamp& operator+=(const rtimestamp& other)
    {
        ns += other.ns;
        return *this;
    }
    bool operator<(const rtimestamp& other) const { return ns < other.ns; }
    bool operator>(const rtimestamp& other) const { return ns > other.ns; }
    bool operator==(const rtimestamp& other) const { return ns == other.ns; }
    bool is_zero() const { return ns == 0; }

private:
    static int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && a < 0); }
};

class walltime {
public:
    uint64_t ms;   // milliseconds since 1970-01-01 00:00 UTC; 0 means "not set"

    walltime() : ms(0) {}
    explicit walltime(uint64_t milliseconds) : ms(milliseconds) {}

    // The current wall-clock time (or the time a test pinned).
    void set_now();
    void set_seconds(unsigned s) { ms = (uint64_t)s * 1000; }
    // The product is formed in 32 bits: |s| must stay within 2,147,483.
    void add_seconds(int s) { ms += (uint64_t)(int64_t)(int32_t)((uint32_t)s * 1000u); }
    static uint64_t seconds_since(const walltime& a, const walltime& b) { return (a.ms - b.ms) / 1000; }
    static int ms_since(const walltime& a, const walltime& b) { return (int)(uint32_t)(a.ms - b.ms); }

    // "<seconds>.<milliseconds>", both plain numbers: 5005 ms is "5.5".
    str to_text() const;
    void from_text(const str& text);

    bool operator<(const walltime& other) const { return ms < other.ms; }
    bool operator==(const walltime& other) const { return ms == other.ms; }
};

walltime walltime_now();

// Tests pin the wall clock here; 0 returns to the real clock.
void walltime_pin(uint64_t ms);
// Tests pin the monotonic clock here (rtimestamp::now gives this count of
// nanoseconds); 0 returns to the real clock. Timers armed meanwhile fall due
// by the pinned value, so only programs that run no timer threads pin it.
void rtimestamp_pin(int64_t ns);

// A 64-bit time value as kept in database cells: its 8 bytes, least significant
// first, as 16 upper-case hexadecimal digits (1 gives "0100000000000000").
str u64_to_hex(uint64_t value);
// The inverse, digits of either case; 0 unless the text decodes to exactly 8 bytes.
uint64_t u64_from_hex(const str& text);

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (month
// 1..12; a day past the month's end runs on into the next month). Exact for
// every year an int64 day count holds.
int64_t days_from_civil(int64_t year, int month, int day);
