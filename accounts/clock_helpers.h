// accounts/clock_helpers.h -- small clock functions of the application side:
// calendar seconds and the millisecond part of a time stamp. The wall clock in
// milliseconds is runtime/time.h's walltime (walltime::set_now, walltime_now).
// Owns:    nothing.
// Lock:    none.
// Runs on: any thread.
#pragma once

#include <cstdint>

// Seconds since 1970 of the wall clock (the pinned time in tests), cut to 32 bits.
uint32_t get_time_seconds();

// ms modulo 1000: the part that NTP-style fractions are made of.
uint32_t get_millisecond_part(uint64_t ms);
