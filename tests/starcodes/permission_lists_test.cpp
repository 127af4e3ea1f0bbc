// The permission lists: one table of lists and account names, then the
// same rule through an account's name and an extension's column with the
// default of an empty column.
#include <gtest/gtest.h>

#include "../ivr/ivr_fixture.h"
#include "accounts/permission_lists.h"
#include "db/schema.h"

namespace permission_lists_test {

struct list_case {
    const char* list;
    const char* name;
    bool default_result;
    bool admitted;
};

TEST(permission_lists, each_word_admits_its_names_and_the_first_admitting_word_decides)
{
    const list_case cases[] = {
        {"100-199 300", "300", false, true},
        {"100-199 300", "150", false, true},
        {"100-199 300", "100", false, true},
        {"100-199 300", "199", false, true},
        {"100-199 300", "200", false, false},
        {"2??", "250", false, true},
        {"2??", "2500", false, false},
        {"299-200", "250", false, false},
        {"299-200", "299", false, false},
        {"200-299", "alice", false, false},
        {"200-299", "200-299", false, true},   // not a number: the word is a pattern
        {"200-299-400", "250", false, true},   // a second "-" ends the high bound
        {"200-299-400", "350", false, false},
        {"*", "alice", false, true},
        {"*", "", false, true},
        {"alice *", "bob", false, true},
        {"", "200", false, false},
        {"", "200", true, true},
        {"  ", "200", true, false},            // blanks are a list without words
        {"1%", "1234", false, true},
        {"12$", "123", false, true},
        {"12$", "12", false, false},
        {"[4-5]0", "40", false, true},
        {"[4-5]0", "60", false, false},
        {"500 600", "600", false, true},
        {"500  600", "600", false, true},      // runs of blanks are one gap
        {"a-b", "a-b", false, true},           // bounds that are not numbers
        {"-5-5", "0", false, false},
    };
    for (const list_case& c : cases)
        EXPECT_EQ(name_matches_list(c.name, c.list, c.default_result), c.admitted)
            << "\"" << c.list << "\" for \"" << c.name << "\" default " << c.default_result;
}

class permission_columns : public ivr_test {};

// Account 11 is "123", 13 is "200" (extensions of example.org).
TEST_F(permission_columns, an_extension_column_judges_the_target_by_its_primary_name)
{
    struct column_case {
        const char* column;
        const char* list;
        int target;
        bool default_result;
        bool permitted;
    };
    const column_case cases[] = {
        {"barge", "", 13, false, false},       // an empty barge list refuses
        {"pcall", "", 13, true, true},         // an empty pcall list accepts
        {"picom", "200", 13, false, true},
        {"picom", "100-199", 13, false, false},
        {"picom", "100-199", 11, false, true},
        {"picom", "*", 16, false, true},
        {"disturb", "2??", 13, false, true},
        {"cleanup", "2??", 11, true, false},
    };
    for (const column_case& c : cases) {
        extensions.set(1, c.column, c.list, false, false);
        EXPECT_EQ(extension_permits(11, c.target, c.column, c.default_result), c.permitted)
            << c.column << " \"" << c.list << "\" target " << c.target;
        EXPECT_EQ(account_matches_list(c.target, c.list, c.default_result), c.permitted) << c.column;
    }
}

}  // namespace permission_lists_test
