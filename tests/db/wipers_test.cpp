// The wiper list: files registered under a context go with the context, and
// at start everything but recordings goes; the table ends empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "db/wipers.h"
#include "db_test_dir.h"

namespace {

struct wiper_files : ::testing::Test {
    db_test_dir dir;

    void SetUp() override
    {
        wipers.add_column("context", true);
        wipers.add_column("name", true);
        wipers.add_column("info", false);
        read_table(wipers, dir.at("wipers"), 0, 0);
    }
    str file(const std::string& name)
    {
        std::ofstream(dir.path + "/" + name) << "data";
        return dir.at(name);
    }
    bool exists(const std::string& name)
    {
        struct stat st;
        return stat((dir.path + "/" + name).c_str(), &st) == 0;
    }
};

TEST_F(wiper_files, context_wipe_removes_its_files_and_rows_only)
{
    add_wiper("room1", file("a.wav"));
    add_wiper("room1", file("b.wav"));
    add_wiper("room2", file("c.wav"));
    add_wiper("room1", dir.at("never-created.wav"));   // logged, row still goes
    wipe_context("room1");
    EXPECT_FALSE(exists("a.wav"));
    EXPECT_FALSE(exists("b.wav"));
    EXPECT_TRUE(exists("c.wav"));
    EXPECT_EQ(wipers.row_count(), 1);
    EXPECT_EQ(wipers.get(wipers.first_row_id(), "context"), "room2");
}

TEST_F(wiper_files, one_row_per_path_and_the_last_context_wins)
{
    str path = file("a.wav");
    add_wiper("room1", path);
    add_wiper("room2", path);
    EXPECT_EQ(wipers.row_count(), 1);
    wipe_context("room1");
    EXPECT_TRUE(exists("a.wav"));
    wipe_context("room2");
    EXPECT_FALSE(exists("a.wav"));
}

TEST_F(wiper_files, rows_are_saved_and_start_up_keeps_recordings)
{
    add_wiper("room1", file("a.wav"));
    add_wiper("record", file("call.wav"));
    // The rows are on disk: a fresh load finds them.
    read_table(wipers, dir.at("wipers"), 0, 0);
    ASSERT_EQ(wipers.row_count(), 2);
    run_wipers();
    EXPECT_FALSE(exists("a.wav"));
    EXPECT_TRUE(exists("call.wav"));
    EXPECT_EQ(wipers.row_count(), 0);
    read_table(wipers, dir.at("wipers"), 0, 0);
    EXPECT_EQ(wipers.row_count(), 0);
    EXPECT_EQ(wipers.next_id, 1);
}

}  // namespace
