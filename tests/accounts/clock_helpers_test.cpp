// The small clock helpers follow the runtime's wall clock.
#include <gtest/gtest.h>

#include "accounts/clock_helpers.h"
#include "runtime/time.h"

namespace clock_helpers_test {

// Pins the wall clock to a millisecond value and checks that get_time_seconds cuts it to whole
// seconds, without rounding 999 ms up, and that get_millisecond_part gives the remainder.
TEST(clock_helpers, seconds_follow_the_pinned_wall_clock)
{
    walltime_pin(1700000000999ull);
    EXPECT_EQ(get_time_seconds(), 1700000000u);
    // 0x1F0000000 seconds need 33 bits; the low 32 are 0xF0000000.
    walltime_pin(0x1F0000000ull * 1000);
    EXPECT_EQ(get_time_seconds(), 0xF0000000u) << "cut to 32 bits";
    // Pinning to 0 releases the clock, so real time is read again.
    walltime_pin(0);
    EXPECT_GT(get_time_seconds(), 1700000000u);
}

TEST(clock_helpers, millisecond_part)
{
    EXPECT_EQ(get_millisecond_part(0), 0u);
    EXPECT_EQ(get_millisecond_part(1999), 999u);
    EXPECT_EQ(get_millisecond_part(1700000000500ull), 500u);
    EXPECT_EQ(get_millisecond_part(UINT64_MAX), (uint32_t)(UINT64_MAX % 1000));
}

}  // namespace clock_helpers_test
