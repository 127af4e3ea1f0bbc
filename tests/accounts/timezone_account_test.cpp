// An account's zone: the `tz` cell of its extension row, else its domain's
// zone, else the system's setting.
#include <gtest/gtest.h>

#include "accounts/timezones.h"
#include "accounts_fixture.h"
#include "settings/settings.h"

namespace timezone_account_test {

class timezone_account : public accounts_test {
protected:
    str saved = get_setting(setting_timezone);
    void TearDown() override
    {
        set_setting_raw(setting_timezone, saved);
        accounts_test::TearDown();
    }
};

TEST_F(timezone_account, extension_cell_then_domain_then_system)
{
    write_row("extensions", 1, {{"first_name", "Alice"}, {"tz", "Asia/Kolkata"}});
    write_row("domains", 1, {{"name", "example.org"}, {"tz", "Europe/Berlin"}});
    load();
    set_setting_raw(setting_timezone, "America/New_York");
    EXPECT_EQ(text_of(get_account_timezone(1)), "Asia/Kolkata");
    EXPECT_EQ(text_of(get_account_timezone(5)), "Europe/Berlin") << "no cell of its own: the domain's";
    EXPECT_EQ(text_of(get_account_timezone(3)), "America/New_York") << "a domain without a zone: the system's";
}

}  // namespace timezone_account_test
