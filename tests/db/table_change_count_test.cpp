// The table's change count: every write path that can change what the table
// answers counts (a cache stamped with it would otherwise serve a stale
// answer), and reads and file writes leave it as it was.
#include <gtest/gtest.h>

#include <functional>

#include "db/schema_load.h"
#include "db/table.h"
#include "db_test_dir.h"

namespace table_change_count_test {

// Rows 1 (a "x") and 2 (a "x", b "y") on disk; a indexed.
void prepare(table& t, const db_test_dir& dir)
{
    t.add_column("a", true);
    t.add_column("b", false);
    t.dir = dir.at("t");
    t.set(1, "a", "x", true, false);
    // Kept in memory for now; the next set writes the row. Both rows must be on disk, because the
    // read_row and read_table cases load them from there.
    t.set(2, "a", "x", false, false);
    t.set(2, "b", "y", true, false);
}

// One operation to run on a prepared table, with the label printed when its check fails.
struct count_case {
    const char* what;
    std::function<void(table&)> step;
};

// How much the step moves the count of a prepared table.
uint64_t counted_by(const count_case& c)
{
    // Each case gets its own directory and table, so a step that clears or deletes cannot affect
    // the next one.
    db_test_dir dir;
    table t{true};
    prepare(t, dir);
    // Taken after prepare(), whose own sets move the count as well.
    uint64_t before = t.change_count;
    c.step(t);
    return t.change_count - before;
}

TEST(table_change_count, every_write_path_counts)
{
    // Setting an equal value has to count because it changes the order of the index: rows 1, 2
    // under "x" become 2, 1, so a lookup that returns the first match can answer differently. In
    // the case of a row not in memory, the row is erased from the container directly, so that
    // read_row has to bring it back from its file.
    const count_case cases[] = {
        {"set of another value", [](table& t) { t.set(1, "a", "z", false, false); }},
        {"set of an equal value (the row moves behind its equals)", [](table& t) { t.set(1, "a", "x", false, false); }},
        {"set of an unindexed column", [](table& t) { t.set(2, "b", "q", true, true); }},
        {"set making a row", [](table& t) { t.set(7, "b", "q", false, false); }},
        {"set_row_values", [](table& t) { t.set_row_values(1, {{"b", "w"}}); }},
        {"new_row", [](table& t) { t.new_row(true); }},
        {"delete_row", [](table& t) { t.delete_row(2); }},
        {"delete_rows", [](table& t) { t.delete_rows("a", "x"); }},
        {"delete_rows_2", [](table& t) { t.delete_rows_2("a", "x", "b", "y"); }},
        {"clear_row", [](table& t) { t.clear_row(2); }},
        {"clear", [](table& t) { t.clear(); }},
        {"read_table", [](table& t) { read_table(t, t.dir, 0, 0); }},
        {"read_row of a row in memory", [](table& t) { t.read_row(2); }},
        {"read_row of a row not in memory", [](table& t) { t.rows.erase(2); t.read_row(2); }},
        {"load_large_table", [](table& t) {
             // Built from pointer and length, which gives the C string that load_large_table
             // takes. It must live until that call returns.
             std::string dir(t.dir.data(), (size_t)t.dir.length());
             load_large_table(t, dir.c_str(), 0, 0, nullptr);
         }},
        {"a new column", [](table& t) { t.add_column("c", false); }},
        {"an index added", [](table& t) { t.add_column("b", true); }},
        {"an index dropped", [](table& t) { t.add_column("a", false); }},
    };
    // Only a move is required, not its size: a stamp is stale as soon as the numbers differ, and
    // one call may count several times.
    for (const count_case& c : cases)
        EXPECT_GT(counted_by(c), 0u) << c.what;
}

TEST(table_change_count, reads_and_file_writes_leave_it)
{
    // Counting here would make caches drop answers that still hold. The last two cases are writes
    // by name, but they find no column or row to change.
    const count_case cases[] = {
        {"get", [](table& t) { t.get(1, "a"); }},
        {"find_row", [](table& t) { t.find_row("a", "x"); }},
        {"find_row_2 without an index", [](table& t) { t.find_row_2("b", "y", "a", "x"); }},
        {"select_rows", [](table& t) { t.select_rows("a", "x", 10, 0, true); }},
        {"count_rows_2", [](table& t) { t.count_rows_2("a", "x", "b", "y"); }},
        {"export_xml", [](table& t) { t.export_xml(); }},
        {"write_row", [](table& t) { t.write_row(1, true); }},
        {"write_index", [](table& t) { t.write_index(); }},
        {"set of a missing column", [](table& t) { t.set(1, "nothing", "v", true, true); }},
        {"delete_row of a missing row", [](table& t) { t.delete_row(9); }},
    };
    for (const count_case& c : cases)
        EXPECT_EQ(counted_by(c), 0u) << c.what;
}

}  // namespace table_change_count_test
