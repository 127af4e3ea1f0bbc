// The alias index stays current whichever way an alias row is written (a cell
// write as a configuration document's SetEntry makes it, a row made, moved or
// deleted, a reload of the table), and the look-up by name trusts it: a name
// the index does not show is not searched for among the rows.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "accounts/account_lookup.h"
#include "accounts_fixture.h"
#include "db/column_names.h"
#include "db/config_xml.h"

namespace alias_index_current_test {

using alias_index_current = accounts_test;

// SetEntry of one cell of a `user_alias` row, as an admin change sends it.
void set_entry(int row, const char* column, const char* value)
{
    apply_configuration(str::format("<SetEntry table=\"user_alias\" row=\"%d\"><Column name=\"%s\">%s</Column></SetEntry>",
                                    row, column, value));
}

TEST_F(alias_index_current, every_write_of_a_name_or_domain_is_seen_by_the_lookup)
{
    struct case_t {
        const char* what;
        std::function<void()> write;
        // find_account(domain, name) afterwards, search_all false.
        std::vector<std::tuple<int, const char*, int>> expected;
    };
    const case_t cases[] = {
        {"SetEntry renames bob (alias 10) to robert",
         [] { set_entry(10, "name", "robert"); },
         {{1, "robert", 7}, {1, "bob", 0}}},
        {"SetEntry makes a new alias row 20 for alice",
         [] {
             apply_configuration("<SetEntry table=\"user_alias\" row=\"20\"><Column name=\"user\">1</Column>"
                                 "<Column name=\"domain\">1</Column><Column name=\"name\">ally</Column></SetEntry>");
         },
         {{1, "ally", 1}, {1, "alice", 1}}},
        {"SetEntry moves 12345 (alias 11) to two.names",
         [] { set_entry(11, "domain", "4"); },
         {{4, "12345", 8}, {1, "12345", 0}}},
        {"SetEntry without columns deletes bob's alias",
         [] { apply_configuration("<SetEntry table=\"user_alias\" row=\"10\"/>"); },
         {{1, "bob", 0}, {1, "alice", 1}}},
        {"a cell write of the table store, no file, no callback",
         [] { user_alias.set(6, column::name, "4100", false, false); },
         {{1, "4100", 1}, {1, "41", 0}}},
        {"deleting alice's rows by account",
         [] { user_alias.delete_rows(column::user, "1"); },
         {{1, "alice", 0}, {1, "41", 0}, {4, "alice", 6}}},
        {"a new row made empty and filled cell by cell",
         [] {
             int row = user_alias.new_row(false);
             user_alias.set(row, column::user, "7", false, false);
             user_alias.set(row, column::domain, "1", false, false);
             user_alias.set(row, column::name, "42", false, false);
         },
         {{1, "42", 7}, {1, "bob", 7}}},
        {"the table cleared",
         [] { user_alias.clear(); },
         {{1, "alice", 0}, {4, "40", 0}}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        load();
        // Read once so the entries are filled before the write.
        ASSERT_EQ(find_account(1, "alice", false), 1);
        c.write();
        for (auto& e : c.expected)
            EXPECT_EQ(find_account(std::get<0>(e), std::get<1>(e), false), std::get<2>(e))
                << std::get<1>(e) << " in domain " << std::get<0>(e);
    }
}

TEST_F(alias_index_current, renamed_alias_is_listed_and_counted_under_its_new_name)
{
    load();
    ASSERT_EQ(count_domain_accounts(1, "all"), 9);
    set_entry(10, "name", "aaron");
    set_entry(11, "name", "alice");   // now a second "alice" of example.org
    EXPECT_EQ(count_domain_accounts(1, "all"), 8);
    std::string names;
    for (int row : domain_alias_index[1])
        names += text_of(user_alias.get(row, column::name)) + " ";
    EXPECT_EQ(names, "+4930567890 40 400 41 aaron alice carol sales ");
}

TEST_F(alias_index_current, a_reloaded_table_is_seen)
{
    load();
    ASSERT_EQ(find_account(1, "bob", false), 7);
    write_alias(10, 7, 1, "bobby", "bobby");
    start_up();
    EXPECT_EQ(find_account(1, "bobby", false), 7);
    EXPECT_EQ(find_account(1, "bob", false), 0);
}

// Two rows of one name in one domain: the look-up gives the row the table
// store finds first, the index (which the web pages page through) the one it
// lists last; when the first goes, the other is found.
TEST_F(alias_index_current, repeated_name_finds_the_first_row)
{
    load();
    user_alias.set(30, column::user, "8", false, false);
    user_alias.set(30, column::domain, "1", false, false);
    user_alias.set(30, column::name, "bob", false, false);
    EXPECT_EQ(find_account(1, "bob", false), 7) << "alias 10 was there first";
    EXPECT_EQ(find_extension_account_text("1", "bob"), "7");
    EXPECT_EQ(count_domain_accounts(1, "all"), 9) << "one entry per name";
    user_alias.delete_row(10);
    EXPECT_EQ(find_account(1, "bob", false), 8);
    EXPECT_EQ(find_extension_account_text("1", "bob"), "") << "account 8 is an attendant";
}

// A row put into the table past the table store (no write path of the product
// does this: the value indexes take it, the index of names is not told) is
// invisible to the look-up: if it walked the domain's rows for a name the
// index does not show, it would find it.
TEST_F(alias_index_current, unknown_name_is_not_searched_for_among_the_rows)
{
    load();
    EXPECT_EQ(find_account(1, "nobody", false), 0);
    table_row& row = user_alias.insert_empty_row(40);
    row.cells[(size_t)user_alias.column_index(column::user)] = "7";
    row.cells[(size_t)user_alias.column_index(column::domain)] = "1";
    row.cells[(size_t)user_alias.column_index(column::name)] = "hidden";
    for (auto& index : user_alias.indexes)
        index.second.add(40, row.cells[(size_t)index.first]);
    ASSERT_EQ(user_alias.find_row_2(column::domain, "1", column::name, "hidden"), 40) << "a walk finds it";
    EXPECT_EQ(find_account(1, "hidden", false), 0);
    EXPECT_EQ(find_account_by_address("hidden@example.org", false), 0);
    EXPECT_EQ(find_extension_account_text("1", "hidden"), "");
    EXPECT_EQ(find_account(1, "bob", false), 7);
}

}  // namespace alias_index_current_test
