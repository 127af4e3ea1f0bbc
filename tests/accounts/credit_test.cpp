// Prepaid credit: the account's own cell, else its domain's (found through the
// primary alias when the account's domain cell is empty), checked and charged
// with the cell written to disk at once.
#include <gtest/gtest.h>

#include "accounts/credit.h"
#include "accounts_fixture.h"
#include "db/column_names.h"

namespace credit_test {

using credit = accounts_test;

TEST_F(credit, check_table)
{
    write_row("users", 11,
              {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}, {"credit", "0.50"}});
    write_row("users", 12, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}, {"credit", "-1"}});
    write_row("domains", 1,
              {{"name", "example.org"}, {"country_code", "49"}, {"area_code", "030"}, {"credit", "2.00"}});
    load();
    struct row {
        int account;
        const char* cost;
        bool has;
    } rows[] = {
        {11, "0.50", true},  {11, "0.51", false}, {11, "", true},    {11, "0.499", true},
        {12, "", true},      {12, "0.01", false}, {1, "2", true},    {1, "2.01", false},
        {4, "1.99", true},   {3, "0.01", false},  {3, "", true},     {11, "-1", true},
    };
    for (const row& r : rows)
        EXPECT_EQ(account_has_credit(r.account, str(r.cost)), r.has) << r.account << " cost " << r.cost;
}

TEST_F(credit, charge_takes_the_account_cell_else_the_domain_cell_and_writes_it)
{
    write_row("users", 11,
              {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}, {"credit", "1.00"}});
    write_row("domains", 1,
              {{"name", "example.org"}, {"country_code", "49"}, {"area_code", "030"}, {"credit", "5"}});
    load();
    charge_credit(11, str("0.25"));
    EXPECT_EQ(text_of(users.get(11, column::credit)), "0.75");
    EXPECT_NE(slurp("users/11.xml").find("<credit>0.75</credit>"), std::string::npos) << slurp("users/11.xml");
    charge_credit(11, str("1"));
    EXPECT_EQ(text_of(users.get(11, column::credit)), "-0.25");

    // Account 4 has no credit and an empty domain cell: its alias's domain pays.
    charge_credit(4, str("1.50"));
    EXPECT_EQ(text_of(domains.get(1, column::credit)), "3.50");
    EXPECT_NE(slurp("domains/1.xml").find("<credit>3.50</credit>"), std::string::npos) << slurp("domains/1.xml");
    EXPECT_EQ(text_of(users.get(4, column::credit)), "");
}

}  // namespace credit_test
