// Rounding of rtimestamp and the text form of walltime.
#include <gtest/gtest.h>

#include <sys/time.h>

#include "runtime/time.h"

namespace {

// Both conversions round to nearest, with an exact half going up towards positive infinity:
// 1500000 ns gives 2 ms, while -1500000 ns gives -1 and only -1700000 ns reaches -2.
TEST(rtimestamp_arithmetic, rounding_and_units)
{
    struct {
        int64_t ns, ms, seconds;
    } cases[] = {
        {1499999, 1, 0}, {1500000, 2, 0}, {-1500000, -1, 0}, {499999999, 500, 0},
        {500000000, 500, 1}, {-500000000, -500, 0}, {-1700000, -2, 0}, {-1500000000, -1500, -1},
        {2000000000, 2000, 2},
    };
    for (auto& c : cases) {
        EXPECT_EQ(rtimestamp(c.ns).to_ms(), c.ms) << c.ns;
        EXPECT_EQ(rtimestamp(c.ns).to_seconds(), c.seconds) << c.ns;
    }
    EXPECT_EQ(rtimestamp::from_seconds(1).to_8khz_units(), 8000u);
    EXPECT_EQ(rtimestamp::from_ms(-3).ns, -3000000);
    // Microseconds are cut off, not rounded: 1999 ns is 1 us.
    EXPECT_EQ(rtimestamp(1999).to_us(), 1u);
    EXPECT_EQ(rtimestamp::from_ms(2500).ms_since(rtimestamp::from_ms(3000)), -500);
    // The 1500 ms difference rounds up to 2 seconds.
    EXPECT_EQ(rtimestamp::from_ms(2500).seconds_since(rtimestamp::from_ms(1000)), 2);
    EXPECT_TRUE(rtimestamp().is_zero());
    rtimestamp t = rtimestamp::from_ms(5);
    t += rtimestamp::ticks10;
    EXPECT_EQ(t.to_ms(), 15);
}

TEST(rtimestamp_clock, monotonic_and_resolution)
{
    rtimestamp::init_clock();
    EXPECT_EQ(rtimestamp::ticks10.ns, 10000000);
    EXPECT_GE(rtimestamp::cpu_offset_us, 0);
    rtimestamp a = rtimestamp::now();
    rtimestamp b = rtimestamp::current();
    // Written as "not earlier" because two readings in a row may be equal.
    EXPECT_FALSE(b < a);
    EXPECT_GT(a.ns, 0);
}

// The part after the dot is a plain count of milliseconds without zero padding, not a decimal
// fraction: 5005 ms is written "5.5", and "0.5" reads back as 5 ms where "0.500" is 500.
TEST(walltime_text, round_trips_and_partial_texts)
{
    struct {
        uint64_t ms;
        const char* text;
    } cases[] = {{5, "0.5"}, {5005, "5.5"}, {5500, "5.500"}, {0, "0.0"}, {1300000000123ull, "1300000000.123"}};
    for (auto& c : cases) {
        walltime w(c.ms);
        EXPECT_TRUE(w.to_text() == c.text) << c.ms;
        walltime back;
        back.from_text(w.to_text());
        EXPECT_EQ(back.ms, c.ms);
    }
    struct {
        const char* text;
        // A missing part counts as zero, and a stray character after the seconds is passed over up
        // to the dot, so "7x.3" is 7 s plus 3 ms.
        uint64_t ms;
    } reads[] = {{"0.5", 5}, {"0.500", 500}, {"12", 12000}, {"", 0}, {"7x.3", 7003}};
    for (auto& r : reads) {
        walltime w;
        w.from_text(str(r.text));
        EXPECT_EQ(w.ms, r.ms) << r.text;
    }
}

TEST(walltime_arithmetic, seconds_and_differences)
{
    walltime w;
    w.set_seconds(4000000000u);
    EXPECT_EQ(w.ms, 4000000000000ull);
    w.add_seconds(-10);
    EXPECT_EQ(w.ms, 3999999990000ull);
    // 9999 ms apart counts as 9 whole seconds; walltime does not round up here as rtimestamp does.
    EXPECT_EQ(walltime::seconds_since(walltime(10999), walltime(1000)), 9u);
    EXPECT_EQ(walltime::ms_since(walltime(1000), walltime(1500)), -500);
}

TEST(walltime_clock, reads_the_system_clock_or_the_pin)
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    // Whole seconds only, so this lower bound is at or below the time just read.
    uint64_t before = (uint64_t)tv.tv_sec * 1000;
    EXPECT_GE(walltime_now().ms, before);
    walltime_pin(1302600615000ull);
    EXPECT_EQ(walltime_now().ms, 1302600615000ull);
    // Zero removes the pin, so the system clock is read again.
    walltime_pin(0);
    EXPECT_GE(walltime_now().ms, before);
}

TEST(rtimestamp_clock, reads_the_monotonic_clock_or_the_pin)
{
    rtimestamp before = rtimestamp::now();
    rtimestamp_pin(7);
    EXPECT_EQ(rtimestamp::now().ns, 7);
    EXPECT_EQ(rtimestamp::current().ns, 7);
    rtimestamp_pin(0);
    // A pin still in force would return 7 here, far below the earlier reading.
    EXPECT_GE(rtimestamp::now().ns, before.ns);
}

}  // namespace
