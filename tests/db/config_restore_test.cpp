// The configuration restore in a working directory of its own: a refused
// archive changes nothing on disk or in memory; an accepted one replaces only
// what it carries, keeps this machine's network settings and restarts once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>
#include <map>
#include <string>

#include "db/config_tar.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/tar_reader.h"
#include "db/tar_writer.h"
#include "settings/process_state.h"
#include "settings/settings.h"
#include "tests/db/schema_test_support.h"
#include "tests/db/tar_test_archives.h"

namespace config_restore_test {

// Restarts asked for by the restore, counted by count_restart in place of a real restart. SetUp
// sets it to 0.
int restarts = 0;

void count_restart()
{
    restarts++;
}

// The size goes with the pointer because tar archives contain NUL bytes, at which a C string would
// end.
str str_of(const std::string& s)
{
    return str(s.data(), (int)s.size());
}

std::string std_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

// Reads in binary mode so that CR LF and other bytes compare exactly. A file that cannot be opened
// reads as empty.
std::string read_whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The names in a directory, sorted.
std::vector<std::string> entries_of_dir(const std::string& path)
{
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(path))
        names.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Every file below root (links as their target text), by path.
std::map<std::string, std::string> tree_of(const std::string& root)
{
    std::map<std::string, std::string> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(root)) {
        std::string rel = std::filesystem::relative(e.path(), root).string();
        // Links are tested first because is_directory follows them: a link to a directory would
        // otherwise be listed as a directory and its target lost. Real directories get a trailing
        // "/" and empty text, so a directory added or removed shows up even when it holds no
        // files.
        if (e.is_symlink())
            out[rel] = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_directory())
            out[rel + "/"] = "";
        else
            out[rel] = read_whole(e.path().string());
    }
    return out;
}

// Gives each test a small working installation: a settings file, three tables with one row each, a
// recording, and an empty directory outside the working directory where stray writes would show.
class config_restore : public schema_test {
protected:
    // Temporary directory beyond the working directory. The refusal test points a link at it and
    // expects it to stay empty; the settings file test keeps its settings files there.
    std::string outside;

    void SetUp() override
    {
        schema_test::SetUp();
        set_log_category(0, true);
        restarts = 0;
        // A successful restore ends by calling this hook. Here it only counts, so the test goes on
        // in the same process and can look at the result.
        process_hook_table.restart_pbx = count_restart;
        put("pbx.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config><eth0_address>10.1.1.1</eth0_address>"
                       "<max_tar>0</max_tar><log_level>5</log_level></pbx-config>");
        ASSERT_TRUE(load_settings());
        start_up();
        add_row(domains, "name", "example.com");
        add_row(domain_alias, "name", "example.com");
        add_row(certificates, "subject", "kept");
        mkdir("recordings", 0700);
        put("recordings/greeting.wav", "RIFF....");
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/pbx_outside_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        outside = tmpl;
    }

    void TearDown() override
    {
        process_hook_table.restart_pbx = nullptr;
        // One test points this global at files in the outside directory, which is removed next;
        // later tests expect the usual name again.
        settings_file_name = "pbx.xml";
        std::filesystem::remove_all(outside);
        schema_test::TearDown();
    }

    // Makes a row with one cell set and returns its id, 1 for the first row of a table. The index
    // is written as well, so the table's directory holds index.txt beside the row file, as the
    // directory listings below expect.
    static int add_row(table& t, const char* column, const char* value)
    {
        int id = t.new_row(false);
        t.set(id, column, value, true, false);
        t.write_index();
        return id;
    }

    // Compares whole lines, so a message with a different member name or extra text does not
    // count.
    static bool logged_line(const std::string& line)
    {
        for (const std::string& l : logged())
            if (l == line)
                return true;
        return false;
    }
};

