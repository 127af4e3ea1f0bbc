// Whole-file helpers on a real temporary directory: directory creation, modes
// whatever the umask, the failure texts, reads of special files, listings.
#include <fcntl.h>
#include <sys/stat.h>

#include "runtime/files.h"
#include "test_dir.h"

namespace {

using files_test = temp_dir_test;

// The mask keeps the set-ID and sticky bits along with the permissions, so an unexpected one fails
// the comparison. A path that does not exist gives -1, which no mode can equal.
int mode_of(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return -1;
    return st.st_mode & 07777;
}

TEST_F(files_test, write_creates_missing_directories_and_the_file)
{
    EXPECT_TRUE(write_file("hello", "a/b/c.txt"));
    EXPECT_EQ(slurp("a/b/c.txt"), "hello");
    EXPECT_EQ(mode_of("a"), 0700);
    EXPECT_EQ(mode_of("a/b"), 0700);
}

TEST_F(files_test, write_turns_backslashes_into_slashes)
{
    // The C++ literal holds a single backslash, so the file lands in a new directory p and not
    // under a name containing the backslash.
    EXPECT_TRUE(write_file("x", "p\\q.txt"));
    EXPECT_EQ(slurp("p/q.txt"), "x");
}

TEST_F(files_test, absolute_path_creates_only_missing_directories)
{
    std::string path = dir + "/x/y.txt";
    EXPECT_TRUE(write_file("abc", path.c_str()));
    EXPECT_EQ(slurp(path), "abc");
}

TEST_F(files_test, modes_are_0600_and_0700_whatever_the_umask)
{
    // 0277 is the hard case: a plain create would turn 0600 into 0400 and 0700 into 0500, and a
    // directory of mode 0500 refuses new files to an ordinary user. The mask 0 checks the other
    // side, that no extra bits are granted.
    const mode_t umasks[] = {0, 022, 077, 0277};
    int n = 0;
    for (mode_t m : umasks) {
        // The umask belongs to the whole process. Until it is restored only EXPECT checks are
        // used, since an ASSERT would return with the changed mask still in force.
        mode_t old = umask(m);
        // A new directory for each pass, so that it too is created under the mask being tested.
        std::string d = "u" + std::to_string(n++);
        std::string f = d + "/file.txt";
        std::string g = d + "/appended.txt";
        EXPECT_TRUE(write_file("secret", f.c_str()));
        EXPECT_TRUE(append_file("secret", g.c_str()));
        umask(old);
        EXPECT_EQ(mode_of(d.c_str()), 0700) << "umask " << m;
        EXPECT_EQ(mode_of(f.c_str()), 0600) << "umask " << m;
        EXPECT_EQ(mode_of(g.c_str()), 0600) << "umask " << m;
    }
}

TEST_F(files_test, write_replaces_content_and_leaves_no_temporary)
{
    ASSERT_TRUE(write_file("a long first content", "f.txt"));
    // The second text is shorter on purpose: overwriting in place without truncating would leave
    // "shortg first content".
    ASSERT_TRUE(write_file("short", "f.txt"));
    EXPECT_EQ(slurp("f.txt"), "short");
    EXPECT_EQ(text(list_directory(".", false)), "f.txt\r\n");
}

TEST_F(files_test, empty_text_truncates_to_zero_bytes)
{
    ASSERT_TRUE(write_file("content", "e.txt"));
    EXPECT_TRUE(write_file("", "e.txt"));
    EXPECT_EQ(get_file_size("e.txt"), 0);
    EXPECT_TRUE(read_file("e.txt", false).empty());
}

TEST_F(files_test, write_under_a_regular_file_fails_with_the_open_text)
{
    // A regular file cannot serve as a directory, so no file can be opened beneath it, whatever
    // the permissions.
    ASSERT_TRUE(write_file("x", "plain"));
    EXPECT_FALSE(write_file("y", "plain/sub/f.txt"));
    // Checked before the append, as logged() does not clear what it returns and a later message
    // would join the list.
    EXPECT_EQ(logged(), std::vector<std::string>{"Could not open plain/sub/f.txt for writing"});
    EXPECT_FALSE(append_file("y", "plain/g.txt"));
}

TEST_F(files_test, write_over_a_directory_fails_with_the_write_text)
{
    // The target exists as a directory, so the failure comes later than the open and has its own
    // text. The listing shows that the failed write left nothing beside d.
    ASSERT_EQ(mkdir("d", 0700), 0);
    EXPECT_FALSE(write_file("y", "d"));
    EXPECT_EQ(logged(), std::vector<std::string>{"Could not write d"});
    EXPECT_EQ(text(list_directory(".", false)), "d\r\n");
}

TEST_F(files_test, append_adds_to_the_end)
{
    EXPECT_TRUE(append_file("one ", "l/a.txt"));
    EXPECT_TRUE(append_file("two", "l/a.txt"));
    EXPECT_EQ(slurp("l/a.txt"), "one two");
}

TEST_F(files_test, read_of_a_missing_file_is_null_and_silent)
{
    EXPECT_TRUE(read_file("missing.txt", false).empty());
    // read_file gives an empty result for a missing file and for an unreadable one; the status
    // tells them apart.
    str out;
    EXPECT_EQ(read_file_status("missing.txt", false, out), read_missing);
    EXPECT_TRUE(logged().empty());
}

TEST_F(files_test, read_returns_the_whole_content)
{
    std::string big(100000, 'z');
    // A zero byte in the middle shows that the content is handled by length in both directions.
    big[4711] = 0;
    ASSERT_TRUE(write_file(str(big.data(), (int)big.size()), "big.bin"));
    str got;
    EXPECT_EQ(read_file_status("big.bin", false, got), read_ok);
    EXPECT_EQ(text(got), big);
}

TEST_F(files_test, read_of_a_proc_file_reads_to_the_end)
{
    // Files in /proc report a size of 0, so a reader that relied on the size would return nothing.
    str status = read_file("/proc/self/status", false);
    EXPECT_GT(status.length(), 100);
    EXPECT_EQ(text(status).rfind("Name:", 0), 0u);
}

TEST_F(files_test, unreadable_file_is_a_failure_not_an_empty_file)
{
    // A directory can be opened for reading, but reading from it fails, which reaches the error
    // path after a successful open.
    ASSERT_EQ(mkdir("adir", 0700), 0);
    // Starts with old content to show that a failed read clears out, so a caller cannot take it
    // for the file's text.
    str out = "stale";
    EXPECT_EQ(read_file_status("adir", false, out), read_failed);
    EXPECT_TRUE(out.empty());
}

TEST_F(files_test, short_read_is_a_failure)
{
    // sysfs reports a size of one page and yields only a few bytes.
    const char* path = "/sys/devices/system/cpu/online";
    struct stat st;
    // Needs a reported size well above the few bytes of content. Where the path is absent or its
    // size is small the test is skipped. Unlike the size 0 of /proc, a nonzero size is a promise
    // the read must meet.
    if (stat(path, &st) != 0 || st.st_size <= 64)
        GTEST_SKIP() << "no sysfs file with a size larger than its content";
    str out;
    EXPECT_EQ(read_file_status(path, false, out), read_failed);
    EXPECT_TRUE(read_file(path, false).empty());
}

TEST_F(files_test, list_directory_with_details)
{
    ASSERT_EQ(mkdir("logs", 0700), 0);
    ASSERT_EQ(mkdir("logs/d", 0700), 0);
    ASSERT_TRUE(write_file("12345", "logs/f"));
    struct stat st;
    ASSERT_EQ(stat("logs/d", &st), 0);
    // The size of a directory depends on the file system, so it is taken from stat instead of
    // being written down.
    std::string d_line = "d dir " + std::to_string((int)st.st_size) + "\r\n";
    std::string listing = text(list_directory("logs", true));
    // The order of entries is not fixed. The total length together with both lines being found
    // proves that there is nothing else.
    EXPECT_EQ(listing.size(), d_line.size() + std::string("f file 5\r\n").size());
    EXPECT_NE(listing.find(d_line), std::string::npos);
    EXPECT_NE(listing.find("f file 5\r\n"), std::string::npos);
    EXPECT_EQ(text(list_directory("logs/", true)), listing);
    EXPECT_TRUE(list_directory("nowhere", true).empty());
}

TEST_F(files_test, append_to_file_trims_the_path)
{
    struct case_t {
        const char* path;
        bool ok;
        const char* file;
    };
    // Blanks and line ends are cut from both sides of the path. If nothing remains the call
    // returns false, and the listing at the end confirms that no file was made.
    const case_t cases[] = {{" \t", false, nullptr}, {"", false, nullptr}, {"  t.txt\r\n", true, "t.txt"}};
    for (const case_t& c : cases) {
        EXPECT_EQ(append_to_file(c.path, "x"), c.ok) << c.path;
        if (c.file) {
            EXPECT_EQ(slurp(c.file), "x");
        }
    }
    EXPECT_EQ(text(list_directory(".", false)), "t.txt\r\n");
}

TEST_F(files_test, remove_and_rename_use_backslash_paths_unchanged)
{
    ASSERT_EQ(mkdir("a", 0700), 0);
    ASSERT_TRUE(write_file("inner", "a/b"));
    // Opened directly, because write_file would turn this name into a/b. Now a/b and a file whose
    // name contains a backslash exist side by side, and a rename or remove that converted the path
    // would hit the wrong one.
    int fd = open("a\\b", O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_TRUE(rename_file("a\\b", "a\\c"));
    EXPECT_EQ(get_file_size("a/b"), 5);
    EXPECT_TRUE(remove_file("a\\c", false));
    EXPECT_EQ(slurp("a/b"), "inner");
    EXPECT_TRUE(logged().empty());
}

TEST_F(files_test, remove_and_rename_failures_are_logged)
{
    // With true a missing file is not logged, yet the result is still false.
    EXPECT_FALSE(remove_file("gone.txt", true));
    EXPECT_TRUE(logged().empty());
    EXPECT_FALSE(remove_file("gone.txt", false));
    EXPECT_FALSE(rename_file("gone.txt", "other.txt"));
    std::vector<std::string> expected = {"Cannot remove file gone.txt", "Cannot rename file gone.txt to other.txt"};
    EXPECT_EQ(logged(), expected);
}

TEST_F(files_test, sizes)
{
    ASSERT_TRUE(write_file("1234567", "s.txt"));
    ASSERT_TRUE(write_file("", "z.txt"));
    EXPECT_EQ(get_file_size("s.txt"), 7);
    // Size 0 stands for a missing file as well as an empty one, and is_nonempty_file is false for
    // both.
    EXPECT_EQ(get_file_size("none"), 0);
    EXPECT_TRUE(is_nonempty_file("s.txt"));
    EXPECT_FALSE(is_nonempty_file("z.txt"));
    EXPECT_FALSE(is_nonempty_file("none"));
}

TEST_F(files_test, make_directories_skips_the_last_component)
{
    // Only what precedes the last slash is created, so the path of a file can be passed as it is.
    EXPECT_TRUE(make_directories("m/n/o"));
    EXPECT_EQ(mode_of("m/n"), 0700);
    EXPECT_EQ(mode_of("m/n/o"), -1);
}

} // namespace
