// A persistent table on disk: index.txt, which directory entries load as rows,
// row files written 0600 and whole, failed writes retried, unreadable row
// files kept, and pauses while loading.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/table.h"
#include "db_test_dir.h"
#include "runtime/mutex.h"

namespace table_files_test {

// Accepts a directory as well as a file, which the test of a missing table directory relies on.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Start of a row file in XML form. Files that begin with TLVB are in the binary form instead, and
// those four bytes alone are a valid row without filled cells.
const std::string xml_head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// The directory exists before each test, so files can be placed there first. The table learns its
// path only from read_table, so a test has to load before it writes rows.
struct table_dir : ::testing::Test {
    db_test_dir dir;
    std::string t_dir;
    table t{true};

    void SetUp() override
    {
        t.add_column("id", false);
        // Second column, so its index is indexes[1], which a later test reads by position.
        t.add_column("name", true);
        t_dir = dir.path + "/t";
        mkdir(t_dir.c_str(), 0700);
    }
    // Reads without pauses or a lock. The result is the number of pauses made, here 0.
    int load() { return read_table(t, dir.at("t"), 0, 0); }
};

TEST_F(table_dir, only_well_named_row_files_load)
{
    put(t_dir + "/index.txt", "10");
    const char* names[] = {"12.xml", "notes.txt", "0.xml", "-3.xml", "12.xml.bak", "12.XML",
                           "012.xml", "+4.xml", " 5.xml", "6.xml.tmp", "7", ".xml"};
    // Every file holds a valid row, so the name alone decides. An id is written in plain digits,
    // above 0, with no sign, space or leading zero, and the ending is exactly .xml.
    for (const char* n : names)
        put(t_dir + "/" + n, xml_head + "<row><name>" + n + "</name></row>");
    load();
    EXPECT_EQ(t.list_rows(99, 0, false), (std::vector<int>{12}));
    EXPECT_EQ(t.get(12, "name"), "12.xml");
    EXPECT_FALSE(t.rows[12].changed);
    // Without pauses next_id is taken from index.txt even when a higher row was loaded. new_row
    // then gives 10 and 11, steps over the loaded 12 and gives 13, which leaves 14 in index.txt.
    EXPECT_EQ(t.next_id, 10);
    EXPECT_EQ(t.new_row(false), 10);
    EXPECT_EQ(t.new_row(false), 11);
    EXPECT_EQ(t.new_row(false), 13);
    EXPECT_EQ(slurp(t_dir + "/index.txt"), "14");
}

TEST_F(table_dir, index_txt_missing_empty_or_not_positive)
{
    struct {
        const char* content;   // null: no file
        int next_id;
    } cases[] = {{nullptr, 1}, {"", 1}, {"  \t+25", 25}, {"7\r\n", 7}, {"0", 1}, {"-4", 1},
                 {"abc", 1}};
    for (auto& c : cases) {
        // Removes the file of the case before, so that the null case really has none. The table is
        // reused on purpose: going from 25 to 7 shows that a read without pauses replaces next_id
        // and does not keep the larger one.
        unlink((t_dir + "/index.txt").c_str());
        if (c.content)
            put(t_dir + "/index.txt", c.content);
        load();
        EXPECT_EQ(t.next_id, c.next_id) << (c.content ? c.content : "(none)");
    }
}

TEST_F(table_dir, first_index_write_after_a_load_writes_even_an_equal_number)
{
    put(t_dir + "/index.txt", "4\n");
    load();
    // The lost newline is the proof of a write, since the number itself stays 4.
    t.write_index();
    EXPECT_EQ(slurp(t_dir + "/index.txt"), "4");
    put(t_dir + "/index.txt", "junk");
    t.write_index();   // unchanged since the last write: not written
    EXPECT_EQ(slurp(t_dir + "/index.txt"), "junk");
}

TEST_F(table_dir, headroom_reserves_ids_so_index_txt_is_written_once_per_that_many_rows)
{
    // Each write of index.txt stores next_id plus 4. Row 1 makes next_id 2 and stores 6, which
    // covers ids up to 5; row 6 makes it 7 and stores 11.
    t.index_headroom = 4;
    load();
    std::vector<std::string> written;
    for (int i = 0; i < 9; i++) {
        int id = t.new_row(false);
        t.set(id, "name", "x", true, false);
        written.push_back(slurp(t_dir + "/index.txt"));
    }
    // Ids 1..9: index.txt is written again only when next_id passes it.
    EXPECT_EQ(written, (std::vector<std::string>{"6", "6", "6", "6", "6", "11", "11", "11", "11"}));
    // A restart goes on above every id handed out, skipping the unused reserve.
    table again{true};
    again.add_column("id", false);
    again.add_column("name", true);
    read_table(again, dir.at("t"), 0, 0);
    again.index_headroom = 4;
    // Id 10 was reserved but never used, and stays a gap. Together with the nine rows read back,
    // this one makes ten.
    EXPECT_EQ(again.new_row(false), 11);
    EXPECT_EQ(again.row_count(), 10);
}

TEST_F(table_dir, filled_cells_counted_with_and_without_an_index)
{
    load();
    const char* names[] = {"", "a", "", "b", "a", ""};
    for (const char* n : names) {
        int id = t.new_row(false);
        t.set(id, "name", n, false, false);
        // Both columns get the same text, so the indexed count and the scan must agree on the
        // three filled cells.
        t.set(id, "id", n, false, false);
    }
    EXPECT_EQ(t.count_filled("name"), 3);   // indexed
    EXPECT_EQ(t.count_filled("id"), 3);     // scanned
    EXPECT_EQ(t.count_filled("none"), 0);
    // Empty cells are found by searching for an empty value: 6 rows less 3 filled leaves 3.
    EXPECT_EQ(t.row_count() - t.count_filled("name"), t.count_rows("name", ""));
}

TEST_F(table_dir, missing_directory_gives_an_empty_table)
{
    EXPECT_EQ(read_table(t, dir.at("none"), 0, 0), 0);
    EXPECT_EQ(t.row_count(), 0);
    EXPECT_EQ(t.next_id, 1);
    EXPECT_FALSE(exists(dir.path + "/none"));
    // An id chosen by the caller also moves next_id, here to 51, so that new_row cannot hand out
    // 50 again.
    t.set(50, "name", "x", true, false);   // first write creates directory, row and index
    EXPECT_EQ(slurp(dir.path + "/none/index.txt"), "51");
    EXPECT_TRUE(exists(dir.path + "/none/50.xml"));
}

TEST_F(table_dir, rows_above_index_load_and_are_stepped_over)
{
    put(t_dir + "/index.txt", "2");
    put(t_dir + "/2.xml", "TLVB");
    put(t_dir + "/3.xml", "TLVB");
    load();
    EXPECT_TRUE(t.has_row(2));   // an all-empty row still exists
    EXPECT_EQ(t.new_row(false), 4);
}

TEST_F(table_dir, row_files_are_0600_and_whole)
{
    load();
    int id = t.new_row(false);
    t.set(id, "name", "x", true, false);
    struct stat st;
    ASSERT_EQ(stat((t_dir + "/" + std::to_string(id) + ".xml").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat((t_dir + "/index.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing but the row and the index is left behind (no temporary files).
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(t_dir)) {
        (void)e;
        entries++;
    }
    // One row file and index.txt.
    EXPECT_EQ(entries, 2);
}

TEST_F(table_dir, failed_write_stays_unwritten_and_is_retried)
{
    t.set_binary_rows();
    load();
    // A directory in the row file's place makes the write fail.
    mkdir((t_dir + "/5.xml").c_str(), 0700);
    t.set(5, "name", "first", true, false);
    // The flag is what remembers the unwritten row; were it cleared here, the retry would take the
    // row for written and the value would be lost at a restart.
    EXPECT_TRUE(t.rows[5].changed);
    rmdir((t_dir + "/5.xml").c_str());
    t.write_row(5, false);
    EXPECT_FALSE(t.rows[5].changed);
    // The length is given because the text contains zero bytes: 4 for TLVB, 2 + 4 for the name, 4
    // + 5 for the value, 19 in all. The literal is split because f is a hex digit and would be
    // read as part of \x05. The empty id cell is left out.
    EXPECT_EQ(slurp(t_dir + "/5.xml"), std::string("TLVB\0\x04name\0\0\0\x05" "first", 19));
}

TEST_F(table_dir, unreadable_row_file_is_skipped_and_kept)
{
    // Three ways to be unreadable: no known form, no content, and a wrong root element.
    put(t_dir + "/index.txt", "1");
    put(t_dir + "/1.xml", "garbage, not a row");
    put(t_dir + "/2.xml", "");
    put(t_dir + "/3.xml", xml_head + "<other><name>x</name></other>");
    load();
    EXPECT_EQ(t.row_count(), 0);
    // The three files have no rows in memory, so new_row must remember or find their ids; it steps
    // over 1, 2 and 3. The deletion, the write and clear() below find no such rows and leave the
    // files alone.
    EXPECT_EQ(t.new_row(true), 4);       // never over a kept file
    t.delete_row(1);
    t.write_row(2, true);
    t.clear();
    EXPECT_EQ(slurp(t_dir + "/1.xml"), "garbage, not a row");
    EXPECT_TRUE(exists(t_dir + "/2.xml"));
    // Writing that id on purpose moves the old file aside first.
    t.set(3, "name", "new", true, false);
    EXPECT_EQ(slurp(t_dir + "/3.xml.unreadable"), xml_head + "<other><name>x</name></other>");
    EXPECT_TRUE(exists(t_dir + "/3.xml"));
    load();
    EXPECT_EQ(t.get(3, "name"), "new");
}

TEST_F(table_dir, volatile_table_reads_only_its_index)
{
    table v(false);
    v.add_column("name", false);
    put(t_dir + "/index.txt", "9");
    put(t_dir + "/4.xml", "TLVB");
    // index.txt sets next_id and the path is stored, but 4.xml is ignored because the rows of such
    // a table live in memory only.
    read_table(v, dir.at("t"), 0, 0);
    EXPECT_EQ(v.row_count(), 0);
    EXPECT_EQ(v.next_id, 9);
    EXPECT_EQ(v.dir, dir.at("t"));
}

TEST_F(table_dir, pauses_after_each_batch_with_the_lock_released)
{
    mutexes_disabled = false;
    for (int id = 1; id <= 250; id++)
        put(t_dir + "/" + std::to_string(id) + ".xml", "TLVB");
    put(t_dir + "/notes.txt", "not counted");
    mutex lock;
    lock.lock();
    // With 250 row files and batches of 100, pauses fall after 100 and 200. The count of 1 shows
    // that the caller holds the lock again on return.
    EXPECT_EQ(read_table(t, dir.at("t"), 10, 100, &lock), 2);
    EXPECT_EQ(lock.count, 1);
    lock.unlock();
    EXPECT_EQ(t.row_count(), 250);
    // A pause length of 0 turns pauses off whatever the batch size. With batches of 50 the last
    // one is full too and is followed by a pause, hence 5.
    EXPECT_EQ(read_table(t, dir.at("t"), 0, 100), 0);
    EXPECT_EQ(read_table(t, dir.at("t"), 1, 50), 5);
}

TEST_F(table_dir, loaded_rows_enter_indexes_and_lookups)
{
    put(t_dir + "/7.xml", std::string("TLVB\0\x04name\0\0\0\x01" "a", 15));
    put(t_dir + "/8.xml", std::string("TLVB\0\x04name\0\0\0\x01" "a", 15));
    load();
    EXPECT_EQ(t.count_rows("name", "a"), 2);
    // The index has an entry for each row, not for each distinct value.
    EXPECT_EQ(t.indexes[1].entries.size(), 2u);
}

TEST_F(table_dir, a_paused_read_keeps_next_id_above_every_row_file_and_the_reserved_id)
{
    for (int id = 1; id <= 5; id++)
        put(t_dir + "/" + std::to_string(id) + ".xml", "TLVB");
    // The result is the largest of three numbers: the one in index.txt, the one reserved before
    // the read, and the highest row file plus one. With files 1 to 5 and "3" that is 6; with "40"
    // and 20 reserved it is 40.
    struct {
        const char* index;   // null: no index.txt
        int before;          // next_id reserved before the read
        int after;
    } cases[] = {
        {nullptr, 1, 6},   // others may make rows in the pauses: never 1 to 5
        {"3", 1, 6},
        {nullptr, 20, 20},   // reserved ids stay reserved
        {"40", 20, 40},
    };
    for (auto& c : cases) {
        unlink((t_dir + "/index.txt").c_str());
        if (c.index)
            put(t_dir + "/index.txt", c.index);
        t.next_id = c.before;
        read_table(t, dir.at("t"), 1, 2);
        EXPECT_EQ(t.next_id, c.after) << (c.index ? c.index : "(none)") << " " << c.before;
    }
}

TEST_F(table_dir, new_row_steps_over_row_files_not_read)
{
    load();
    // Files that appear after the read (a restore unpacking its archive).
    put(t_dir + "/1.xml", xml_head + "<row><name>one</name></row>");
    put(t_dir + "/2.xml", "TLVB");
    int id = t.new_row(true);
    // Memory knows no rows here, so new_row has to look at the disk before it takes an id. Taking
    // 1 would overwrite a file that was never read.
    EXPECT_EQ(id, 3);
    EXPECT_EQ(slurp(t_dir + "/1.xml"), xml_head + "<row><name>one</name></row>");
    EXPECT_EQ(slurp(t_dir + "/2.xml"), "TLVB");
}

TEST_F(table_dir, row_ids_at_the_top_of_the_range_on_disk)
{
    put(t_dir + "/index.txt", "2147483647");
    put(t_dir + "/2147483647.xml", xml_head + "<row><name>top</name></row>");
    put(t_dir + "/7.xml", xml_head + "<row><name>seven</name></row>");
    load();
    // An id at the int maximum has no successor, so next_id could not stand above it.
    EXPECT_EQ(t.row_count(), 1) << "the file of the highest int is no row";
    EXPECT_EQ(t.get(7, "name"), "seven");
    // 0 is the answer for no id, and callers must check for it; next_id stays at the maximum.
    EXPECT_EQ(t.new_row(true), 0) << "no id left, and none wrapped";
    EXPECT_EQ(t.next_id, 2147483647);
    EXPECT_EQ(t.row_count(), 1);
    t.clear();
    EXPECT_EQ(slurp(t_dir + "/2147483647.xml"), xml_head + "<row><name>top</name></row>");
    // clear() sets next_id back to 1, which makes ids available again.
    EXPECT_EQ(t.new_row(true), 1);
}

TEST_F(table_dir, truncated_xml_row_is_skipped_and_kept)
{
    const std::string cut = "<?xml version=\"1.0\"?>\r\n<row><name>abc";
    put(t_dir + "/1.xml", cut);
    put(t_dir + "/2.xml", xml_head + "<row><name>whole</name></row>");
    load();
    // The part that could be parsed, "abc", is not used: a row loads whole or not at all, since a
    // later write of a partial row would replace the file.
    EXPECT_FALSE(t.has_row(1));
    EXPECT_EQ(t.get(2, "name"), "whole");
    EXPECT_EQ(t.new_row(false), 3);
    // Writing that id on purpose keeps the cut file aside.
    t.set(1, "id", "x", true, false);
    EXPECT_EQ(slurp(t_dir + "/1.xml.unreadable"), cut);
}

TEST_F(table_dir, unfinished_writes_are_removed_at_the_read)
{
    put(t_dir + "/index.txt", "6");
    put(t_dir + "/5.xml", "TLVB");
    // The form is a row file or index.txt followed by a dot and six letters or digits. The row
    // itself need not exist, as 9.xml shows.
    const char* unfinished[] = {"5.xml.a1B2c3", "9.xml.XXXXXX", "index.txt.Zz0000"};
    for (const char* name : unfinished)
        put(t_dir + "/" + name, std::string(1000, 'x'));
    // Not the form of write_file's temporary files, or not of this table's files.
    const char* others[] = {"5.xml.bak", "5.xml.unreadable", "notes.backup", "5.xml.a1B2c",
                            "5.xml.a1-2c3", "0.xml.a1B2c3", "pbx.xml.a1B2c3"};
    for (const char* name : others)
        put(t_dir + "/" + name, "keep");
    load();
    std::vector<std::string> expected = {"5.xml", "index.txt"};
    for (const char* name : others)
        expected.push_back(name);
    // Sorted so that the comparison does not depend on the order in which the names were added.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries_of(t_dir), expected);
    EXPECT_TRUE(t.has_row(5));
}

}  // namespace table_files_test
