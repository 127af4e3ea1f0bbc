// The conversions on hand-made zones: the day tables of the rule kinds, the
// change hours, the year's end and the first second of 1970.
#include <gtest/gtest.h>

#include "accounts/timezones.h"
#include "tests/accounts/timezone_fixture.h"

namespace timezone_vectors_test {

using timezone_fixture::utc_seconds;

struct local_fields {
    int offset = -1, year = -1, weekday = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
};

local_fields local(uint32_t t, const char* zone)
{
    local_fields f;
    get_local_time(t, zone, f.offset, f.year, f.weekday, f.month, f.day, f.hour, f.minute, f.second);
    return f;
}

std::string table_of(const char* zone, int year)
{
    timezone_mutex.lock();
    std::string out = text_of(get_dst_day_table(timezone_map[zone], year));
    timezone_mutex.unlock();
    return out;
}

class timezone_vectors : public ::testing::Test {
protected:
    void SetUp() override { timezone_fixture::load_fixture_zones(); }
};

// 2022: the last Sunday of March is the 27th (index 85), of October the 30th (index 302).
TEST_F(timezone_vectors, european_rule_day_table)
{
    std::string t = table_of("EU", 2022);
    ASSERT_EQ(t.size(), 365u);
    EXPECT_EQ(t.substr(0, 85), std::string(85, '0'));
    EXPECT_EQ(t[85], '2');
    EXPECT_EQ(t.substr(86, 302 - 86), std::string(302 - 86, '1'));
    EXPECT_EQ(t[302], '3');
    EXPECT_EQ(t.substr(303), std::string(365 - 303, '0'));
    EXPECT_EQ(table_of("EU", 2024).size(), 366u);
}

TEST_F(timezone_vectors, southern_fixed_and_no_dst_tables)
{
    // 2022: first Sunday of April is the 3rd (index 92), of October the 2nd (index 274).
    std::string s = table_of("South", 2022);
    EXPECT_EQ(s.substr(0, 92), std::string(92, '1'));
    EXPECT_EQ(s[92], '3');
    EXPECT_EQ(s.substr(93, 274 - 93), std::string(274 - 93, '0'));
    EXPECT_EQ(s[274], '2');
    EXPECT_EQ(s.substr(275), std::string(365 - 275, '1'));
    // April 15 (index 104) starts, September 15 (index 257) ends.
    std::string f = table_of("Fixed", 2022);
    EXPECT_EQ(f[103], '0');
    EXPECT_EQ(f[104], '2');
    EXPECT_EQ(f[105], '1');
    EXPECT_EQ(f[257], '3');
    EXPECT_EQ(f[258], '0');
    EXPECT_EQ(table_of("NoDst", 2022), std::string(365, '0'));
}

TEST_F(timezone_vectors, the_start_hour_is_skipped)
{
    local_fields before = local(utc_seconds(2022, 3, 27, 0, 59, 59), "EU");
    EXPECT_EQ(before.offset, 3600);
    EXPECT_EQ(before.hour, 1);
    EXPECT_EQ(before.minute, 59);
    EXPECT_EQ(before.second, 59);
    local_fields after = local(utc_seconds(2022, 3, 27, 1, 0, 0), "EU");
    EXPECT_EQ(after.offset, 7200);
    EXPECT_EQ(after.hour, 3);
    EXPECT_EQ(after.minute, 0);
    EXPECT_EQ(after.day, 27);
    EXPECT_EQ(after.weekday, 0);
}

// On the stop day, daylight times before 3:00 are DST; the repeated hour
// converts back as standard time, the skipped one as daylight time.
TEST_F(timezone_vectors, local_to_utc_around_the_changes)
{
    struct {
        int month, day, hour, minute;
        uint32_t utc;
    } cases[] = {
        {10, 30, 1, 30, utc_seconds(2022, 10, 29, 23, 30, 0)},   // before the change: DST
        {10, 30, 2, 30, utc_seconds(2022, 10, 30, 1, 30, 0)},    // repeated hour: standard
        {10, 30, 3, 0, utc_seconds(2022, 10, 30, 2, 0, 0)},
        {3, 27, 1, 59, utc_seconds(2022, 3, 27, 0, 59, 0)},      // before the start: standard
        {3, 27, 2, 30, utc_seconds(2022, 3, 27, 0, 30, 0)},      // skipped hour: daylight
        {3, 27, 3, 0, utc_seconds(2022, 3, 27, 1, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(local_to_utc("EU", 2022, c.month, c.day, c.hour, c.minute, 0), c.utc)
            << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    local_fields repeated = local(utc_seconds(2022, 10, 30, 0, 30, 0), "EU");
    EXPECT_EQ(repeated.hour, 2);
    EXPECT_EQ(repeated.offset, 7200);
}

TEST_F(timezone_vectors, dst_on_december_31_rolls_into_the_next_year)
{
    // Local standard time 23:30 on December 31, 2024 (a Tuesday).
    local_fields f = local(utc_seconds(2024, 12, 31, 22, 30, 0), "South");
    EXPECT_EQ(f.offset, 7200);
    EXPECT_EQ(f.year, 2025);
    EXPECT_EQ(f.month, 1);
    EXPECT_EQ(f.day, 1);
    EXPECT_EQ(f.hour, 0);
    EXPECT_EQ(f.minute, 30);
    EXPECT_EQ(f.weekday, 3);
}

TEST_F(timezone_vectors, gmt_and_unknown_zones)
{
    local_fields epoch = local(0, "GMT");
    EXPECT_EQ(epoch.year, 1970);
    EXPECT_EQ(epoch.month, 1);
    EXPECT_EQ(epoch.day, 1);
    EXPECT_EQ(epoch.hour, 0);
    EXPECT_EQ(epoch.weekday, 4);
    local_fields unknown = local(utc_seconds(2022, 7, 1, 12, 0, 0), "Nowhere");
    EXPECT_EQ(unknown.offset, 0);
    EXPECT_EQ(unknown.hour, 12);
    EXPECT_EQ(local(utc_seconds(2022, 7, 1, 12, 0, 0), "").hour, 12);
    EXPECT_EQ(local_to_utc("GMT", 2024, 2, 29, 12, 0, 0), 1709208000u);
    EXPECT_EQ(local_to_utc("Nowhere", 2024, 2, 29, 12, 0, 0), 1709208000u);
    EXPECT_EQ(local_to_utc("Plus530", 2024, 2, 29, 12, 0, 0), 1709208000u - 19800u);
    EXPECT_EQ(local_to_utc("GMT", 1999, 2, 28, 12, 0, 0), 0u);
    EXPECT_EQ(local_to_utc("GMT", 2024, 13, 1, 12, 0, 0), 0u);
    EXPECT_EQ(local_to_utc("GMT", 2100, 1, 1, 0, 0, 0), 0u);
    EXPECT_EQ(local_to_utc("GMT", 2024, 1, 1, 24, 0, 0), 0u);
}

// West of Greenwich, the first hours of 1970 are still 1969 locally.
TEST_F(timezone_vectors, local_time_before_1970)
{
    local_fields f = local(3600, "Minus330");
    EXPECT_EQ(f.year, 1969);
    EXPECT_EQ(f.month, 12);
    EXPECT_EQ(f.day, 31);
    EXPECT_EQ(f.hour, 21);
    EXPECT_EQ(f.minute, 30);
    EXPECT_EQ(f.weekday, 3);
}

TEST_F(timezone_vectors, local_day_start)
{
    int year, month, day;
    uint64_t start = get_local_day_start(utc_seconds(2022, 7, 1, 23, 30, 0), "EU", year, month, day);
    EXPECT_EQ(year, 2022);
    EXPECT_EQ(month, 7);
    EXPECT_EQ(day, 2);
    EXPECT_EQ(start, (uint64_t)utc_seconds(2022, 7, 1, 22, 0, 0) * 1000);
}

}
