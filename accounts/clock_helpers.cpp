// accounts/clock_helpers.cpp -- see the header.
#include "accounts/clock_helpers.h"

#include "runtime/time.h"

// Splits millisecond times: 12345 ms is 12 whole seconds and part 345.
uint32_t get_time_seconds()
{
    return (uint32_t)(walltime_now().ms / 1000);
}

uint32_t get_millisecond_part(uint64_t ms)
{
    return (uint32_t)(ms % 1000);
}
