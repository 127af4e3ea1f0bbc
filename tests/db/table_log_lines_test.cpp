// The log lines of the table store: a write to a missing row that is refused,
// and a row file that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "db/table.h"
#include "db_test_dir.h"
#include "runtime/log.h"

namespace {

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
    legs.set(50, "ref", "x", true, true);
    EXPECT_TRUE(lines().empty());
    set_log_level(2);
    legs.set(50, "ref", "x", true, true);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Writing to row that does not exist, ignoring request"}));
    EXPECT_FALSE(legs.has_row(50));
}

TEST_F(table_log, unreadable_row_file)
{
    db_test_dir dir;
    std::filesystem::create_directory(dir.path + "/t");
    std::ofstream(dir.path + "/t/4.xml") << "garbage";
    table t(true);
    t.add_column("a", false);
    read_table(t, dir.at("t"), 0, 0);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Table " + dir.path + "/t: cannot read row file " +
                                                 dir.path + "/t/4.xml, skipped"}));
}

}  // namespace
