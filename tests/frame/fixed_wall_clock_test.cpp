// The wall clock preloaded into daemons under test (tests/common/fixed_wall_clock),
// tried on perl, whose time and sleep are the C library's time(3) and sleep(3):
// the clock starts at the given second; with short sleeps, a sleep of 10 s or
// more passes in its share of the time and the clock jumps over the rest,
// while a shorter one is slept whole.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/common/command_output.h"
#include "tests/common/wall_clock_preload.h"

namespace fixed_wall_clock_test {

struct sleep_case {
    int short_sleeps;
    int seconds;            // perl's sleep
    const char* printed;    // time before and after
    double least, most;     // real seconds the sleep may take
};

TEST(fixed_wall_clock, starts_at_its_second_and_jumps_over_the_shortened_sleeps)
{
    const sleep_case cases[] = {
        {10, 20, "1797000000 1797000020", 1.9, 8},
        {4, 12, "1797000000 1797000012", 2.9, 9},
        {10, 2, "1797000000 1797000002", 1.9, 8},   // under 10 s: slept whole
    };
    for (const sleep_case& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto begin = std::chrono::steady_clock::now();
        std::string out;
        {
            wall_clock_preload clock(1797000000, c.short_sleeps);
            ASSERT_TRUE(clock.ready);
            out = command_output("perl -e 'print time; sleep " + std::to_string(c.seconds) + "; print \" \", time'");
        }
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        EXPECT_EQ(out, c.printed);
        EXPECT_GE(took, c.least);
        EXPECT_LE(took, c.most);
    }
}

}  // namespace fixed_wall_clock_test
