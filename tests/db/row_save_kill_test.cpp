// A process killed with SIGKILL in the middle of saving rows leaves each row
// file whole, old or new, and the next read of the table removes the
// temporary files of the saves it cut short; one killed while making new rows
// leaves no part of a new row's first file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "db/table.h"
#include "db_test_dir.h"
#include "runtime/files.h"
#include "tests/common/test_paths.h"

extern char** environ;

namespace {

const int value_size = 1 << 20;

bool is_temporary(const std::string& name)
{
    return !temporary_file_base(str(name.data(), (int)name.size())).empty();
}

// A whole row file of the saver: "TLVB", the record of column "v" and
// value_size bytes of one letter.
bool is_whole_row(const std::string& bytes)
{
    const std::string head = std::string("TLVB\0\1v", 7) + std::string("\0\x10\0\0", 4);
    if (bytes.size() != head.size() + value_size || bytes.compare(0, head.size(), head) != 0)
        return false;
    char letter = bytes[head.size()];
    return letter >= 'a' && letter <= 'z' &&
           bytes.find_first_not_of(letter, head.size()) == std::string::npos;
}

// mode "new": the saver makes new rows instead of saving rows 1 to 3.
pid_t start_saver(const std::string& dir, const char* mode = nullptr)
{
    std::string program = std::string(PBX_BIN_DIR) + "/db_row_saver";
    std::string size = std::to_string(value_size);
    char* argv[] = {(char*)program.c_str(), (char*)dir.c_str(), (char*)size.c_str(), (char*)mode, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return -1;
    return pid;
}

// The inode of a file, 0 when there is none: every save renames a new file
// over the row's name.
ino_t inode_of(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Waits up to ten seconds for saved() to hold.
bool wait_for(const std::function<bool()>& saved)
{
    for (int i = 0; i < 10000; i++) {
        if (saved())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Starts the saver, waits for its first save, lets it go on for a time that
// differs by round (saves go on all the time: many moments land inside one)
// and kills it.
void save_then_kill(const std::string& t_dir, const char* mode, int round, const std::function<bool()>& saved)
{
    pid_t pid = start_saver(t_dir, mode);
    ASSERT_GT(pid, 0);
    bool started = wait_for(saved);
    std::this_thread::sleep_for(std::chrono::milliseconds(round * 37 % 100));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "round " << round;
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
}

TEST(row_save_kill, a_killed_save_leaves_the_old_or_the_new_row_and_no_stray_file)
{
    db_test_dir dir;
    std::string t_dir = dir.path + "/t";
    const std::vector<std::string> clean = {"1.xml", "2.xml", "3.xml", "index.txt"};
    int cut_saves = 0;
    // At least twelve kills, and on until one of them has cut a save short.
    for (int round = 0; round < 80 && (round < 12 || cut_saves == 0); round++) {
        ino_t before = inode_of(t_dir + "/3.xml");
        // Row 3 saved at least once.
        save_then_kill(t_dir, nullptr, round, [&] {
            ino_t now = inode_of(t_dir + "/3.xml");
            return now != 0 && now != before;
        });
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        for (const std::string& name : entries_of(t_dir))
            cut_saves += is_temporary(name);
        for (int id = 1; id <= 3; id++)
            EXPECT_TRUE(is_whole_row(slurp(t_dir + "/" + std::to_string(id) + ".xml")))
                << "round " << round << " row " << id;

        table t(true);
        t.add_column("v", false);
        read_table(t, dir.at("t"), 0, 0);
        EXPECT_EQ(t.row_count(), 3);
        EXPECT_EQ(entries_of(t_dir), clean) << "round " << round;
    }
    EXPECT_GT(cut_saves, 0) << "no kill landed in the middle of a save";
}

bool is_row_file(const std::string& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

// A row file in the directory.
bool has_a_row_file(const std::string& dir)
{
    if (std::filesystem::exists(dir))
        for (const std::string& name : entries_of(dir))
            if (is_row_file(name))
                return true;
    return false;
}

// The first file of a new row is linked in only once whole: a kill at any
// moment leaves no part of one and no other name.
TEST(row_save_kill, a_killed_first_save_of_a_new_row_leaves_no_part_of_it)
{
    db_test_dir dir;
    std::string t_dir = dir.path + "/t";
    for (int round = 0; round < 12; round++) {
        save_then_kill(t_dir, "new", round, [&] { return has_a_row_file(t_dir); });
        ASSERT_FALSE(::testing::Test::HasFatalFailure());

        int row_files = 0;
        for (const std::string& name : entries_of(t_dir)) {
            // index.txt is renamed into place; the next read removes a cut write of it.
            if (name == "index.txt" || temporary_file_base(str(name.data(), (int)name.size())) == "index.txt")
                continue;
            ASSERT_TRUE(is_row_file(name)) << "round " << round << " left " << name;
            EXPECT_TRUE(is_whole_row(slurp(t_dir + "/" + name))) << "round " << round << " " << name;
            row_files++;
        }
        table t(true);
        t.add_column("v", false);
        read_table(t, dir.at("t"), 0, 0);
        EXPECT_EQ(t.row_count(), row_files) << "round " << round;
        for (const std::string& name : entries_of(t_dir))
            EXPECT_TRUE(name == "index.txt" || is_row_file(name)) << "round " << round << " left " << name;
        // The next round starts without rows, so the directory stays small.
        for (const std::string& name : entries_of(t_dir))
            if (is_row_file(name))
                std::filesystem::remove(t_dir + "/" + name);
    }
}

}   // namespace
