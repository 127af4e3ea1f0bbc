// The column that a field of the domain settings form names: the field's
// name, or the piece after a label and its colons.
#include <gtest/gtest.h>

#include "tests/common/text.h"
#include "webadmin/domain_actions.h"

TEST(domain_settings_column, a_label_and_its_colons_are_cut_off)
{
    struct column_case {
        const char* field;
        const char* column;
    } cases[] = {
        {"tz", "tz"}, {"Zone:tz", "tz"}, {"Zone::tz", "tz"}, {"a:max_calls:b", "max_calls"}, {":tz", "tz"},
        {"label:", ""}, {"", ""},
    };
    for (const column_case& c : cases)
        EXPECT_EQ(text_of(domain_settings_column(c.field)), c.column) << c.field;
}
