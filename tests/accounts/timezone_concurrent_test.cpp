// Two threads convert in zones whose day tables are being built at the same
// time: every result equals the one computed alone beforehand.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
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

// Mid-June noon and mid-December midnight of every year from 2001 to 2037 in
// every zone, in the order given: each first use of a zone and year builds a
// day table.
std::vector<result> convert_all(const std::vector<str>& zones, bool backwards)
{
    std::vector<result> out;
    int count = (int)zones.size() * 37 * 2;
    for (int n = 0; n < count; n++) {
        int i = backwards ? count - 1 - n : n;
        const str& zone = zones[(size_t)i % zones.size()];
        int year = 2001 + i / 2 / (int)zones.size();
        uint32_t t = timezone_fixture::utc_seconds(year, i % 2 ? 12 : 6, 15, i % 2 ? 0 : 12, 0, 0);
        result r;
        get_local_time(t, zone, r.offset, r.year, r.weekday, r.month, r.day, r.hour, r.minute, r.second);
        r.back = local_to_utc(zone, r.year, r.month, r.day, r.hour, r.minute, r.second);
        out.push_back(r);
    }
    if (backwards)
        std::reverse(out.begin(), out.end());
    return out;
}

TEST(timezone_concurrent, two_threads_convert_while_day_tables_are_built)
{
    bool was_disabled = mutexes_disabled;
    timezone_fixture::load_builtin_zones();
    std::vector<str> zones;
    for (const auto& zone : timezone_map)
        zones.push_back(zone.first);
    std::vector<result> expected = convert_all(zones, false);
    timezone_fixture::load_builtin_zones();   // no day table left
    mutexes_disabled = false;
    std::atomic<int> ready{0};
    std::vector<result> a, b;
    auto run = [&](std::vector<result>& out, bool backwards) {
        ready++;
        while (ready.load() < 2)
            ;
        out = convert_all(zones, backwards);
    };
    std::thread first(run, std::ref(a), false);
    std::thread second(run, std::ref(b), true);
    first.join();
    second.join();
    mutexes_disabled = was_disabled;
    EXPECT_TRUE(a == expected);
    EXPECT_TRUE(b == expected);
}

}