TEST_F(config_restore, refused_archives_change_nothing)
{
    // A member below this link has a harmless-looking relative name, but writing it would land in
    // the outside directory.
    symlink(outside.c_str(), "recordings/elsewhere");
    // These valid members stand before the bad one in the cases below. A restore that wrote
    // members as it read them would already have replaced pbx.xml and the domains rows by the time
    // it met the bad one, and the tree comparison would show it.
    std::string pbx = tar_test_member("pbx.xml", '0', "<pbx-config/>");
    std::string rows = tar_test_member("domains/", '5', "") + tar_test_member("domains/1.xml", '0', "<row/>");
    // An archive and the exact log line its refusal must give. The truncated case keeps 512 * 3 +
    // 100 bytes: header and content of pbx.xml take two blocks, the domains/ header the third, so
    // the cut falls 100 bytes into the header of domains/1.xml.
    struct refused_case {
        std::string archive;
        std::string line;
    } cases[] = {
        {"", "Configuration: No tar file specified"},
        {(pbx + rows + tar_test_end()).substr(0, 512 * 3 + 100), "Configuration: The tar file is truncated"},
        {pbx + rows + tar_test_member("x", '0', "abc", "0000000x") + tar_test_end(),
         "Configuration: Invalid length 0000000x"},
        {pbx + rows + tar_test_member("../x", '0', "up") + tar_test_end(),
         "Configuration: Member ../x leaves the working directory"},
        {pbx + rows + tar_test_member("/x/y", '0', "abs") + tar_test_end(),
         "Configuration: Member /x/y leaves the working directory"},
        {pbx + rows + tar_test_member("a/../../x", '0', "up") + tar_test_end(),
         "Configuration: Member a/../../x leaves the working directory"},
        {pbx + rows + tar_test_member("../", '5', "") + tar_test_end(),
         "Configuration: Member ../ leaves the working directory"},
        // Only the settings file's base name may lie outside, and only as a file.
        {pbx + rows + tar_test_member("/x/xpbx.xml", '0', "abs") + tar_test_end(),
         "Configuration: Member /x/xpbx.xml leaves the working directory"},
        {pbx + rows + tar_test_member("../pbx.xml/", '5', "") + tar_test_end(),
         "Configuration: Member ../pbx.xml/ leaves the working directory"},
        {pbx + rows + tar_test_member("recordings/elsewhere/x.wav", '0', "out") + tar_test_end(),
         "Configuration: Member recordings/elsewhere/x.wav passes through a symbolic link"},
        {pbx + rows + tar_test_member("recordings/elsewhere/", '5', "") + tar_test_end(),
         "Configuration: Member recordings/elsewhere passes through a symbolic link"},
    };
    // Taken once, after the link is made. Since no case may change anything, the same snapshot
    // serves for all of them.
    std::map<std::string, std::string> before = tree_of(dir);
    for (const refused_case& c : cases) {
        EXPECT_FALSE(load_config_tar(str_of(c.archive))) << c.line;
        EXPECT_TRUE(logged_line(c.line)) << c.line;
        EXPECT_EQ(tree_of(dir), before) << c.line;
        EXPECT_TRUE(std::filesystem::is_empty(outside)) << c.line;
        // The rows in memory must survive as well as the files; the one row is the one SetUp made.
        EXPECT_EQ(domains.row_count(), 1) << c.line;
        EXPECT_EQ(restarts, 0) << c.line;
    }
    EXPECT_FALSE(logged_line("Configuration: Successfully loaded configuration"));
}

TEST_F(config_restore, only_what_the_archive_carries_is_replaced)
{
    put("notes.txt", "left alone");
    tar_writer w;
    w.add_directory("domains");
    w.add_file("domains/7.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><name>restored.org</name></row>");
    w.add_file("domains/index.txt", "8");
    // Kept to compare byte for byte, since a restore that rewrote the settings without need would
    // also be wrong here.
    std::string pbx_before = slurp("pbx.xml");
    ASSERT_TRUE(load_config_tar(w.finish()));
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(logged_line("Configuration: Successfully loaded configuration"));
    // The directory is replaced as a whole and not merged: 1.xml, made in SetUp, is gone because
    // the archive does not carry it.
    EXPECT_EQ(entries_of_dir("domains"), (std::vector<std::string>{"7.xml", "index.txt"}));
    EXPECT_EQ(slurp("pbx.xml"), pbx_before) << "an archive without pbx.xml leaves it alone";
    EXPECT_EQ(slurp("recordings/greeting.wav"), "RIFF....");
    EXPECT_EQ(slurp("notes.txt"), "left alone");
    EXPECT_EQ(entries_of_dir("domain_alias"), (std::vector<std::string>{"1.xml", "index.txt"}));
    EXPECT_EQ(entries_of_dir("certificates"), (std::vector<std::string>{"1.xml", "index.txt"}));
    EXPECT_EQ(certificates.row_count(), 1);
    // Reads the tables from disk again, as the restarted process would. Only then do the restored
    // rows appear in memory, and the next id is the 8 from the archive's index.txt.
    load_table_schema();
    EXPECT_EQ(std_of(domains.get(7, column::name)), "restored.org");
    EXPECT_EQ(domains.new_row(false), 8);
}

