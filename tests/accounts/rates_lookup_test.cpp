// Finding a trunk's rate for a number: the longest prefix, then "*".
#include <gtest/gtest.h>

#include "accounts/rates.h"
#include "db/column_names.h"
#include "tests/accounts/rates_fixture.h"

namespace rates_lookup_test {

// Checks which row find_rate picks for a number, and what trunk_has_rates and delete_trunk_rates
// make of a trunk's rows. The result of find_rate is a row id, 0 when nothing on that trunk fits,
// so the tests compare ids and not prices. Two tests add a second trunk to show that its rows stay
// out of the search and survive the delete.
class rates_lookup : public rates_test_base {};

TEST_F(rates_lookup, longest_prefix_then_the_default_row)
{
    int germany = add_rate(trunk, "Germany", "49", "0.10");
    int berlin = add_rate(trunk, "Berlin", "4930", "0.05");
    int other = add_rate(trunk, "Other", "*", "0.50");
    int elsewhere = add_trunk("Elsewhere");
    // The longest match for 493055 if the search crossed trunks; the first case below expects
    // berlin all the same.
    add_rate(elsewhere, "Berlin cheap", "493055", "0.01");
    struct {
        const char* number;
        int row;
    } cases[] = {
        {"493055", berlin},
        {"4930", berlin},
        {"4989123", germany},
        {"49", germany},
        {"33123", other},
        {"4", other},           // shorter than every prefix
        {"", other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_rate(trunk, c.number), c.row) << c.number;
    EXPECT_EQ(find_rate(elsewhere, "4930551"), rates.find_row(column::name, "Berlin cheap"));
    EXPECT_EQ(find_rate(elsewhere, "4931"), 0) << "no \"*\" row on that trunk";
}

TEST_F(rates_lookup, without_a_default_row_an_unknown_number_has_no_rate)
{
    add_rate(trunk, "Germany", "49", "0.10");
    add_rate(trunk, "Berlin", "4930", "0.05");
    EXPECT_EQ(find_rate(trunk, "33123"), 0);
    EXPECT_EQ(find_rate(trunk + 1000, "4930"), 0) << "a trunk without rows";
}

TEST_F(rates_lookup, plus_prefixes_match_numbers_in_global_form)
{
    // The + counts as a character of the prefix: "+49" begins "+4930123" but not "4930123".
    int row = add_rate(trunk, "Germany", "+49", "0.10");
    EXPECT_EQ(find_rate(trunk, "+4930123"), row);
    EXPECT_EQ(find_rate(trunk, "4930123"), 0);
}

TEST_F(rates_lookup, has_rates_and_delete_follow_the_rows_and_files)
{
    int elsewhere = add_trunk("Elsewhere");
    EXPECT_FALSE(trunk_has_rates(trunk));
    int a = add_rate(trunk, "Germany", "49", "0.10");
    int b = add_rate(trunk, "Berlin", "4930", "0.05");
    // Same name and prefix as a row that goes, so only the trunk cell can tell them apart.
    int kept = add_rate(elsewhere, "Germany", "49", "0.20");
    EXPECT_TRUE(trunk_has_rates(trunk));
    // Asserted before the delete, so that the file's later absence means it was removed and not
    // that it was never written.
    ASSERT_TRUE(file_exists("rates/" + std::to_string(a) + ".xml"));
    delete_trunk_rates(trunk);
    EXPECT_FALSE(trunk_has_rates(trunk));
    EXPECT_FALSE(rates.has_row(a));
    EXPECT_FALSE(rates.has_row(b));
    EXPECT_FALSE(file_exists("rates/" + std::to_string(a) + ".xml"));
    EXPECT_FALSE(file_exists("rates/" + std::to_string(b) + ".xml"));
    EXPECT_TRUE(rates.has_row(kept));
    EXPECT_TRUE(trunk_has_rates(elsewhere));
}

}  // namespace rates_lookup_test
