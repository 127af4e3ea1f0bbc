// Global numbers in the form a trunk's provider expects, by the trunk's `glob`
// and the country and area code of its domain.
#include <gtest/gtest.h>

#include "../common/text.h"
#include "accounts/dial_plans.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "dial_plan_fixture.h"

namespace dial_plan_number_format_test {

// Checks how format_number_for_trunk writes a number for trunk 11. Each case sets the glob,
// formats one number and compares the text; the second test also moves the trunk to another
// domain, because country and area code come from there. The cells are changed after load(), on
// the tables it has filled.
struct format_case {
    const char* glob;
    const char* number;
    const char* formatted;
};

class dial_plan_number_format : public dial_plan_test {};

TEST_F(dial_plan_number_format, by_trunk_glob_in_a_domain_of_country_49_area_30)
{
    // "row" cuts as much as the domain shares: +4930555 becomes 555, +4940123 becomes 040123. An
    // empty glob keeps the area, 030555. A number without a leading + comes back unchanged.
    const format_case cases[] = {
        {"row", "+4930555", "555"},
        {"row", "+4940123", "040123"},
        {"row", "+33123", "0033123"},
        {"row2", "+4930555", "004930555"},
        {"nanpa", "+12125550199", "2125550199"},
        {"nanpa", "+4930", "0114930"},
        {"nanpa2", "+12125550199", "12125550199"},
        {"nanpa2", "+4930", "0114930"},
        {"plus", "+4930555", "+4930555"},
        {"noplus", "+4930555", "4930555"},
        {"", "+4930555", "030555"},
        {"", "+33123", "0033123"},
        {"other", "+4940123", "040123"},
        {"row", "4930555", "4930555"},
        {"noplus", "030555", "030555"},
        {"row", "", ""},
    };
    load();
    for (const format_case& c : cases) {
        trunks.set(11, column::glob, c.glob, false, false);
        EXPECT_EQ(text_of(format_number_for_trunk(11, c.number)), c.formatted) << c.glob << " " << c.number;
    }
}

TEST_F(dial_plan_number_format, default_glob_in_a_nanpa_domain_is_nanpa)
{
    load();
    trunks.set(11, column::domain, "2", false, false);
    EXPECT_EQ(text_of(format_number_for_trunk(11, "+12125550199")), "2125550199");
    EXPECT_EQ(text_of(format_number_for_trunk(11, "+4930")), "0114930");
    // With "30" in place of a form with a leading 0, "row" must still find the area in +4930555
    // and leave 555.
    domains.set(1, column::area_code, "30", false, false);   // written without its trunk prefix
    trunks.set(11, column::domain, "1", false, false);
    trunks.set(11, column::glob, "row", false, false);
    EXPECT_EQ(text_of(format_number_for_trunk(11, "+4930555")), "555");
}

}  // namespace dial_plan_number_format_test
