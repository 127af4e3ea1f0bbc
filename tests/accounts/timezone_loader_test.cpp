// Reading timezones.xml: the field conversions, extras, the dictionary name,
// the order of the zones, and what a broken or foreign file leaves.
#include <gtest/gtest.h>

#include "accounts/timezones.h"
#include "tests/accounts/timezone_fixture.h"

namespace timezone_loader_test {

// Feeds XML texts to read_timezones() and inspects what it leaves in the globals timezone_map and
// timezone_dict_name. Small one-zone files cover the conversion of single fields, the fixture file
// covers names, order and extras, and the built-in file is checked at a few zones. Every read
// replaces the zones of the one before, so the tests need no cleanup between reads.
str one_zone(const std::string& inner)
{
    return str_of("<timezones><zone name=\"Z\">" + inner + "</zone></timezones>");
}

TEST(timezone_loader, numbers_weeks_and_times)
{
    // Numbers wrap at 32 bits: 4294967297 is 2^32 + 1 and gives 1, and -4294967295 also gives 1.
    // The week "last" is stored as 9 in any mix of case. Times become seconds, 2:30 being 2 * 3600
    // + 30 * 60 = 9000, and a minus sign covers the hour only, so -1:30 is -1800.
    struct {
        const char* element;
        // A pointer to member lets one table name a different int field in each row.
        int timezone_entry::*field;
        int expected;
    } cases[] = {
        {"<gmt_offset>3600</gmt_offset>", &timezone_entry::gmt_offset, 3600},
        {"<gmt_offset>  -12600x</gmt_offset>", &timezone_entry::gmt_offset, -12600},   // blanks, sign, stop at x
        {"<gmt_offset>+5</gmt_offset>", &timezone_entry::gmt_offset, 5},
        {"<gmt_offset>abc</gmt_offset>", &timezone_entry::gmt_offset, 0},            // no digit
        {"<gmt_offset>4294967297</gmt_offset>", &timezone_entry::gmt_offset, 1},        // wraps, no overflow
        {"<gmt_offset>-4294967295</gmt_offset>", &timezone_entry::gmt_offset, 1},
        {"<dst_start_week_of_month>Last</dst_start_week_of_month>", &timezone_entry::dst_start_week_of_month, 9},
        {"<dst_stop_week_of_month>2</dst_stop_week_of_month>", &timezone_entry::dst_stop_week_of_month, 2},
        {"<dst_start_time>2:30</dst_start_time>", &timezone_entry::dst_start_time, 9000},
        {"<dst_stop_time>3</dst_stop_time>", &timezone_entry::dst_stop_time, 10800},       // no minute part
        {"<dst_stop_time>-1:30</dst_stop_time>", &timezone_entry::dst_stop_time, -3600 + 1800},
        {"<dst_start_day>15</dst_start_day>", &timezone_entry::dst_start_day, 15},
        {"<dst_stop_day_of_week>7</dst_stop_day_of_week>", &timezone_entry::dst_stop_day_of_week, 7},
        {"<dst_start_month>10</dst_start_month>", &timezone_entry::dst_start_month, 10},
    };
    for (const auto& c : cases) {
        read_timezones(one_zone(c.element));
        EXPECT_EQ(timezone_map["Z"].*(c.field), c.expected) << c.element;
    }
}

TEST(timezone_loader, extras_order_and_dictionary)
{
    timezone_fixture::load_fixture_zones();
    EXPECT_EQ(text_of(timezone_dict_name), "tzdict");
    EXPECT_EQ(text_of(timezone_map["EU"].extras["ampm"]), "24");
    // Extras hold only the elements that have no field of their own in timezone_entry.
    EXPECT_EQ(timezone_map["EU"].extras.count("gmt_offset"), 0u);
    EXPECT_EQ(timezone_map["EU"].index, 1);
    // Indexes count the zones from 1 in file order, not in the order of the map's keys; Minus330
    // is the sixth zone of the fixture.
    EXPECT_EQ(timezone_map["Minus330"].index, 6);
    // The entities in the name attribute are decoded before the name becomes a key.
    EXPECT_EQ(timezone_map.count("a\"<b"), 1u);
    // The loader's own "GMT" stays behind every zone of the file.
    EXPECT_EQ(timezone_map["GMT"].index, timezone_gmt_index);
    read_timezones("<timezones><zone name=\"X\"/><zone name=\"GMT\"><gmt_offset>0</gmt_offset></zone></timezones>");
    // A GMT zone in the file takes its own place, here the second, instead of timezone_gmt_index.
    EXPECT_EQ(timezone_map["GMT"].index, 2);
    // This file's root has no dict attribute, so the name falls back to the default and does not
    // keep tzdict from the read before.
    EXPECT_EQ(text_of(timezone_dict_name), "timezones.xml");
}

TEST(timezone_loader, foreign_or_broken_files_leave_gmt)
{
    const char* texts[] = {
        "",
        "<zones><zone name=\"EU\"><gmt_offset>3600</gmt_offset></zone></zones>",
        "<timezones><zone name=\"EU\"><gmt_offset>3600</gmt_offset>",
        "not xml at all",
    };
    for (const char* text : texts) {
        read_timezones(text);
        // The third text breaks off after a complete offset, and even so EU is not kept: a file
        // that does not parse contributes no zone at all.
        EXPECT_EQ(timezone_map.size(), 1u) << text;
        EXPECT_EQ(timezone_map.count("GMT"), 1u) << text;
        int offset, year, weekday, month, day, hour, minute, second;
        // With EU unknown, 3600 is read as GMT and gives 01:00; had its offset of 3600 survived,
        // the hour would be 2.
        get_local_time(3600, "EU", offset, year, weekday, month, day, hour, minute, second);
        EXPECT_EQ(hour, 1) << text;
    }
}

TEST(timezone_loader, built_in_file_starts_with_gmt_and_marks_twelve_hour_zones)
{
    timezone_fixture::load_builtin_zones();
    EXPECT_EQ(timezone_map["GMT"].index, 1);
    EXPECT_EQ(text_of(timezone_map["America/New_York"].extras["ampm"]), "12");
    // A zone without the ampm element has no such key, rather than a stored 24.
    EXPECT_EQ(timezone_map["Europe/Berlin"].extras.count("ampm"), 0u);
    const timezone_entry& dublin = timezone_map["Europe/Dublin"];
    // Winter time written as the usual summer time: GMT with an hour of DST.
    EXPECT_EQ(dublin.gmt_offset, 0);
    EXPECT_EQ(dublin.dst_offset, 3600);
    EXPECT_EQ(dublin.dst_start_month, 3);
    // 9 stands for the last week of the month, as in the conversion table above.
    EXPECT_EQ(dublin.dst_start_week_of_month, 9);
    EXPECT_EQ(timezone_map.count("Asia/Jerusalem"), 0u);   // starts at 26:00: left out
}

}
