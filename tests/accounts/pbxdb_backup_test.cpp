// `accounts_pbxdb <dir> backup` writes the configuration archive of a stopped
// daemon's directory; the built-in default.tar holds exactly the files that
// create_domain("localhost") writes.
#include <gtest/gtest.h>

#include <string>

#include "../runtime/test_dir.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

namespace pbxdb_backup_test {

using pbxdb_backup = temp_dir_test;

// Runs the accounts_pbxdb program through the shell and inspects its archives with the system's
// tar, so the format is judged by an independent reader. One test backs up a directory it has just
// filled, then forces a failure; the other unpacks the built-in archive beside a freshly created
// domain and compares the files. The directory is put in single quotes for the shell.
std::string pbxdb(const std::string& dir, const std::string& args)
{
    return std::string(PBX_BIN_DIR) + "/accounts_pbxdb '" + dir + "' " + args;
}

int count_of(const std::string& text, const std::string& part)
{
    // The search resumes one character after each hit, so overlapping hits count too: "aa" occurs
    // twice in "aaa".
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        n++;
    return n;
}

TEST_F(pbxdb_backup, backup_of_a_stopped_directory)
{
    command_output(pbxdb(dir, "create-domain example.org"));
    put(dir + "/pbx.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config><log_keep>4</log_keep></pbx-config>");
    // The archive goes beside the directory, not into it, because the shell creates the output
    // file before the tool starts reading.
    std::string archive = dir + "/../" + dir.substr(dir.rfind('/') + 1) + ".tar";
    ASSERT_EQ(system((pbxdb(dir, "backup") + " > " + archive).c_str()), 0);
    std::string listing = command_output("LC_ALL=C tar -tvf " + archive + " 2>&1");
    remove(archive.c_str());
    EXPECT_EQ(listing.find("warning"), std::string::npos) << listing;
    // Takes the last eight characters of the first line, the length of " pbx.xml", so the
    // configuration file has to be the first member.
    EXPECT_EQ(listing.substr(0, listing.find('\n')).substr(listing.find('\n') - 8), " pbx.xml") << listing;
    EXPECT_EQ(count_of(listing, "drwxr-xr-x 500/100 "), 30) << listing;
    EXPECT_NE(listing.find(" domains/1.xml\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" domain_alias/index.txt\n"), std::string::npos) << listing;

    // The backup cannot fit in 4096 bytes: 30 directory headers of 512 bytes alone take 15360. One
    // run checks the exit status, the next that nothing was printed.
    put(dir + "/pbx.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<pbx-config><max_tar>4096</max_tar></pbx-config>");
    EXPECT_NE(system((pbxdb(dir, "backup") + " > /dev/null").c_str()), 0);
    EXPECT_EQ(command_output(pbxdb(dir, "backup")), "") << "never a partial archive";
}

TEST_F(pbxdb_backup, built_in_default_is_what_create_domain_writes)
{
    std::string generated = std::string(PBX_BIN_DIR) + "/../generated/default_tar/default.tar";
    // Sorted: within a directory the members come in the file system's order.
    std::string listing = command_output("LC_ALL=C tar -tf " + generated + " 2>&1 | sort");
    EXPECT_EQ(listing, "domain_alias/\ndomain_alias/1.xml\ndomain_alias/index.txt\ndomains/\ndomains/1.xml\n"
                       "domains/index.txt\n");
    ASSERT_EQ(system(("mkdir " + dir + "/unpacked " + dir + "/made && tar -C " + dir + "/unpacked -xf " + generated)
                         .c_str()),
              0);
    command_output(pbxdb(dir + "/made", "create-domain localhost"));
    // Contents are compared byte for byte, so a change in what create-domain writes also requires
    // a new default.tar.
    for (const char* file : {"domains/1.xml", "domains/index.txt", "domain_alias/1.xml", "domain_alias/index.txt"})
        EXPECT_EQ(slurp(dir + "/unpacked/" + file), slurp(dir + "/made/" + file)) << file;
    EXPECT_NE(slurp(dir + "/made/domains/1.xml").find("<name>localhost</name>"), std::string::npos);
}

}  // namespace pbxdb_backup_test
