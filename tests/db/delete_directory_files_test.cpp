// Deleting the files under a directory that a configuration document names:
// the tree is emptied of files but keeps its directories and its
// dot-directories; paths that leave the working directory, absolute paths and
// symbolic links on the way are refused and logged.
#include <sys/stat.h>
#include <unistd.h>

#include "db/config_xml.h"
#include "schema_test_support.h"

namespace delete_directory_files_test {

using delete_directory_files_in_tree = schema_test;

// The parent directories are made first, because opening a stream creates the file but no
// directory. The path needs a directory part, as an empty parent path cannot be created.
void make_file(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "x";
}

TEST_F(delete_directory_files_in_tree, empties_the_tree_but_keeps_directories_and_dot_directories)
{
    // Two kinds of dot entry are set side by side: the file .e goes like any other, while .keep is
    // a directory and so shields the d.wav inside it.
    const char* files[] = {"recordings/tmp/a.wav", "recordings/tmp/sub/b.wav", "recordings/tmp/sub/deeper/c",
                           "recordings/tmp/.keep/d.wav", "recordings/tmp/.e", "recordings/other.wav",
                           "outside/target.txt"};
    for (const char* f : files)
        make_file(f);
    // The target is resolved from the link's own directory, so ../../outside is the top-level
    // outside directory. Removing the link must leave target.txt alone.
    ASSERT_EQ(symlink("../../outside", "recordings/tmp/link"), 0);
    // The leading blank, the trailing slash and the line break must not keep the directory from
    // being found.
    EXPECT_TRUE(delete_directory_files(" recordings/tmp/\r\n"));
    struct expect_t {
        const char* path;
        bool exists;
    } expected[] = {
        {"recordings/tmp/a.wav", false},     {"recordings/tmp/sub/b.wav", false},
        {"recordings/tmp/sub/deeper/c", false}, {"recordings/tmp/.e", false},
        {"recordings/tmp/.keep/d.wav", true}, {"recordings/tmp/sub/deeper", true},
        {"recordings/tmp", true},             {"recordings/other.wav", true},
        {"outside/target.txt", true},         {"recordings/tmp/link", false},
    };
    // symlink_status looks at the link itself. Following it would report a link left dangling as
    // gone.
    for (const expect_t& e : expected)
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(e.path)), e.exists) << e.path;
}

TEST_F(delete_directory_files_in_tree, paths_outside_the_working_directory_are_refused)
{
    // This directory lies beside the test's own and its name merely continues that name, so a
    // plain prefix comparison would take it for inside. It is removed by hand below.
    std::string outside = dir + "-outside";
    make_file(outside + "/keep.txt");
    make_file("inside/keep.txt");
    make_file("real/keep.txt");
    ASSERT_EQ(symlink(outside.c_str(), "inside/escape"), 0);
    ASSERT_EQ(symlink("real", "alias"), 0);
    // Going down first does not excuse climbing out (inside/../..), and the working directory
    // itself is refused too. alias leads to a directory inside, yet is refused for being a link.
    const char* refused[] = {"../x", "/tmp", "inside/../..", "inside/./escape", "", ".", "/",
                             "..\\x", "inside//escape", "inside/escape", "alias", outside.c_str()};
    for (const char* path : refused) {
        // Emptying the log before each path makes the count of one belong to that path alone.
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        EXPECT_FALSE(delete_directory_files(path)) << path;
        EXPECT_EQ(count_lines_starting("Configuration: Refusing to delete files under"), 1) << path;
    }
    EXPECT_TRUE(std::filesystem::exists(outside + "/keep.txt"));
    EXPECT_TRUE(std::filesystem::exists("inside/keep.txt"));
    EXPECT_TRUE(std::filesystem::exists("real/keep.txt"));
    std::filesystem::remove_all(outside);
    // Paths inside that are no directory do nothing and say nothing.
    EXPECT_TRUE(delete_directory_files("missing/dir"));
    // True means the path was not refused, not that something was deleted: the plain file
    // survives.
    EXPECT_TRUE(delete_directory_files("inside/keep.txt"));
    EXPECT_TRUE(std::filesystem::exists("inside/keep.txt"));
}

TEST_F(delete_directory_files_in_tree, document_command_deletes_or_refuses)
{
    make_file("recordings/tmp/a.wav");
    make_file("recordings/b.wav");
    // Element names match in any case and with a namespace prefix. The two refusals do not stop
    // the third command from running.
    apply_configuration("<DeleteDirectory>../recordings</DeleteDirectory><deletedirectory>/tmp</deletedirectory>"
                        "<x:DELETEDIRECTORY>recordings/tmp</x:DELETEDIRECTORY>");
    EXPECT_FALSE(std::filesystem::exists("recordings/tmp/a.wav"));
    EXPECT_TRUE(std::filesystem::exists("recordings/b.wav"));
    EXPECT_EQ(count_lines_starting("Configuration: Refusing to delete files under"), 2);
}

}  // namespace delete_directory_files_test
