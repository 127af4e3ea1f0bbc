// Button profile rows: which profile an account's phones use (the personal
// one before the extension's), making a profile, copying one into a domain
// profile with the same keys, and deleting a profile's keys before the
// profile itself. Rows are read from and checked on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "accounts/button_profile_rows.h"
#include "accounts_fixture.h"
#include "db/column_names.h"

namespace button_profile_rows_test {

std::vector<std::string> deletions;

void record_deletion(table& t, int row_id)
{
    if (!t.has_row(row_id))
        deletions.push_back(text_of(t.dir) + "/" + std::to_string(row_id));
}

bool on_disk(const char* table_dir, int row)
{
    struct stat st;
    return stat((std::string(table_dir) + "/" + std::to_string(row) + ".xml").c_str(), &st) == 0;
}

class button_profile_rows : public accounts_test {
protected:
    void SetUp() override
    {
        accounts_test::SetUp();
        // alice (1, extension row 1) owns profile 4 and her extension names
        // domain profile 2; bob (7, extension row 5) uses domain profile 3;
        // account 5 (extension row 4) has a profile cell that is no number.
        write_row("extensions", 1, {{"profile", "2"}});
        write_row("extensions", 5, {{"profile", "3"}});
        write_row("extensions", 4, {{"profile", "desk"}});
        write_row("button_lists", 2, {{"name", "Desk"}, {"domain", "1"}});
        write_row("button_lists", 3, {{"name", "Side"}, {"domain", "1"}});
        write_row("button_lists", 4, {{"name", "Alice's"}, {"domain", "1"}, {"user", "1"}});
        // keys of the personal profile, rows out of key order
        write_row("buttons", 7, {{"profile", "4"}, {"number", "2"}, {"type", "speed"}, {"parameter", "123"},
                                 {"label", "Pizza"}, {"user", "0"}, {"line", "a"}});
        write_row("buttons", 5, {{"profile", "4"}, {"number", "1"}, {"type", "extension"}, {"parameter", "bob"},
                                 {"label", "Bob"}, {"user", "7"}, {"line", "b"}});
        write_row("buttons", 9, {{"profile", "4"}, {"number", "3"}, {"type", "dnd"}});
        write_row("buttons", 6, {{"profile", "3"}, {"number", "1"}, {"type", "blf"}, {"user", "1"}});
        load();
        deletions.clear();
    }
    void TearDown() override
    {
        buttons.set_change_callback(nullptr);
        button_lists.set_change_callback(nullptr);
        accounts_test::TearDown();
    }
    static std::string cell_of(int profile, const char* column) { return text_of(button_lists.get(profile, column)); }
    static std::string key_cells(int row)
    {
        std::string out;
        for (const char* c : {"number", "type", "parameter", "label", "user", "line"})
            out += text_of(buttons.get(row, c)) + "|";
        return out;
    }
};

TEST_F(button_profile_rows, profile_lookup)
{
    struct {
        int account;
        int profile;
        const char* why;
    } cases[] = {
        {1, 4, "the personal profile comes before the extension's domain profile"},
        {7, 3, "the extension's profile"},
        {5, 0, "a profile cell that is no number"},
        {4, 0, "a hunt group has no extension"},
        {0, 0, "no account"},
        {99, 0, "an account that does not exist"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(account_button_profile(c.account), c.profile) << c.why;
}

TEST_F(button_profile_rows, create_makes_an_empty_domain_profile_on_disk)
{
    int count = button_lists.row_count();
    EXPECT_EQ(create_button_list(0, "none"), 0);
    EXPECT_EQ(button_lists.row_count(), count);
    int made = create_button_list(1, "Lobby <phones>");
    ASSERT_NE(made, 0);
    EXPECT_EQ(cell_of(made, column::name), "Lobby <phones>");
    EXPECT_EQ(cell_of(made, column::domain), "1");
    EXPECT_EQ(cell_of(made, column::user), "");
    EXPECT_TRUE(on_disk("button_lists", made));
    EXPECT_TRUE(buttons.select_rows(column::profile, str(made, 0), 10, 0, false).empty());
}

TEST_F(button_profile_rows, copy_gives_a_domain_profile_with_the_same_keys)
{
    int count = button_lists.row_count();
    EXPECT_EQ(copy_button_list(0, "none"), 0);
    EXPECT_EQ(copy_button_list(55, "none"), 0);
    EXPECT_EQ(button_lists.row_count(), count);

    int copy = copy_button_list(4, "Copy");
    ASSERT_NE(copy, 0);
    EXPECT_EQ(cell_of(copy, column::name), "Copy");
    EXPECT_EQ(cell_of(copy, column::domain), "1");
    EXPECT_EQ(cell_of(copy, column::user), "") << "the copy is a domain profile";
    EXPECT_TRUE(on_disk("button_lists", copy));
    std::vector<int> keys = buttons.select_rows(column::profile, str(copy, 0), 10, 0, false);
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(keys.size(), 3u);
    // In the source's row order (5, 7, 9), every column copied.
    EXPECT_EQ(key_cells(keys[0]), key_cells(5));
    EXPECT_EQ(key_cells(keys[1]), key_cells(7));
    EXPECT_EQ(key_cells(keys[2]), key_cells(9));
    EXPECT_EQ(key_cells(keys[0]), "1|extension|bob|Bob|7|b|");
    for (int key : keys)
        EXPECT_TRUE(on_disk("buttons", key)) << key;
    // The source is untouched, and bob's lookup does not change.
    EXPECT_EQ(buttons.select_rows(column::profile, "4", 10, 0, false).size(), 3u);
    EXPECT_EQ(account_button_profile(1), 4);
}

TEST_F(button_profile_rows, delete_removes_the_keys_before_the_profile)
{
    buttons.set_change_callback(record_deletion);
    button_lists.set_change_callback(record_deletion);
    delete_button_profile(0);
    EXPECT_TRUE(deletions.empty());
    delete_button_profile(4);
    ASSERT_EQ(deletions.size(), 4u);
    EXPECT_EQ(deletions.back(), "button_lists/4");
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(deletions[(size_t)i].substr(0, 8), "buttons/") << deletions[(size_t)i];
    EXPECT_FALSE(on_disk("button_lists", 4));
    for (int key : {5, 7, 9})
        EXPECT_FALSE(on_disk("buttons", key)) << key;
    // Another profile and its key stay; alice falls back to her extension's.
    EXPECT_TRUE(buttons.has_row(6));
    EXPECT_TRUE(button_lists.has_row(3));
    EXPECT_EQ(account_button_profile(1), 2);
}

}  // namespace button_profile_rows_test
