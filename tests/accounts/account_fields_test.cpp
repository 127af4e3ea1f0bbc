// Readers and predicates over one account: types, disabled, names, the domain
// (repaired from the primary alias and written back) and extension cells.
#include <gtest/gtest.h>

#include "accounts/account_fields.h"
#include "accounts_fixture.h"
#include "db/column_names.h"

namespace account_fields_test {

using account_fields = accounts_test;

// Checks what the account readers give for one account id, whether the account exists, is disabled
// or is missing. A test first adds or replaces row files, then calls load(), and only then asks,
// because load() is what reads the files into the tables. A missing account yields 0, false or
// empty text. get_account_domain can also write, so its tests look at the stored cell as well as
// at the result.
TEST_F(account_fields, empty_domain_cell_takes_the_alias_domain_and_stores_it)
{
    load();
    EXPECT_EQ(text_of(users.get(4, column::domain)), "");
    // Account 4's alias cell is 4, and user_alias row 4 (sales) has domain 1. The call itself
    // fills the cell, so the empty text has to be checked before it.
    EXPECT_EQ(get_account_domain(4), 1);
    EXPECT_EQ(text_of(users.get(4, column::domain)), "1");
    EXPECT_NE(slurp("users/4.xml").find("<domain>1</domain>"), std::string::npos)
        << "the users row file holds the domain: " << slurp("users/4.xml");
}

TEST_F(account_fields, get_account_domain_table)
{
    write_user(11, 99, "0", "extensions", 1);   // domain 0 and an alias that does not exist
    load();
    EXPECT_EQ(get_account_domain(0), 0);
    EXPECT_EQ(get_account_domain(1), 1);
    EXPECT_EQ(get_account_domain(6), 4);
    EXPECT_EQ(get_account_domain(10), 2);
    EXPECT_EQ(get_account_domain(11), 0);
    EXPECT_EQ(text_of(users.get(11, column::domain)), "0") << "nothing written without a domain";
    EXPECT_EQ(get_account_domain(99), 0);
    // Setting a cell of an id without a row makes that row, so an unguarded write-back would leave
    // an account 99 behind.
    EXPECT_FALSE(users.has_row(99)) << "a missing account gains no row";
}

TEST_F(account_fields, type_predicates_table)
{
    write_user(11, 1, "1", "callingcards", 1);
    write_user(12, 1, "1", "hoots", 1);
    write_user(13, 1, "1", "ivrnodes", 1);
    write_user(14, 1, "1", "acds", 1);
    write_user(15, 1, "1", "orbits", 1);
    // Differs from a known type name only in its capital, so a comparison that ignores case would
    // fail as case 8 below.
    write_user(16, 1, "1", "Extensions", 1);
    load();
    struct case_t {
        int account;
        bool (*predicate)(int);
        bool expected;
    };
    const case_t cases[] = {
        {1, is_extension_account, true},   {4, is_extension_account, false},
        {4, is_hunt_account, true},        {11, is_callingcard_account, true},
        {12, is_hoot_account, true},       {13, is_ivrnode_account, true},
        {14, is_acd_account, true},        {15, is_orbit_account, true},
        {16, is_extension_account, false}, {0, is_extension_account, false},
        {99, is_extension_account, false}, {1, is_account_disabled, false},
        {2, is_account_disabled, true},    {99, is_account_disabled, false},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++)
        EXPECT_EQ(cases[i].predicate(cases[i].account), cases[i].expected) << "case " << i;
}

TEST_F(account_fields, account_type_names)
{
    const char* names[] = {"extensions", "attendants", "callingcards", "hunts",       "hoots",  "srvflags",
                           "ivrnodes",   "colines",    "acds",         "conferences", "orbits"};
    for (const char* name : names)
        EXPECT_TRUE(is_account_type_name(name)) << name;
    const char* not_names[] = {"", "Extensions", "extension", "users", "extensions ", "trunks"};
    for (const char* name : not_names)
        EXPECT_FALSE(is_account_type_name(name)) << name;
}

TEST_F(account_fields, names_and_extension_fields)
{
    load();
    EXPECT_EQ(text_of(get_account_name(1)), "alice");
    EXPECT_EQ(text_of(get_account_name(5)), "+4930567890");
    EXPECT_EQ(text_of(get_account_name(99)), "");
    EXPECT_EQ(text_of(get_extension_field(1, column::first_name)), "Alice");
    // The id cell of the users row names the extension row: account 7 uses row 5. Row 7 belongs to
    // account 10 and has no MAC.
    EXPECT_EQ(text_of(get_extension_field(7, column::mac)), "0004f2aabbcc");
    EXPECT_EQ(text_of(get_extension_field(1, "no_such_column")), "");
    EXPECT_EQ(text_of(get_extension_field(99, column::first_name)), "");
    EXPECT_EQ(text_of(get_account_alias_list(1)), "alice 41");
    // The list shows the display cells, so alias 5 appears as "030 567890" and not as +4930567890.
    // A space can thus stand inside a name as well as between two.
    EXPECT_EQ(text_of(get_account_alias_list(5)), "030 567890 400");
    EXPECT_EQ(text_of(get_account_alias_list(0)), "");
}

TEST_F(account_fields, alias_list_puts_the_primary_alias_first)
{
    // Account 1's primary alias becomes its second name "41".
    write_user(1, 6, "1", "extensions", 1);
    load();
    EXPECT_EQ(text_of(get_account_name(1)), "41");
    EXPECT_EQ(text_of(get_account_alias_list(1)), "41 alice");
}

}  // namespace account_fields_test
