// The log lines of the table store: a write to a missing row that is refused,
// and a row file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/table.h"
#include "db/column_names.h"
#include "db_test_dir.h"
#include "runtime/log.h"

namespace {

// Checks what the table store logs by comparing the whole of log_entries, so an extra line fails a
// test just as a missing one does. SetUp raises the level to 9, switches on categories 0 to 14 and
// empties log_entries before each test, because that state lives outside the fixture. read_with
// writes one row file, adds column "a" and loads the directory into t; lines then turns the
// recorded entries into strings to compare.
struct table_log : ::testing::Test {
    void SetUp() override
    {
        log_up = true;
        set_log_level(9);
        set_log_file("");
        for (int c = 0; c < 15; c++)
            set_log_category(c, true);
        log_entries.clear();
    }
    void TearDown() override { log_up = false; }

    // A table of one column "a", read from a fresh directory "t" that holds
    // one file.
    db_test_dir dir;
    table t{true};
    void read_with(const std::string& name, const std::string& content)
    {
        std::filesystem::create_directory(dir.path + "/t");
        std::ofstream(dir.path + "/t/" + name) << content;
        t.add_column("a", false);
        read_table(t, dir.at("t"), 0, 0);
    }
    std::string skipped_line(const std::string& name)
    {
        return "Table " + dir.path + "/t: cannot read row file " + dir.path + "/t/" + name +
               ", skipped";
    }

    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        for (auto& e : log_entries)
            out.push_back(to_std(e.text));
        return out;
    }
};

TEST_F(table_log, refused_write_to_a_missing_row)
{
    table legs(false);
    legs.clear_create_on_write();
    legs.add_column("ref", true);
    set_log_level(1);   // the line is level 2
    // With creation on write cleared, set must not make row 50. At level 1 this refusal leaves no
    // entry, so the single line expected below comes from the second call alone.
    legs.set(50, column::ref, "x", true, true);
    EXPECT_TRUE(lines().empty());
    set_log_level(2);
    legs.set(50, column::ref, "x", true, true);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Writing to row that does not exist, ignoring request"}));
    EXPECT_FALSE(legs.has_row(50));
}

TEST_F(table_log, unreadable_row_file)
{
    read_with("4.xml", "garbage");
    EXPECT_EQ(lines(), (std::vector<std::string>{skipped_line("4.xml")}));
}

TEST_F(table_log, truncated_row_file)
{
    // The content breaks off inside cell "a" and must give the same single line as content that is
    // no row at all.
    read_with("4.xml", "<?xml version=\"1.0\"?>\r\n<row><a>abc");
    EXPECT_EQ(lines(), (std::vector<std::string>{skipped_line("4.xml")}));
}

TEST_F(table_log, row_ids_out_of_range)
{
    read_with("2147483647.xml", "TLVB");
    t.set(2147483647, "a", "x", true, false);
    t.set(2147483646, "a", "x", true, false);
    // The write to 2147483646 logs nothing, so that id is accepted; it leaves new_row only
    // 2147483647, which is out of range.
    t.new_row(true);
    std::string table_name = "Table " + dir.path + "/t: ";
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           table_name + "row id of 2147483647.xml out of range, skipped",
                           table_name + "row id 2147483647 out of range, ignoring request",
                           table_name + "no row id left, row not created"}));
}

}  // namespace
