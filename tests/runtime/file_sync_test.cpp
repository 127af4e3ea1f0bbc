// Files written with flush_soon: in place at once, flushed to disk by the
// flusher without the writer waiting, and many writes sharing one flush.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "runtime/file_sync.h"
#include "runtime/files.h"
#include "test_dir.h"

namespace {

using file_sync_test = temp_dir_test;

// Waits up to ten seconds for the flush count to pass before.
bool flushed_after(long before)
{
    for (int i = 0; i < 1000 && file_sync_count() <= before; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return file_sync_count() > before;
}

TEST_F(file_sync_test, written_file_is_in_place_at_once_and_flushed_without_the_writer)
{
    file_sync_now();
    long before = file_sync_count();
    ASSERT_TRUE(write_file("first", "d/f.xml", flush_soon));
    ASSERT_TRUE(write_file("second", "d/f.xml", flush_soon));
    EXPECT_EQ(slurp("d/f.xml"), "second");
    EXPECT_EQ(text(list_directory("d", false)), "f.xml\r\n") << "no temporary file left";
    EXPECT_TRUE(flushed_after(before));
}

TEST_F(file_sync_test, writes_in_one_window_share_a_flush)
{
    file_sync_now();
    long before = file_sync_count();
    const int files = 100;
    for (int i = 0; i < files; i++)
        ASSERT_TRUE(write_file(str::format("row %d", i), str::format("t/%d.xml", i), flush_soon));
    file_sync_now();
    long flushes = file_sync_count() - before;
    EXPECT_GE(flushes, 1);
    EXPECT_LT(flushes, files);
    EXPECT_EQ(slurp("t/99.xml"), "row 99");
}

// The flush is found by the file system of the file written: a directory
// removed and made again, or another directory of the same file system, is
// written into and flushed like the first.
TEST_F(file_sync_test, directories_made_again_or_new_are_written_and_flushed)
{
    const char* paths[] = {"d/f.xml", "d/g.xml", "e/deeper/h.xml", "bare.xml"};
    ASSERT_TRUE(write_file("first", "d/f.xml", flush_soon));
    ASSERT_EQ(remove("d/f.xml"), 0);
    ASSERT_EQ(rmdir("d"), 0);
    for (const char* path : paths) {
        file_sync_now();
        long before = file_sync_count();
        ASSERT_TRUE(write_file(path, path, flush_soon)) << path;
        EXPECT_EQ(slurp(path), path);
        EXPECT_TRUE(flushed_after(before)) << path;
    }
    struct stat st;
    ASSERT_EQ(stat("e/deeper", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(file_sync_test, flush_now_with_nothing_waiting_returns)
{
    file_sync_now();
    long before = file_sync_count();
    file_sync_now();
    EXPECT_EQ(file_sync_count(), before);
}

TEST(temporary_file_name, base_of_an_unfinished_write)
{
    struct {
        const char* name;
        const char* base;   // null: not a temporary file's name
    } cases[] = {
        {"5.xml.a1B2c3", "5.xml"},
        {"index.txt.XXXXXX", "index.txt"},
        {"x.000000", "x"},
        {".a1B2c3", nullptr},           // no name before it
        {"5.xml.a1B2c", nullptr},       // five characters
        {"5.xml.a1B2c34", nullptr},     // seven
        {"5.xml.a1-2c3", nullptr},      // not a letter or digit
        {"5.xml.unreadable", nullptr},
        {"5.xml", nullptr},
        {"", nullptr},
    };
    for (auto& c : cases) {
        str base = temporary_file_base(c.name);
        if (c.base)
            EXPECT_EQ(std::string(base.data(), (size_t)base.length()), c.base) << c.name;
        else
            EXPECT_TRUE(base.empty()) << c.name;
    }
}

}   // namespace
