// The first file of a new row: linked in whole under its name, 0600 whatever
// the umask, into the directory that stands at the table's path when the row
// is written; a write that cannot land is logged and the row stays unwritten.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/new_row_file.h"
#include "db/table.h"
#include "db_test_dir.h"
#include "runtime/log.h"

namespace {

const std::string xml_head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

std::string row_text(const std::string& name)
{
    return xml_head + "<row><name>" + name + "</name></row>";
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

struct new_row_file : ::testing::Test {
    db_test_dir dir;
    std::string t_dir;
    table t{true};

    void SetUp() override
    {
        t.add_column("name", true);
        t_dir = dir.path + "/t";
        mkdir(t_dir.c_str(), 0700);
        read_table(t, dir.at("t"), 0, 0);
    }
    // A new row with its name written at once; its id.
    int write_new(const char* name)
    {
        int id = t.new_row(false);
        t.set(id, "name", name, true, false);
        return id;
    }
    std::string file_of(int id) const { return t_dir + "/" + std::to_string(id) + ".xml"; }
};

TEST_F(new_row_file, first_file_is_whole_0600_and_alone_whatever_the_umask)
{
    const mode_t umasks[] = {0, 022, 077, 0277};
    std::vector<std::string> expected = {"index.txt"};
    for (mode_t m : umasks) {
        mode_t old = umask(m);
        int id = write_new("first");
        umask(old);
        expected.insert(expected.end() - 1, std::to_string(id) + ".xml");
        struct stat st;
        ASSERT_EQ(stat(file_of(id).c_str(), &st), 0) << "umask " << m;
        EXPECT_EQ(st.st_mode & 07777, 0600u) << "umask " << m;
        EXPECT_EQ(slurp(file_of(id)), row_text("first")) << "umask " << m;
        EXPECT_FALSE(t.rows[id].changed) << "umask " << m;
        // The next write of the row replaces its file.
        t.set(id, "name", "second", true, false);
        EXPECT_EQ(slurp(file_of(id)), row_text("second")) << "umask " << m;
    }
    // No temporary or unnamed file left a name behind.
    EXPECT_EQ(entries_of(t_dir), expected);
}

// Linked by the file's descriptor, then by its /proc name (the form a system
// that refuses the first takes): each lands whole, 0600, and neither replaces
// a file already at the name.
TEST_F(new_row_file, both_link_forms_land_whole_and_never_over_a_file)
{
    for (bool by_proc_name : {false, true}) {
        new_row_file_links_by_proc_name = by_proc_name;
        std::string path = t_dir + (by_proc_name ? "/by-proc.xml" : "/by-descriptor.xml");
        EXPECT_EQ(write_new_row_file(str(row_text("linked").c_str()), str(path.c_str())), new_row_file_written)
            << by_proc_name;
        EXPECT_EQ(slurp(path), row_text("linked")) << by_proc_name;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << by_proc_name;
        EXPECT_EQ(write_new_row_file(str("other"), str(path.c_str())), new_row_file_not_made) << by_proc_name;
        EXPECT_EQ(slurp(path), row_text("linked")) << by_proc_name;
    }
    new_row_file_links_by_proc_name = false;
}

// The table's directory changes under it after the load: the row lands in
// what stands at the path now, never in a directory no longer there.
TEST_F(new_row_file, directory_removed_or_replaced_after_the_load)
{
    struct change {
        const char* what;
        void (*make)(const std::string& t_dir);
    };
    const change changes[] = {
        {"removed", [](const std::string& d) { std::filesystem::remove_all(d); }},
        {"replaced",
         [](const std::string& d) {
             std::filesystem::remove_all(d + ".old");
             std::filesystem::rename(d, d + ".old");
             mkdir(d.c_str(), 0700);
         }},
    };
    // index.txt is written once for many rows, so the rows alone meet the change.
    t.index_headroom = 64;
    for (const change& c : changes) {
        write_new("before");
        c.make(t_dir);
        int id = write_new(c.what);
        EXPECT_EQ(slurp(file_of(id)), row_text(c.what)) << c.what;
        EXPECT_FALSE(t.rows[id].changed) << c.what;
        EXPECT_FALSE(exists(dir.path + "/t.old/" + std::to_string(id) + ".xml")) << c.what;
    }
    table again(true);
    again.add_column("name", true);
    read_table(again, dir.at("t"), 0, 0);
    EXPECT_EQ(again.find_row("name", "replaced"), t.find_row("name", "replaced"));
}

TEST_F(new_row_file, a_write_that_cannot_land_is_logged_and_the_row_kept_for_the_next)
{
    log_up = true;
    set_log_level(9);
    set_log_file("");
    set_log_category(0, true);
    log_entries.clear();
    // A plain file where the directory was: nothing can be made under it.
    std::filesystem::remove_all(t_dir);
    put(t_dir, "not a directory");
    int id = write_new("kept");
    ASSERT_GT(id, 0);
    EXPECT_TRUE(t.rows[id].changed);
    bool logged = false;
    for (auto& e : log_entries)
        logged = logged || to_std(e.text) == "Could not open " + to_std(t.row_path(id)) + " for writing";
    log_up = false;
    EXPECT_TRUE(logged);

    std::filesystem::remove(t_dir);
    mkdir(t_dir.c_str(), 0700);
    t.write_row(id, false);
    EXPECT_FALSE(t.rows[id].changed);
    EXPECT_EQ(slurp(file_of(id)), row_text("kept"));
}

// A file put at the id after the row was made (a restore unpacking its
// archive meanwhile) is replaced whole by the row's own, as any later write is.
TEST_F(new_row_file, a_file_that_appears_before_the_first_write_is_replaced_whole)
{
    int id = t.new_row(false);
    put(file_of(id), "TLVB");
    t.set(id, "name", "mine", true, false);
    EXPECT_FALSE(t.rows[id].changed);
    EXPECT_EQ(slurp(file_of(id)), row_text("mine"));
    EXPECT_EQ(entries_of(t_dir), (std::vector<std::string>{std::to_string(id) + ".xml", "index.txt"}));
}

}   // namespace