TEST_F(config_restore, backup_round_trip_keeps_host_network_settings)
{
    str archive = make_config_tar();
    ASSERT_FALSE(archive.empty());
    set_setting(setting_log_level, "9", true);
    set_setting(setting_eth0_address, "10.2.2.2", true);
    add_row(domains, "name", "second.com");
    domains.set(1, column::name, "renamed.com", true, false);
    put("recordings/new.wav", "RIFFnew");
    remove("recordings/greeting.wav");
    ASSERT_TRUE(load_config_tar(archive));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(std_of(get_setting(setting_log_level)), "5");
    EXPECT_EQ(std_of(get_setting(setting_eth0_address)), "10.2.2.2") << "this machine's address stays";
    EXPECT_NE(slurp("pbx.xml").find("<eth0_address>10.2.2.2</eth0_address>"), std::string::npos);
    // new.wav disappears and greeting.wav returns, because the archive carries the recordings
    // directory and so replaces all of it.
    EXPECT_EQ(entries_of_dir("recordings"), (std::vector<std::string>{"greeting.wav"}));
    load_table_schema();
    EXPECT_EQ(domains.row_count(), 1);
    EXPECT_EQ(std_of(domains.get(1, column::name)), "example.com");
    // The second domain is gone and the index is back too, so id 2 is free again.
    EXPECT_EQ(domains.new_row(false), 2);
    EXPECT_EQ(certificates.row_count(), 1);
}

// --config may name a file outside the working directory: the backup holds
// it as "pbx.xml" and the restore writes it back there. Backups made before
// named the member by the path given to --config; they restore too, to this
// machine's settings file, and nothing is written at the member's own name.
TEST_F(config_restore, the_settings_file_outside_the_working_directory_round_trips)
{
    std::string relative_outside = std::filesystem::relative(outside, std::filesystem::current_path()).string();
    // Makes sure that the relative path really climbs out of the working directory; otherwise the
    // second path below would test nothing new.
    ASSERT_EQ(relative_outside.substr(0, 3), "../");
    std::string text = slurp("pbx.xml");
    // An absolute path, a relative one, and one whose base name is not pbx.xml. Each is tried with
    // three archives, which makes nine restores.
    const std::string paths[] = {outside + "/pbx.xml", relative_outside + "/pbx.xml", outside + "/site.xml"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        settings_file_name = str_of(path);
        write_text(path.c_str(), text.c_str());
        ASSERT_TRUE(load_settings());
        str archive = make_config_tar();
        std::vector<tar_entry> entries;
        tar_refusal refusal;
        ASSERT_TRUE(tar_check(archive, entries, refusal));
        // The member is called pbx.xml even when the settings file is site.xml, and it comes first
        // in the archive.
        EXPECT_EQ(std_of(entries.at(0).name), "pbx.xml");
        EXPECT_EQ(std_of(entries.at(0).content), text);

        // The new form, and the old one under the path as --config gave it
        // and as another machine gave it.
        std::string elsewhere = outside + "/old/" + path.substr(path.rfind('/') + 1);
        std::vector<std::pair<std::string, str>> archives = {{"pbx.xml", archive}};
        // Both names keep the base name of the current settings file, which is what lets a member
        // outside the working directory be accepted. The second lies in a directory "old" that
        // does not exist, so a write to the member's own name would be noticed.
        for (const std::string& member : {path, elsewhere}) {
            tar_writer old;
            old.add_file(str_of(member), str_of(text));
            old.add_tree("domains");
            archives.push_back({member, old.finish()});
        }
        for (const auto& [member, bytes] : archives) {
            SCOPED_TRACE(member);
            // Changes the setting and the file before each restore. The 5 found afterwards can
            // then only come from this archive and not from the round before.
            set_setting(setting_log_level, "9", true);
            ASSERT_NE(read_whole(path).find("<log_level>9</log_level>"), std::string::npos);
            domains.set(1, column::name, "renamed.com", true, false);
            ASSERT_TRUE(load_config_tar(bytes));
            EXPECT_EQ(std_of(get_setting(setting_log_level)), "5");
            EXPECT_NE(read_whole(path).find("<log_level>5</log_level>"), std::string::npos);
            // A member named pbx.xml must go to the configured settings file and not to the file
            // of that name in the working directory.
            EXPECT_EQ(slurp("pbx.xml"), text) << "the working directory's pbx.xml is not the settings file";
            EXPECT_FALSE(std::filesystem::exists(outside + "/old"));
            load_table_schema();
            EXPECT_EQ(std_of(domains.get(1, column::name)), "example.com") << "the rows came back too";
        }
    }
}

