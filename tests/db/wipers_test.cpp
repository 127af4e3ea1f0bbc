// The wiper list: files registered under a context go with the context, and
// at start everything but recordings goes; the table ends empty. Names from
// the table stay inside the working directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "db/wipers.h"
#include "db/column_names.h"
#include "db_test_dir.h"
#include "tests/common/log_capture.h"

namespace {

// Runs in a fresh working directory: the wiper names are relative to it.
struct wiper_files : ::testing::Test {
    db_test_dir dir;
    std::string previous_dir;

    void SetUp() override
    {
        char buffer[4096];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        previous_dir = buffer;
        ASSERT_EQ(chdir(dir.path.c_str()), 0);
        wipers.add_column("context", true);
        wipers.add_column("name", true);
        wipers.add_column("info", false);
        read_table(wipers, "wipers", 0, 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(previous_dir.c_str()), 0); }
    str file(const std::string& name)
    {
        std::ofstream(dir.path + "/" + name) << "data";
        return str(name.c_str());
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
    add_wiper("room1", "never-created.wav");   // logged, row still goes
    wipe_context("room1");
    EXPECT_FALSE(exists("a.wav"));
    EXPECT_FALSE(exists("b.wav"));
    EXPECT_TRUE(exists("c.wav"));
    EXPECT_EQ(wipers.row_count(), 1);
    EXPECT_EQ(wipers.get(wipers.first_row_id(), column::context), "room2");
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
    read_table(wipers, "wipers", 0, 0);
    ASSERT_EQ(wipers.row_count(), 2);
    run_wipers();
    EXPECT_FALSE(exists("a.wav"));
    EXPECT_TRUE(exists("call.wav"));
    EXPECT_EQ(wipers.row_count(), 0);
    read_table(wipers, "wipers", 0, 0);
    EXPECT_EQ(wipers.row_count(), 0);
    EXPECT_EQ(wipers.next_id, 1);
}

// Only names inside the working directory go; the others are logged, their
// files stay, and their rows go all the same.
TEST_F(wiper_files, names_outside_the_working_directory_stay)
{
    db_test_dir outside;
    std::ofstream(outside.path + "/victim.txt") << "keep";
    ASSERT_EQ(mkdir("recordings", 0700), 0);
    ASSERT_EQ(mkdir("sub", 0700), 0);
    ASSERT_EQ(symlink(outside.path.c_str(), "recordings/link"), 0);
    ASSERT_EQ(symlink((outside.path + "/victim.txt").c_str(), "sub/link.txt"), 0);
    std::string relative_outside = "../" + outside.path.substr(outside.path.rfind('/') + 1) + "/victim.txt";
    struct wiper_case {
        std::string context, name;
        bool removed;       // the name is gone afterwards
        bool logged;        // the refusal is logged
        const char* why;
    } cases[] = {
        {"conf", "recordings/t1.wav", true, false, "inside"},
        {"conf", "sub/link.txt", true, false, "a link inside: the link goes, not its target"},
        {"record", "recordings/r.wav", false, false, "recordings stay at start"},
        {"conf", relative_outside, false, true, "a .. component"},
        {"conf", outside.path + "/victim.txt", false, true, "absolute"},
        {"conf", "recordings/link/victim.txt", false, true, "a directory link that leads outside"},
        {"conf", "recordings/./../" + relative_outside, false, true, ".. further in"},
    };
    file("recordings/t1.wav");
    file("recordings/r.wav");
    for (const wiper_case& c : cases)
        add_wiper(c.context.c_str(), c.name.c_str());
    log_capture_start();
    run_wipers();
    for (const wiper_case& c : cases) {
        struct stat st;
        EXPECT_EQ(lstat(c.name.c_str(), &st) != 0, c.removed) << c.why;
        std::string line = "Wipers: not removing " + c.name + ": not a file of the working directory";
        EXPECT_EQ(log_capture_has(line), c.logged) << c.why;
    }
    EXPECT_EQ(slurp(outside.path + "/victim.txt"), "keep");
    EXPECT_EQ(wipers.row_count(), 0);
}

TEST_F(wiper_files, a_context_wipe_keeps_names_outside_too)
{
    db_test_dir outside;
    std::ofstream(outside.path + "/victim.txt") << "keep";
    add_wiper("room1", (outside.path + "/victim.txt").c_str());
    add_wiper("room1", file("a.wav"));
    wipe_context("room1");
    EXPECT_FALSE(exists("a.wav"));
    EXPECT_EQ(slurp(outside.path + "/victim.txt"), "keep");
    EXPECT_EQ(wipers.row_count(), 0);
}

}  // namespace
