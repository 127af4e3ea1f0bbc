// Which row a lookup yields and in which order selections come, with and
// without a value index on the first column.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "db/table.h"

#include "db/column_names.h"

namespace {

// Fills small tables with and without a value index and compares what find, walk, select and count
// give for the same writes. Without an index, equal values come in ascending row id; with one,
// they come in the order their rows were last written, so the expected lists differ once a row is
// rewritten. The later tests run thousands of seeded random changes and compare the indexed table
// with an unindexed twin or with a model of write order, while expect_rows_placed checks the links
// between rows and index entries directly. The constant is the largest int, passed as max_count
// where a selection should not be cut short.
const int all = 2147483647;

// Rows 2, 5 and 9 created in that order holding "x", then row 2 written again with "x".
void fill_rewritten(table& t, bool indexed)
{
    t.add_column("v", indexed);
    t.add_column("w", false);
    t.set(2, "v", "x", false, false);
    t.set(5, "v", "x", false, false);
    t.set(9, "v", "x", false, false);
    t.set(3, "v", "other", false, false);
    // The value stays the same, but the write still moves the row's index entry behind its equals:
    // 2, 5, 9 becomes 5, 9, 2. Without an index the order stays 2, 5, 9.
    t.set(2, "v", "x", false, false);
}

// The find_first_row / find_next_row iteration over the rows holding "x".
std::vector<int> newest_first(const table& t)
{
    std::vector<int> walk;
    // Id 0 means no further row, so it ends the loop. find_next_row is given no value: it goes by
    // what row id holds in "v".
    for (int id = t.find_first_row("v", "x"); id; id = t.find_next_row(id, "v"))
        walk.push_back(id);
    return walk;
}

// Every row holds the place of its own entry in every index.
void expect_rows_placed(const table& t)
{
    for (auto& i : t.indexes) {
        // Equal sizes rule out stray entries; with the check below that each row reaches an entry
        // bearing its own id, this means exactly one entry per row.
        EXPECT_EQ(i.second.entries.size(), t.rows.size());
        for (auto& r : t.rows) {
            // Must stop here on null, since the next line reads through the pointer. The assertion
            // leaves only this helper; the calling test runs on.
            ASSERT_NE(r.second.positions.at, nullptr);
            // A row keeps one position per index, found by the index's slot, while the key of
            // t.indexes is the column number and picks the cell.
            index_position p = r.second.positions.at[i.second.slot];
            EXPECT_EQ(p->second, r.first);
            EXPECT_EQ(p->first, r.second.cells[(size_t)i.first]);
        }
    }
}

TEST(table_lookup_order, indexed_follows_index_order_after_a_rewrite)
{
    table t(false);
    fill_rewritten(t, true);
    EXPECT_EQ(t.find_row("v", "x"), 5);
    EXPECT_EQ(newest_first(t), (std::vector<int>{2, 9, 5}));
    EXPECT_EQ(t.select_rows("v", "x", all, 0, false), (std::vector<int>{5, 9, 2}));
    // The reversed selection is not the mirror of the forward one, which would be 2, 9, 5; it
    // gives the same order as the unindexed table.
    EXPECT_EQ(t.select_rows("v", "x", all, 0, true), (std::vector<int>{9, 5, 2}));
    EXPECT_EQ(t.count_rows("v", "x"), 3);
}

TEST(table_lookup_order, unindexed_follows_row_ids)
{
    table t(false);
    fill_rewritten(t, false);
    EXPECT_EQ(t.find_row("v", "x"), 2);
    EXPECT_EQ(newest_first(t), (std::vector<int>{9, 5, 2}));
    EXPECT_EQ(t.select_rows("v", "x", all, 0, false), (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(t.select_rows("v", "x", all, 0, true), (std::vector<int>{9, 5, 2}));
    EXPECT_EQ(t.count_rows("v", "x"), 3);
}

TEST(table_lookup_order, find_next_row_edges)
{
    for (bool indexed : {false, true}) {
        table t(false);
        fill_rewritten(t, indexed);
        EXPECT_EQ(t.find_next_row(7, "v"), 0) << indexed;        // not in the table
        EXPECT_EQ(t.find_next_row(2, "nothing"), 0) << indexed;
        // Row 3 exists, so this 0 comes from having no equal to go on to, unlike row 7 above,
        // which has no cell to compare.
        EXPECT_EQ(t.find_next_row(3, "v"), 0) << indexed;        // only row with "other"
        table empty(false);
        empty.add_column("v", indexed);
        EXPECT_EQ(empty.find_first_row("v", "x"), 0) << indexed;
    }
}

TEST(table_lookup_order, two_and_three_column_forms)
{
    // Rows 4, 6 and 8 are both "even" and "big". Unindexed, the first is 4 and the last 8; with
    // the index the rewrite of row 4 makes the order 6, 8, 4, so find gives 6 and find_first gives
    // 4. Only row 6 also holds "six", so the three-column results agree.
    struct {
        bool indexed;
        int find2, first2, count2;
        std::vector<int> select2, select3;
    } cases[] = {
        {false, 4, 8, 3, {4, 6, 8}, {6}},
        {true, 6, 4, 3, {6, 8, 4}, {6}},
    };
    for (auto& c : cases) {
        table t(false);
        t.add_column("d", c.indexed);
        t.add_column("k", false);
        t.add_column("m", false);
        for (int id = 1; id <= 8; id++) {
            t.set(id, column::d, id % 2 ? "odd" : "even", false, false);
            t.set(id, "k", id > 3 ? "big" : "small", false, false);
            t.set(id, "m", id == 6 ? "six" : "", false, false);
        }
        t.set(4, column::d, "even", false, false);   // moves row 4 to the end of the index
        EXPECT_EQ(t.find_row_2(column::d, "even", "k", "big"), c.find2) << c.indexed;
        EXPECT_EQ(t.find_first_row_2(column::d, "even", "k", "big"), c.first2) << c.indexed;
        EXPECT_EQ(t.count_rows_2(column::d, "even", "k", "big"), c.count2) << c.indexed;
        EXPECT_EQ(t.select_rows_2(column::d, "even", "k", "big", all, 0, false), c.select2);
        EXPECT_EQ(t.select_rows_3(column::d, "even", "k", "big", "m", "six", all, 0, false), c.select3);
        EXPECT_EQ(t.find_row_3(column::d, "even", "k", "big", "m", "six"), 6);
        EXPECT_EQ(t.find_row_3(column::d, "even", "k", "big", "m", "seven"), 0);
        // A missing column matches no row, even when the value asked for is empty; it is not
        // treated as a column of empty cells.
        EXPECT_EQ(t.find_row_2(column::d, "even", "missing", ""), 0);
        EXPECT_EQ(t.count_rows_2(column::d, "even", "missing", ""), 0);
        EXPECT_TRUE(t.select_rows_2("missing", "", "k", "big", all, 0, false).empty());
    }
}

TEST(table_select, skip_and_max_count)
{
    // Skipping comes before counting and starts at the end the selection starts from: with skip 1
    // and max_count 2, forward passes over 1 and gives 2, 3, while reverse passes over 5 and gives
    // 4, 3.
    struct {
        int max_count, skip;
        bool reverse;
        std::vector<int> ids;
    } cases[] = {
        {2, 1, false, {2, 3}}, {2, 1, true, {4, 3}}, {all, 3, false, {4, 5}},
        {0, 0, false, {}},    {all, 9, false, {}},  {1, 0, false, {1}},
    };
    for (bool indexed : {false, true}) {
        table t(false);
        t.add_column("v", indexed);
        // Row 6 does not match and has the highest id, so a reversed selection that counted it
        // towards skip would give 5, 4 instead of 4, 3.
        t.set(6, "v", "no", false, false);
        for (int id = 1; id <= 5; id++)
            t.set(id, "v", "x", false, false);
        for (auto& c : cases)
            EXPECT_EQ(t.select_rows("v", "x", c.max_count, c.skip, c.reverse), c.ids)
                << indexed << " " << c.max_count << " " << c.skip << " " << c.reverse;
        EXPECT_TRUE(t.select_rows("missing", "x", all, 0, false).empty());
    }
}

TEST(table_select, select_rows_not)
{
    table t(false);
    t.add_column("v", true);
    const char* values[] = {"", "a", "b", "a", ""};
    for (int id = 1; id <= 5; id++)
        t.set(id, "v", values[id - 1], false, false);
    // The result follows row ids although "v" is indexed: 1, 3, 5, not the two empty cells
    // together as 1, 5, 3.
    EXPECT_EQ(t.select_rows_not("v", "a"), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(t.select_rows_not("v", ""), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(t.select_rows_not("missing", "").empty());
}

TEST(table_select, has_prefix_match)
{
    // Both conditions must hold in one row: "d2" with "+4930" fails although row 1 has that
    // prefix. An empty prefix fits any number, but still needs a row with the first value, so "d3"
    // fails.
    struct {
        const char* value1;
        const char* prefix;
        bool expect;
    } cases[] = {
        {"d1", "+4930", true}, {"d1", "+4931", false}, {"d1", "", true},
        {"d1", "+49301234567", false},   // longer than the cell
        {"d2", "+4930", false}, {"d2", "", true}, {"d3", "", false},
    };
    for (bool indexed : {false, true}) {
        table t(false);
        t.add_column("domain", indexed);
        t.add_column("number", false);
        t.set(1, column::domain, "d1", false, false);
        t.set(1, column::number, "+49301234", false, false);
        t.set(2, column::domain, "d2", false, false);
        t.set(2, column::number, "+4431", false, false);
        for (auto& c : cases)
            EXPECT_EQ(t.has_prefix_match(column::domain, c.value1, column::number, c.prefix), c.expect)
                << indexed << " " << c.value1 << " " << c.prefix;
        EXPECT_FALSE(t.has_prefix_match(column::domain, "d1", "missing", ""));
    }
}

// Random writes and deletes keep every index holding exactly one entry per row
// with the row's current cell, and indexed counts equal scanned counts.
TEST(table_index_invariant, random_changes)
{
    std::mt19937 random(7);
    table indexed(false), plain(false);
    for (table* t : {&indexed, &plain}) {
        t->add_column("k", t == &indexed);
        t->add_column("j", t == &indexed);
    }
    const char* values[] = {"", "a", "b", "c"};
    for (int step = 0; step < 4000; step++) {
        // Id, action and value are drawn once per step, outside the loop over the tables, so both
        // go through identical changes. The fixed seed makes a failing run repeatable.
        int id = (int)(random() % 60) + 1;
        int action = (int)(random() % 10);
        str value = values[random() % 4];
        for (table* t : {&indexed, &plain}) {
            if (action == 0)
                t->delete_row(id);
            else if (action == 1)
                t->delete_rows("j", value);
            else if (action == 2)
                t->new_row(false);
            else
                t->set(id, action % 2 ? "k" : "j", value, false, false);
        }
    }
    ASSERT_EQ(indexed.row_count(), plain.row_count());
    expect_rows_placed(indexed);
    for (const char* v : values) {
        EXPECT_EQ(indexed.count_rows("k", v), plain.count_rows("k", v)) << v;
        std::vector<int> a = indexed.select_rows("j", v, all, 0, false);
        // The indexed selection comes in order of last write and the plain one by id, so only the
        // sorted lists can be compared.
        std::sort(a.begin(), a.end());
        EXPECT_EQ(a, plain.select_rows("j", v, all, 0, false)) << v;
    }
}

// An index keeps equal values in the order their rows were last written,
// whichever end of the index a write lands at (new rows enter empty, at the
// front or the back) and whatever ids they have.
TEST(table_index_order, equal_values_in_the_order_last_written)
{
    std::mt19937 random(11);
    table t(false);
    t.add_column("k", true);
    std::map<std::string, std::vector<int>> model;   // value -> ids, oldest write first
    // Searches every value's list, because the model does not record which value a row holds at
    // the moment.
    auto forget = [&](int id) {
        for (auto& m : model)
            m.second.erase(std::remove(m.second.begin(), m.second.end(), id), m.second.end());
    };
    const char* values[] = {"", "0", "a", "m", "z"};
    for (int step = 0; step < 3000; step++) {
        int action = (int)(random() % 8);
        int id = (int)(random() % 80) + 1;
        std::string value = values[random() % 5];
        if (action == 0) {
            if (t.has_row(id))
                forget(id);
            t.delete_row(id);
        } else if (action == 1) {
            // A new row starts with an empty cell and counts as the latest write of "".
            model[""].push_back(t.new_row(false));
        } else {
            // Forgetting first matters even when the value is unchanged: the id must move to the
            // end of its list and not stand there twice.
            forget(id);
            t.set(id, "k", str(value.data(), (int)value.size()), false, false);
            model[value].push_back(id);
        }
    }
    for (const char* v : values)
        EXPECT_EQ(t.select_rows("k", v, all, 0, false), model[v]) << "value \"" << v << "\"";
}

// An index made or dropped on a filled table leaves the other indexes'
// order of equal values as it was, and every row finds its entries again.
TEST(table_index_order, an_index_made_or_dropped_keeps_the_others_order)
{
    table t(false);
    // Added ahead of "v" so that it takes the lower column number; fill_rewritten adds both
    // columns again, which leaves their numbers as they are.
    t.add_column("w", false);
    t.add_column("v", true);
    fill_rewritten(t, true);
    const std::vector<int> rewritten{5, 9, 2};
    ASSERT_EQ(t.select_rows("v", "x", all, 0, false), rewritten);
    for (int id : {2, 3, 5, 9})
        t.set(id, "w", id % 2 ? "odd" : "even", false, false);

    t.add_column("w", true);     // an index below v's column
    t.add_column("late", true);     // and a new column above it
    expect_rows_placed(t);
    EXPECT_EQ(t.select_rows("v", "x", all, 0, false), rewritten);
    EXPECT_EQ(newest_first(t), (std::vector<int>{2, 9, 5}));
    EXPECT_EQ(t.select_rows("w", "odd", all, 0, false), (std::vector<int>{3, 5, 9}));
    EXPECT_EQ(t.count_rows("late", ""), 4);

    t.delete_row(9);
    // With row 9 gone the order is 5, 2; writing row 5 again through its stored position must turn
    // it into 2, 5.
    t.set(5, "v", "x", false, false);
    t.add_column("w", false);    // dropped again
    expect_rows_placed(t);
    EXPECT_EQ(t.select_rows("v", "x", all, 0, false), (std::vector<int>{2, 5}));
    EXPECT_EQ(t.find_row("w", "odd"), 3);
    t.set(7, "late", "new", false, false);
    expect_rows_placed(t);
    EXPECT_EQ(t.find_row("late", "new"), 7);
    // Row 9 is deleted, yet the next id stays 10. The four rows are 2, 3, 5 and 7, and each of the
    // two remaining indexes, on "v" and "late", adds two figures.
    EXPECT_EQ(t.format_statistics(), "idx=10 size=4 col=3 4 4 4 4");
}

}  // namespace
