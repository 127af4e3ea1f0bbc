// Link list rows: "$1" the id, "$2" the name, "$$" one dollar, any other
// "$x" dropped with its byte, a trailing "$" dropped.
#include <gtest/gtest.h>

#include <string>

#include "webadmin/link_template.h"

namespace link_template_test {

// The output starts out holding "<", so an expansion that overwrote the buffer instead of
// appending would lose it and fail every row.
std::string expand(const char* row_template, const char* id, const char* name)
{
    str out("<");
    expand_link_template(out, row_template, id, name);
    return std::string(out.data(), (size_t)out.length());
}

TEST(link_template, each_dollar_pair_is_replaced_and_the_output_is_appended_to)
{
    struct row {
        const char* row_template;
        const char* expected;
    };
    // Pairs are taken from left to right and a produced dollar is not read again: "$$1" gives
    // "$1", not "5". In "$$$" the first two make one dollar and the third, left without a partner,
    // is dropped.
    const row rows[] = {
        {"$1:$2$$", "<5:T$"},
        {"", "<"},
        {"plain", "<plain"},
        {"a$", "<a"},
        {"$", "<"},
        {"$$$", "<$"},
        {"x$3y", "<xy"},
        {"$2$1$2", "<T5T"},
        {"<a href=\"t.htm?trunk=$1\">$2</a>", "<<a href=\"t.htm?trunk=5\">T</a>"},
        {"$$1", "<$1"},
        {"1$", "<1"},
    };
    for (const row& r : rows)
        EXPECT_EQ(expand(r.row_template, "5", "T"), r.expected) << r.row_template;
}

TEST(link_template, the_name_goes_in_as_it_is)
{
    EXPECT_EQ(expand("[$2]", "12", "<b>&$1"), "<[<b>&$1]") << "a name's own dollars are not expanded";
}

}  // namespace link_template_test
