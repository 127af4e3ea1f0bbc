// The From of the legs a group call starts towards its members: each mode of
// `from_header` against callers with and without a display name, and the
// template placeholders of expand_from_template.
#include <string>

#include "db/schema.h"
#include "db/column_names.h"
#include "distribution/group_member_from.h"
#include "sip/name_addr.h"
#include "../ivr/ivr_fixture.h"

namespace group_member_from_test {

// The fixture keeps one row of cobjs as the caller's side, and the tests pass its id with the
// group name "Sales" to the two functions. The first test parses the result as a name_addr, so
// that display name, user and tag are checked apart. The second compares the whole text, because
// there the header must come back exactly as stored. The third expands a template without any From
// around it.
class group_member_from_rows : public ivr_test {
protected:
    int call = 0;

    // Adds a new row per case and leaves the former ones in the table. The fixed To gives $t its
    // 500.
    void make_call(const char* from, const char* cmc)
    {
        call = cobjs.new_row(false);
        cobjs.set(call, column::from, from, false, false);
        cobjs.set(call, column::to, "<sip:500@example.org>", false, false);
        cobjs.set(call, column::cmc, cmc, false, false);
    }
};

const char* const named = "\"Alice\" <sip:201@example.org>;tag=a1";
const char* const bare = "<sip:201@example.org>;tag=a1";

TEST_F(group_member_from_rows, each_mode_sets_the_display_name_and_keeps_the_callers_address)
{
    // The template "$$$t" is read from the left as "$$" and "$t", which gives "$" and "500".
    const struct {
        const char* mode;
        const char* from;
        const char* cmc;
        const char* shown;  // the display name of the result
    } cases[] = {
        {"display", named, "", "Sales (Alice)"},
        {"display", bare, "", "Sales"},
        {"name", named, "", "Sales"},
        {"number", named, "", "Sales (201)"},
        {"number", "\"Alice\" <sip:example.org>;tag=a1", "", "Sales"},
        {"cmc1", named, "77", "Alice (77)"},
        {"$g: $f", named, "", "Sales: 201"},
        {"$g$q!", bare, "", "Sales!"},
        {"$$$t", bare, "", "$500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.from);
        make_call(c.from, c.cmc);
        name_addr result(group_member_from(call, "Sales", c.mode));
        EXPECT_EQ(text_of(result.display_name()), c.shown);
        // The From without a user must give an empty user, not a borrowed 201.
        EXPECT_EQ(text_of(result.uri().user()), std::string(c.from).find("201") != std::string::npos ? "201" : "");
        EXPECT_EQ(text_of(result.tag()), "a1");
    }
}

TEST_F(group_member_from_rows, id_empty_and_cmc1_without_a_cmc_give_the_callers_from_unchanged)
{
    for (const char* mode : {"id", "", "cmc1"}) {
        SCOPED_TRACE(mode);
        make_call(named, "");
        EXPECT_EQ(text_of(group_member_from(call, "Sales", mode)), named);
    }
}

TEST_F(group_member_from_rows, expand_from_template_replaces_each_placeholder)
{
    make_call(named, "cm9");
    // An unknown letter goes together with its dollar sign, and so does a dollar sign at the end.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"$g: $f", "Sales: 201"}, {"to $t", "to 500"}, {"[$c]", "[cm9]"}, {"$$", "$"},
        {"a$qb", "ab"},           {"end$", "end"},     {"$", ""},         {"plain", "plain"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(expand_from_template(call, "Sales", c.text)), c.expanded) << c.text;
}

}  // namespace group_member_from_test
