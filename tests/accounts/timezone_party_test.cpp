// A domain's zone: its `tz` cell, else the system's setting; a name that no
// zone has converts as GMT.
#include <gtest/gtest.h>

#include "accounts/timezones.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "tests/accounts/timezone_fixture.h"

namespace timezone_party_test {

class timezone_party : public ::testing::Test {
protected:
    str saved = get_setting(setting_timezone);

    void SetUp() override
    {
        timezone_fixture::load_fixture_zones();
        for (const char* column : {"name", "tz"})
            if (!domains.has_column(column))
                domains.add_column(column, std::string(column) == "name");
    }
    void TearDown() override
    {
        domains.clear();
        set_setting_raw(setting_timezone, saved);
    }

    int add_domain(const char* tz)
    {
        int row = domains.new_row(false);
        domains.set(row, column::name, "d" + str(row, 0), false, false);
        domains.set(row, column::tz, tz, false, false);
        return row;
    }
};

TEST_F(timezone_party, domain_cell_then_system_setting)
{
    set_setting_raw(setting_timezone, "Plus530");
    int own = add_domain("EU");
    int empty = add_domain("");
    EXPECT_EQ(text_of(get_system_timezone()), "Plus530");
    EXPECT_EQ(text_of(get_domain_timezone(own)), "EU");
    EXPECT_EQ(text_of(get_domain_timezone(empty)), "Plus530");
    EXPECT_EQ(text_of(get_domain_timezone(0)), "Plus530");
}

TEST_F(timezone_party, an_unknown_system_zone_converts_as_gmt)
{
    set_setting_raw(setting_timezone, "Atlantis");
    int empty = add_domain("");
    int offset, year, weekday, month, day, hour, minute, second;
    get_local_time(timezone_fixture::utc_seconds(2022, 7, 1, 12, 0, 0), get_domain_timezone(empty), offset, year,
                   weekday, month, day, hour, minute, second);
    EXPECT_EQ(offset, 0);
    EXPECT_EQ(hour, 12);
}

}
