// Handing out row ids and creating rows by writing: ids grow, deleted ids and
// rows above the next id are stepped over, and the create-on-write switch.
#include <gtest/gtest.h>

#include "db/table.h"

namespace {

TEST(table_new_row, steps_over_existing_rows)
{
    table t(false);
    t.add_column("a", false);
    t.set(5, "a", "x", false, false);
    t.set(6, "a", "x", false, false);
    // The two writes above already moved next_id to 7, so it is put back by hand. new_row then
    // starts at 5, finds 5 and 6 taken, gives 7 and leaves next_id at 8.
    t.next_id = 5;
    EXPECT_EQ(t.new_row(false), 7);
    EXPECT_EQ(t.next_id, 8);
}

TEST(table_new_row, deleted_ids_are_not_given_again)
{
    table t(false);
    t.add_column("a", false);
    for (int i = 0; i < 3; i++)
        t.new_row(false);
    // The first three rows got ids 1 to 3. Deleting row 3, the highest, does not lower next_id, so
    // the next row is 4.
    ASSERT_EQ(t.next_id, 4);
    t.delete_row(3);
    EXPECT_EQ(t.new_row(false), 4);
}

TEST(table_new_row, new_row_has_an_empty_cell_per_column_and_index_entries)
{
    table t(false);
    t.add_column("a", true);
    t.add_column("b", false);
    int id = t.new_row(false);
    EXPECT_EQ(t.rows[id].cells.size(), 2u);
    EXPECT_FALSE(t.rows[id].changed);
    // The empty cell of a new row is in the index too, so a search for the empty value finds the
    // row.
    EXPECT_EQ(t.find_row("a", ""), id);
    EXPECT_TRUE(t.new_row(true) > id);
}

TEST(table_set, missing_row_is_created_and_moves_next_id)
{
    // Only a row id at or above next_id moves it, to the row id plus one: 50 gives 51 and 10 gives
    // 11, while 3 leaves 10 alone.
    struct {
        int next_id, row_id, expect_next;
        const char* value;
    } cases[] = {{10, 50, 51, "v"}, {10, 3, 10, "v"}, {10, 10, 11, ""}};
    for (auto& c : cases) {
        table t(false);
        t.add_column("a", false);
        t.add_column("b", true);
        t.next_id = c.next_id;
        t.set(c.row_id, "b", c.value, false, false);
        ASSERT_TRUE(t.has_row(c.row_id)) << c.row_id;
        EXPECT_EQ(t.next_id, c.expect_next) << c.row_id;
        EXPECT_EQ(t.get(c.row_id, "b"), c.value);
        EXPECT_EQ(t.rows[c.row_id].changed, *c.value != 0) << c.row_id;
        EXPECT_EQ(t.find_row("b", c.value), c.row_id);
        // Column a was not written, yet the created row has an indexed empty cell for it.
        EXPECT_EQ(t.find_row("a", ""), c.row_id);
    }
}

TEST(table_set, create_on_write_off_ignores_missing_rows)
{
    table t(false);
    t.clear_create_on_write();
    t.add_column("a", false);
    t.set(50, "a", "v", false, false);
    EXPECT_FALSE(t.has_row(50));
    EXPECT_EQ(t.next_id, 1);
    // The switch stops only rows made by set: new_row still makes one, and set writes to it as
    // usual.
    int id = t.new_row(false);
    t.set(id, "a", "v", false, false);
    EXPECT_EQ(t.get(id, "a"), "v");
}

TEST(table_set, zero_negative_ids_and_missing_columns_change_nothing)
{
    table t(false);
    t.add_column("a", false);
    t.set(0, "a", "v", false, false);
    t.set(-4, "a", "v", false, false);
    // Row 2 would be a valid new row, but the unknown column must keep it from being created at
    // all.
    t.set(2, "missing", "v", false, false);
    EXPECT_EQ(t.row_count(), 0);
    EXPECT_EQ(t.next_id, 1);
}

TEST(table_set, changed_only_when_a_value_differs)
{
    table t(false);
    t.add_column("a", false);
    int id = t.new_row(false);
    t.set(id, "a", "", false, false);
    EXPECT_FALSE(t.rows[id].changed);
    t.set(id, "a", "v", false, false);
    EXPECT_TRUE(t.rows[id].changed);
    // Cleared by hand, so that a flag set by the next write could only come from that write.
    t.rows[id].changed = false;
    t.set(id, "a", "v", false, false);
    EXPECT_FALSE(t.rows[id].changed);
}

TEST(table_set_row_values, only_known_columns_in_key_order)
{
    table t(false);
    t.add_column("a", false);
    t.add_column("b", false);
    row_values v;
    v[str("b")] = "2";
    v[str("zz")] = "ignored";
    v[str("a")] = "1";
    // Row 3 does not exist before this call, so the values also create it. The key zz neither
    // stops the other values nor adds a column.
    t.set_row_values(3, v);
    EXPECT_EQ(t.get(3, "a"), "1");
    EXPECT_EQ(t.get(3, "b"), "2");
    EXPECT_EQ(t.columns.size(), 2u);
}

// The id after the highest int does not exist: those ids are refused, and the
// next id stops one above the highest row id instead of wrapping.
TEST(table_row_id_range, the_highest_int_is_refused_and_next_id_never_wraps)
{
    table t(false);
    t.add_column("a", false);
    t.set(2147483647, "a", "x", false, false);
    EXPECT_FALSE(t.has_row(2147483647));
    EXPECT_EQ(t.next_id, 1);
    t.set(2147483646, "a", "y", false, false);
    EXPECT_EQ(t.get(2147483646, "a"), "y");
    EXPECT_EQ(t.next_id, 2147483647);
    // With next_id at 2147483647 no id is left to hand out; new_row returns 0, adds no row and
    // leaves next_id as it is, on repeated calls too.
    EXPECT_EQ(t.new_row(false), 0);
    EXPECT_EQ(t.new_row(true), 0);
    EXPECT_EQ(t.next_id, 2147483647);
    EXPECT_EQ(t.row_count(), 1);
    // Ids below still in use are found as before.
    t.set(5, "a", "z", false, false);
    EXPECT_EQ(t.find_row("a", "z"), 5);
}

}  // namespace
