// Two threads convert in zones whose day tables are being built at the same
// time: every result equals the one computed alone beforehand.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "accounts/timezones.h"
#include "runtime/mutex.h"
#include "tests/accounts/timezone_fixture.h"

namespace timezone_concurrent_test {

struct result {
    int offset, year, weekday, month, day, hour, minute, second;
    uint32_t back;
    bool operator==(const result& o) const
    {
        return offset == o.offset && year == o.year && weekday == o.weekday && month == o.month && day == o.day &&
               hour == o.hour && minute == o.minute && second == o.second && back == o.back;
    }
};

const char* const zones[] = {"Europe/Berlin", "Australia/Sydney", "America/New_York", "Europe/Dublin", "Asia/Kolkata"};

// Every 97 hours from 2001 on reaches new years (new day tables) all the time.
std::vector<result> convert_all(int first, int step)
{
    std::vector<result> out;
    for (int i = first; i < 3000; i += step) {
        uint32_t t = 978307200u + (uint32_t)i * 97u * 3600u;
        const char* zone = zones[i % 5];
        result r;
        get_local_time(t, zone, r.offset, r.year, r.weekday, r.month, r.day, r.hour, r.minute, r.second);
        r.back = local_to_utc(zone, r.year, r.month, r.day, r.hour, r.minute, r.second);
        out.push_back(r);
    }
    return out;
}

TEST(timezone_concurrent, two_threads_convert_while_day_tables_are_built)
{
    bool was_disabled = mutexes_disabled;
    timezone_fixture::load_builtin_zones();
    std::vector<result> expected = convert_all(0, 1);
    timezone_fixture::load_builtin_zones();   // no day table left
    mutexes_disabled = false;
    std::vector<result> a, b;
    std::thread first([&] { a = convert_all(0, 1); });
    std::thread second([&] { b = convert_all(0, 1); });
    first.join();
    second.join();
    mutexes_disabled = was_disabled;
    EXPECT_TRUE(a == expected);
    EXPECT_TRUE(b == expected);
}

}
