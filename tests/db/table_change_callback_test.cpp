// When the change callback runs and when a row file is touched: every notified
// write of a persistent table (changed or not) and every deletion; never for a
// volatile table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "db_test_dir.h"
#include "db/table.h"

namespace {

// Row ids in the order the callback ran. It is shared by all tests in the process, so each test or
// its fixture clears it first.
std::vector<int> calls;

void record_call(table&, int row_id)
{
    calls.push_back(row_id);
}

bool exists(const str& path)
{
    struct stat st;
    str p = path;
    return stat(p.c_str(), &st) == 0;
}

// The directory is declared before the table, so it is destroyed after it. Column a is indexed and
// b is not, which lets the tests reach both kinds of lookup.
struct persistent_table : ::testing::Test {
    db_test_dir dir;
    table t{true};

    void SetUp() override
    {
        calls.clear();
        t.set_binary_rows();
        t.add_column("a", true);
        t.add_column("b", false);
        t.dir = dir.at("t");
        t.set_change_callback(record_call);
    }
};

// The file is unlinked by hand between two equal sets, so its absence afterwards proves that the
// second one wrote nothing. The callback still ran for it, hence 3 twice.
TEST_F(persistent_table, equal_value_writes_no_file_but_notifies)
{
    t.set(3, "a", "v", true, true);
    ASSERT_TRUE(exists(dir.at("t/3.xml")));
    ASSERT_EQ(calls, (std::vector<int>{3}));
    unlink(to_std(dir.at("t/3.xml")).c_str());
    t.set(3, "a", "v", true, true);
    EXPECT_FALSE(exists(dir.at("t/3.xml")));
    EXPECT_EQ(calls, (std::vector<int>{3, 3}));
}

// Clearing row 8 makes it exist in memory and moves next_id to 8 + 1 = 9, but no file appears
// until something writes the row.
TEST_F(persistent_table, clear_row_of_missing_row_creates_it_writes_nothing_notifies)
{
    t.clear_row(8);
    EXPECT_TRUE(t.has_row(8));
    EXPECT_FALSE(exists(dir.at("t/8.xml")));
    EXPECT_EQ(calls, (std::vector<int>{8}));
    EXPECT_EQ(t.next_id, 9);
}

TEST_F(persistent_table, write_false_or_notify_false)
{
    t.set(2, "a", "v", false, true);      // no write: notify is not used
    t.set(2, "b", "w", true, false);      // written, no callback
    EXPECT_TRUE(exists(dir.at("t/2.xml")));
    EXPECT_TRUE(calls.empty());
    // The row was already written by the set above, yet asking for notification still runs the
    // callback. Row 0 does not exist, so the next call adds nothing.
    t.write_row(2, true);
    EXPECT_EQ(calls, (std::vector<int>{2}));
    t.write_row(0, true);
    EXPECT_EQ(calls, (std::vector<int>{2}));
}

TEST_F(persistent_table, new_row_with_write_notifies_after_the_file_exists)
{
    // Static, so that the lambda can use both variables without a capture. The path is assigned
    // before the callback is installed, and names row 1 because the table is still empty.
    static bool file_there = false;
    static str path;
    path = dir.at("t/1.xml");
    t.set_change_callback([](table&, int) { file_there = exists(path); });
    t.new_row(true);
    EXPECT_TRUE(file_there);
    t.set_change_callback(record_call);
    t.new_row(false);
    EXPECT_TRUE(calls.empty());
}

TEST_F(persistent_table, deletions_notify_once_per_row_and_remove_files)
{
    // Written without notification, so calls holds nothing but what the deletions below add.
    for (int id = 1; id <= 4; id++)
        t.set(id, "a", id % 2 ? "odd" : "even", true, false);
    t.delete_row(9);   // absent: no callback
    EXPECT_TRUE(calls.empty());
    t.delete_rows("a", "odd");
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    EXPECT_FALSE(exists(dir.at("t/1.xml")));
    EXPECT_TRUE(exists(dir.at("t/2.xml")));
    calls.clear();
    t.clear();
    EXPECT_EQ(calls, (std::vector<int>{2, 4}));
    EXPECT_FALSE(exists(dir.at("t/2.xml")));
    EXPECT_EQ(t.next_id, 1);
    // The columns outlive clear(), as col=2 shows; the table can be filled again without adding
    // them anew.
    EXPECT_EQ(t.format_statistics(), "idx=1 size=0 col=2 0 0");
}

TEST(volatile_table, never_notifies_nor_writes)
{
    db_test_dir dir;
    calls.clear();
    table t(false);
    t.add_column("a", false);
    t.dir = dir.at("v");
    t.set_change_callback(record_call);
    // Write and notify are both requested wherever a call takes them, so it is the table being
    // volatile that suppresses files and callbacks. Not even the directory is created.
    t.set(1, "a", "x", true, true);
    t.new_row(true);
    t.write_row(1, true);
    t.delete_row(1);
    t.clear();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(exists(dir.at("v")));
}

TEST(table_delete_rows, unindexed_deletes_in_id_order_and_callbacks_may_delete)
{
    db_test_dir dir;
    calls.clear();
    table t(true);
    t.set_binary_rows();
    t.add_column("a", false);
    t.dir = dir.at("t");
    // The callback deletes the row after the one just deleted.
    t.set_change_callback([](table& tt, int id) {
        calls.push_back(id);
        tt.delete_row(id + 1);
    });
    for (int id = 1; id <= 6; id++)
        t.set(id, "a", id == 5 ? "keep" : "x", false, false);
    // Deleting row 1 starts a chain inside the callback: 1 deletes 2, 2 deletes 3, and so on to 6.
    // Row 5 goes too, although its value does not match. delete_rows then finds its remaining
    // matches gone and must neither fail nor report them twice.
    t.delete_rows("a", "x");
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(t.row_count(), 0);
}

TEST(table_delete_rows, two_column_form)
{
    for (bool indexed : {false, true}) {
        table t(false);
        t.add_column("a", indexed);
        t.add_column("b", false);
        for (int id = 1; id <= 4; id++) {
            t.set(id, "a", "x", false, false);
            t.set(id, "b", id % 2 ? "1" : "2", false, false);
        }
        // Both conditions must hold: all four rows have a "x", but only 2 and 4 have b "2", so 1
        // and 3 stay, with or without an index on a.
        t.delete_rows_2("a", "x", "b", "2");
        EXPECT_EQ(t.list_rows(9, 0, false), (std::vector<int>{1, 3})) << indexed;
        // A column that does not exist matches no row, not even when the value sought is empty.
        // Otherwise a misspelled column name would delete every row.
        t.delete_rows_2("a", "x", "missing", "");
        t.delete_rows("missing", "");
        EXPECT_EQ(t.row_count(), 2);
    }
}

}  // namespace