// Without an index.txt in the archive the restore writes one from the row files: the highest id is
// 5, so it holds 6, and the next new row gets that id.
TEST_F(config_restore, rows_without_index_file_get_ids_past_them)
{
    tar_writer w;
    w.add_file("domain_alias/5.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><name>a.org</name></row>");
    ASSERT_TRUE(load_config_tar(w.finish()));
    EXPECT_EQ(slurp("domain_alias/index.txt"), "6");
    load_table_schema();
    EXPECT_EQ(domain_alias.new_row(false), 6);
}

TEST_F(config_restore, backup_fails_whole)
{
    // The added file has only 4000 bytes, far below 20000, so the limit is held against the
    // archive as a whole. Going over it gives an empty result and not a shortened archive.
    set_setting(setting_max_tar, "20000", false);
    put("recordings/big.wav", std::string(4000, 'b'));
    EXPECT_TRUE(make_config_tar().empty());
    EXPECT_TRUE(logged_line("Configuration: backup exceeds max_tar"));
    // With 0 the same files are accepted, so 0 means no limit. It also makes sure that the next
    // failure comes from the name and not from the size.
    set_setting(setting_max_tar, "0", false);
    EXPECT_FALSE(make_config_tar().empty());
    // 11 + 90 + 4 = 105 characters, more than the 100 bytes of the name field in a tar header. The
    // backup gives up rather than cut the name or leave the file out.
    std::string long_name = "recordings/" + std::string(90, 'n') + ".wav";
    put(long_name, "x");
    EXPECT_TRUE(make_config_tar().empty());
    EXPECT_TRUE(logged_line("Configuration: backup cannot hold the name " + long_name));
}

}  // namespace config_restore_test

namespace config_restore_test {

// Before the restart reads them, the restored row files keep their ids: a
// row made meanwhile goes above them, even with the archive's index.txt
// below them.
TEST_F(config_restore, a_row_made_before_the_restart_keeps_off_the_restored_files)
{
    // The index says 1 although rows 1 and 2 are in the archive, so trusting it would hand out an
    // id whose file already exists.
    tar_writer w;
    w.add_file("domains/index.txt", "1");
    for (const char* id : {"1", "2"})
        w.add_file(str_of(std::string("domains/") + id + ".xml"),
                   str_of("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><name>restored" + std::string(id) +
                          ".org</name></row>"));
    ASSERT_TRUE(load_config_tar(w.finish()));
    // The tables are deliberately not loaded again here: this is the time between restore and
    // restart. The id must be 3, since saving a row under 1 or 2 would overwrite a restored file.
    int id = domains.new_row(false);
    EXPECT_EQ(id, 3);
    domains.set(id, column::name, "made.org", true, false);
    EXPECT_NE(slurp("domains/1.xml").find("restored1.org"), std::string::npos);
    EXPECT_NE(slurp("domains/2.xml").find("restored2.org"), std::string::npos);
}

}  // namespace config_restore_test
