// The row watch: runs before and after every change that can alter a watched
// column's cell (with the old cells, then the new), whatever the write path,
// and not for a cell of another column or a write of an equal value.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "db_test_dir.h"
#include "db/table.h"

namespace {

std::string seen;

// "<row>:<cell of a>" per call, 0 for the whole table.
void record(table& t, int row_id)
{
    seen += (seen.empty() ? "" : " ") + std::to_string(row_id) +
            (row_id ? ":" + std::string(t.get(row_id, "a").data(), (size_t)t.get(row_id, "a").length()) : "");
}

// Rows 1 (a "x") and 2 (a "y") written to files, then the watch on a.
void prepare(table& t, const db_test_dir& dir)
{
    t.add_column("a", true);
    t.add_column("b", false);
    t.dir = dir.at("t");
    t.set(1, "a", "x", true, false);
    t.set(2, "a", "y", true, false);
    t.watch_columns({"a", "missing"}, record);
    seen.clear();
}

TEST(row_watch, calls_around_each_write_path)
{
    struct case_t {
        const char* what;
        std::function<void(table&)> write;
        const char* calls;
    };
    const case_t cases[] = {
        {"set of the watched column", [](table& t) { t.set(1, "a", "z", false, false); }, "1:x 1:z"},
        {"set of an equal value", [](table& t) { t.set(1, "a", "x", true, true); }, ""},
        {"set of another column", [](table& t) { t.set(1, "b", "q", true, true); }, ""},
        {"set making a row", [](table& t) { t.set(5, "b", "q", false, false); }, "5:"},
        {"new_row", [](table& t) { t.new_row(false); }, "3:"},
        {"delete_row", [](table& t) { t.delete_row(2); }, "2:y"},
        {"delete_rows", [](table& t) { t.delete_rows("a", "x"); }, "1:x"},
        {"clear_row", [](table& t) { t.clear_row(1); }, "1:x 1:"},
        {"clear", [](table& t) { t.clear(); }, "1:x 2:y"},
        // Row files are read in the order of the directory listing.
        {"read_table", [](table& t) { read_table(t, t.dir, 0, 0); if (seen == "0 2:y 1:x") seen = "0 1:x 2:y"; },
         "0 1:x 2:y"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        db_test_dir dir;
        table t{true};
        prepare(t, dir);
        c.write(t);
        EXPECT_EQ(seen, c.calls);
    }
}

}  // namespace
