// Reading cells and walking rows by id: absent rows, ids and columns read as
// empty or 0; columns added later reach every row; the status line.
#include <gtest/gtest.h>

#include "db/table.h"

namespace {

// Reads hand-filled tables through get, cell, the column lookups and the walks by id, and checks
// both stored data and what stands for absence. A missing cell reads as empty, a missing row id is
// 0 and a missing column has index -1, so callers can tell these without a separate check. Columns
// are numbered in the order added but visited by name, and rows are walked by ascending id
// whatever order they were written in. Case tables carry the edge inputs, such as id 0, negative
// ids and counts, and an empty column name.
TEST(table_get, absent_row_column_or_zero_id_give_empty)
{
    table t(false);
    t.add_column("name", false);
    t.set(4, "name", "alice", false, false);
    ASSERT_EQ(t.get(4, "name"), "alice");
    struct {
        int id;
        const char* column;
    } cases[] = {{0, "name"}, {5, "name"}, {4, "nothing"}, {-1, "name"}, {4, ""}};
    for (auto& c : cases)
        EXPECT_TRUE(t.get(c.id, c.column).empty()) << c.id << " " << c.column;
    EXPECT_FALSE(t.has_row(0));
    EXPECT_FALSE(t.has_row(5));
    EXPECT_TRUE(t.has_row(4));
    EXPECT_EQ(t.column_index("nothing"), -1);
    EXPECT_FALSE(t.has_column("nothing"));
}

TEST(table_cell, reads_the_stored_cell_in_place_and_empty_where_get_is)
{
    table t(false);
    t.add_column("name", false);
    t.set(4, "name", "alice", false, false);
    const str& cell = t.cell(4, "name");
    EXPECT_EQ(cell, "alice");
    // Comparing addresses shows that cell refers to the string stored in the row; equal text alone
    // would also fit a copy.
    EXPECT_EQ(&cell, &t.rows.find(4)->second.cells[(size_t)t.column_index("name")]) << "no copy made";
    t.set(4, "name", "bob", false, false);
    EXPECT_EQ(t.cell(4, "name"), "bob") << "the cell as it stands now";
    struct {
        int id;
        const char* column;
    } cases[] = {{0, "name"}, {5, "name"}, {4, "nothing"}, {-1, "name"}, {4, ""}};
    for (auto& c : cases) {
        EXPECT_TRUE(t.cell(c.id, c.column).empty()) << c.id << " " << c.column;
        EXPECT_EQ(t.cell(c.id, c.column), t.get(c.id, c.column)) << c.id << " " << c.column;
    }
}

TEST(table_columns, numbered_in_order_added_and_visited_in_name_order)
{
    table t(false);
    t.add_column("zeta", false);
    t.add_column("alpha", true);
    // An empty name adds no column and uses up no number: "mid" still gets 2 and the size stays 3.
    t.add_column("", true);
    t.add_column("mid", false);
    EXPECT_EQ(t.column_index("zeta"), 0);
    EXPECT_EQ(t.column_index("alpha"), 1);
    EXPECT_EQ(t.column_index("mid"), 2);
    EXPECT_EQ(t.columns.size(), 3u);
    t.set(1, "zeta", "z", false, false);
    t.add_column("late", true);   // existing rows get an empty cell and an index entry
    EXPECT_EQ(t.get(1, "late"), "");
    EXPECT_EQ(t.find_row("late", ""), 1);
    row_values values;
    t.get_row_values(1, values);
    std::vector<std::string> names;
    for (auto& v : values)
        names.push_back(std::string(v.first.data(), (size_t)v.first.length()));
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "late", "mid", "zeta"}));
    EXPECT_EQ(values[str("zeta")], "z");
    // Row 2 does not exist, and values still holds row 1's cells; the call must empty the map and
    // not leave the old content.
    t.get_row_values(2, values);
    EXPECT_TRUE(values.empty());
}

TEST(table_columns, index_switched_on_and_off)
{
    table t(false);
    t.add_column("a", false);
    // Written out of id order on purpose: an index built later starts from 1, 2, 3 and knows
    // nothing of the order 3, 1, 2.
    for (int id : {3, 1, 2})
        t.set(id, "a", "v", false, false);
    EXPECT_EQ(t.indexes.size(), 0u);
    t.add_column("a", true);
    ASSERT_EQ(t.indexes.size(), 1u);
    // build_index adds rows in ascending id order.
    EXPECT_EQ(t.select_rows("a", "v", 2147483647, 0, false), (std::vector<int>{1, 2, 3}));
    // Asking again for an index that exists adds no second one, and asking for none drops the
    // index but keeps the column.
    t.add_column("a", true);
    EXPECT_EQ(t.indexes.size(), 1u);
    t.add_column("a", false);
    EXPECT_EQ(t.indexes.size(), 0u);
    EXPECT_EQ(t.columns.size(), 1u);
}

TEST(table_walk, first_last_next_previous)
{
    table t(false);
    t.add_column("a", false);
    EXPECT_EQ(t.first_row_id(), 0);
    EXPECT_EQ(t.last_row_id(), 0);
    for (int id : {7, 3, 12})
        t.set(id, "a", "x", false, false);
    EXPECT_EQ(t.first_row_id(), 3);
    EXPECT_EQ(t.last_row_id(), 12);
    // Id 5 lies between rows 3 and 7 but is not in the table, so both directions give 0 and not
    // the nearest neighbour.
    struct {
        int id, next, previous;
    } cases[] = {{3, 7, 0}, {7, 12, 3}, {12, 0, 7}, {5, 0, 0}, {0, 0, 0}};
    for (auto& c : cases) {
        EXPECT_EQ(t.next_row_id(c.id), c.next) << c.id;
        EXPECT_EQ(t.previous_row_id(c.id), c.previous) << c.id;
    }
    t.delete_row(7);
    EXPECT_EQ(t.next_row_id(7), 0);   // fetch the next id before deleting the current row
    EXPECT_EQ(t.next_row_id(3), 12);
}

TEST(table_walk, list_rows_with_skip_count_and_reverse)
{
    table t(false);
    t.add_column("a", false);
    for (int id = 1; id <= 5; id++)
        t.set(id, "a", "x", false, false);
    // Skipping starts from the end the list starts from, so skip 1 with count 2 gives 2, 3 forward
    // and 4, 3 in reverse. A count of 0 or below lists nothing, and skipping all five rows leaves
    // an empty list.
    struct {
        int max_count, skip;
        bool reverse;
        std::vector<int> ids;
    } cases[] = {
        {2147483647, 0, false, {1, 2, 3, 4, 5}}, {2, 1, false, {2, 3}}, {2, 1, true, {4, 3}},
        {0, 0, false, {}},  {-1, 0, true, {}},   {9, 4, false, {5}},    {9, 5, false, {}},
    };
    for (auto& c : cases)
        EXPECT_EQ(t.list_rows(c.max_count, c.skip, c.reverse), c.ids)
            << c.max_count << " " << c.skip << " " << c.reverse;
}

TEST(table_statistics, next_id_size_columns_and_each_index)
{
    table t(false);
    t.add_column("b", true);
    t.add_column("a", false);
    t.add_column("c", true);
    t.new_row(false);
    t.new_row(false);
    // The new rows took ids 1 and 2; writing row 9 lifts the next id to 10. The indexes on "b" and
    // "c" add two figures each, here the row count 3, and the unindexed "a" adds none.
    t.set(9, "a", "x", false, false);
    EXPECT_EQ(t.format_statistics(), "idx=10 size=3 col=3 3 3 3 3");
}

}  // namespace
