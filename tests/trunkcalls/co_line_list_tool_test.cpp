// The CO-line list of a trunk set on a daemon's directory by the test tool
// trunkcalls_set_colines (the trunk form's and SOAP's `set_trunk_colines`):
// trunk "prov" has line l1 (account 301, colines row 1); saving "l2:o l1"
// keeps l1's account and row as they were and creates l2, an account of
// type "colines" with a row of its own for outgoing calls on the trunk. The
// rows are read back from the files by accounts_pbxdb.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/command_output.h"
#include "db/column_names.h"
#include "tests/common/row_files.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/table_rows.h"
#include "tests/common/test_paths.h"

namespace co_line_list_tool_test {

std::string cell_of(const dumped_row& row, const std::string& column)
{
    auto at = row.find(column);
    return at == row.end() ? "" : at->second;
}

TEST(co_line_list_tool, saving_a_list_keeps_the_named_line_and_creates_the_new_one)
{
    scratch_directory scratch("colines");
    ASSERT_FALSE(scratch.path.empty());
    const std::string& dir = scratch.path;
    write_domain_rows(dir, 1, "localhost");
    write_row_file(dir, "trunks", 1, {{"name", "prov"}, {"type", "gateway"}, {"domain", "1"}});
    write_row_file(dir, "colines", 1, {{"trunk", "1"}, {"type", ""}});
    write_row_file(dir, "users", 301, {{"alias", "301"}, {"domain", "1"}, {"type", "colines"}, {"id", "1"}});
    write_row_file(dir, "user_alias", 301, {{"user", "301"}, {"domain", "1"}, {"name", "l1"}});

    std::string out = command_output(std::string(PBX_BIN_DIR) + "/trunkcalls_set_colines '" + dir +
                                     "' 1 'l2:o l1' '' 1");
    EXPECT_NE(out.find("colines l1 l2:o / \n"), std::string::npos) << out;
    EXPECT_NE(out.find("coline l2 is being created"), std::string::npos) << out;
    EXPECT_EQ(out.find("coline l1 is being created"), std::string::npos) << out;

    // l1: the same account and row.
    bool l1_kept = false;
    std::string l2_line;
    for (const dumped_row& u : read_table_rows(dir, "users")) {
        if (cell_of(u, column::type) != "colines")
            continue;
        if (cell_of(u, "#") == "301")
            l1_kept = cell_of(u, column::id) == "1";
        else
            l2_line = cell_of(u, column::id);
    }
    EXPECT_TRUE(l1_kept) << out;
    ASSERT_NE(l2_line, "") << out;
    EXPECT_NE(l2_line, "1");
    std::vector<dumped_row> lines = read_table_rows(dir, "colines");
    EXPECT_EQ(lines.size(), 2u) << out;
    for (const dumped_row& line : lines) {
        EXPECT_EQ(cell_of(line, column::trunk), "1");
        std::string expected = cell_of(line, "#") == "1" ? "" : cell_of(line, "#") == l2_line ? "o" : "?";
        EXPECT_EQ(cell_of(line, column::type), expected) << out;
    }
}

}  // namespace co_line_list_tool_test
