// Reading archives: the octal fields and entry names, the member map of
// read_tar, and the checked walk that refuses a whole archive for one bad
// header, size or name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../runtime/test_dir.h"
#include "db/tar_reader.h"
#include "db/tar_writer.h"
#include "tests/common/command_output.h"
#include "tests/db/tar_test_archives.h"

namespace tar_reader_checks_test {

str str_of(const std::string& s)
{
    // The length is passed along because archives and header fields hold zero bytes, which would
    // end a plain C string early.
    return str(s.data(), (int)s.size());
}

std::string std_of(const str& s)
{
    // An empty str is turned into the literal "", so its data pointer is not used.
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

class tar_reader_checks : public temp_dir_test {
protected:
    void SetUp() override
    {
        temp_dir_test::SetUp();
        // The directory entry test reads a log line back through logged(), so the category is
        // switched on for each test.
        set_log_category(0, true);
    }
};

TEST_F(tar_reader_checks, octal_fields)
{
    // Worked values: octal 1750 is 512 + 448 + 40 = 1000. With the last blank read as a zero digit
    // the field becomes 17500, eight times as much, so 8000. Eleven digits can exceed an int, and
    // the last two large values sit on either side of that limit. Bad fields give -1, which no
    // valid field can give, while a field without digits gives 0.
    struct octal_case {
        std::string field;
        int value;
        const char* why;
    } cases[] = {
        {"00000001750", 1000, "plain digits"},
        {"      1750 ", 8000, "every blank is a zero digit, the last one too"},
        {"0000000175x", -1, "a letter"},
        {std::string("0000000175\0", 11), -1, "a zero byte is no digit"},
        {"17777777777", 2147483647, "the largest value"},
        {"20000000000", -1, "2^31 is too large"},
        {"", 0, "no digits"},
    };
    for (const octal_case& c : cases)
        EXPECT_EQ(parse_octal(str_of(c.field)), c.value) << c.why;
    // The second argument is the number of digits: short values are filled with leading zeros, and
    // long ones keep their lowest digits.
    EXPECT_EQ(std_of(format_octal(1000, 11)), "00000001750");
    EXPECT_EQ(std_of(format_octal(01234567, 3)), "567") << "higher digits are dropped";
}

TEST_F(tar_reader_checks, entry_names)
{
    // Texts with a zero byte inside need an explicit length, since the literal alone would stop
    // there: 13 name bytes, the zero and "rest" make 18. The zero has to be among the first 99
    // bytes, so 98 letters pass and 99 do not. A refused name comes back as an empty string.
    struct name_case {
        std::string text;
        std::string name;
        const char* why;
    } cases[] = {
        {std::string("domains/1.xml\0rest", 18), "domains/1.xml", "up to the zero byte"},
        {std::string(98, 'a') + std::string(1, '\0'), std::string(98, 'a'), "98 bytes and the zero"},
        {std::string(99, 'a') + std::string(1, '\0'), "", "no zero within 99 bytes"},
        {std::string("a b\0", 4), "", "a blank"},
        {std::string("\0abc", 4), "", "empty"},
    };
    for (const name_case& c : cases)
        EXPECT_EQ(std_of(tar_entry_name(str_of(c.text))), c.name) << c.why;
}

TEST_F(tar_reader_checks, read_tar_stops_at_a_directory_entry)
{
    // The zero block between the first two members is stepped over and does not end the reading.
    // The directory entry does end it, so c is missing from the map, but the members read before
    // it stay.
    std::string archive = tar_test_member("pbx.xml", '0', "<pbx/>") + std::string(512, '\0') +
                          tar_test_member("b", '0', "bee") + tar_test_member("b", '0', "second") +
                          tar_test_member("domains/", '5', "") + tar_test_member("c", '0', "sea") + tar_test_end();
    std::map<str, str> members;
    read_tar(str_of(archive), members);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(std_of(members["pbx.xml"]), "<pbx/>");
    EXPECT_EQ(std_of(members["b"]), "second") << "a later member replaces an earlier one";
    std::vector<std::string> lines = logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Configuration: Can not read tar file"), lines.end());
}

TEST_F(tar_reader_checks, checked_walk_accepts_gnu_tar_archives)
{
    mkdir("t", 0700);
    mkdir("t/domains", 0700);
    put(dir + "/t/pbx.xml", "<pbx-config/>");
    put(dir + "/t/domains/1.xml", "<row/>");
    put(dir + "/t/domains/index.txt", "2");
    // GNU tar packs "." here, so its names start with ./ and the archive has an entry for the
    // directory itself, which the test members built by hand do not have.
    ASSERT_EQ(system(("cd " + dir + "/t && tar --format=ustar -cf ../g.tar .").c_str()), 0);
    std::vector<tar_entry> entries;
    tar_refusal refusal;
    ASSERT_TRUE(tar_check(str_of(slurp(dir + "/g.tar")), entries, refusal)) << std_of(refusal.message);
    std::map<std::string, std::string> seen;
    // Directories get a slash in the key, so that a directory and a file of the same name could
    // not hide each other in the map.
    for (const tar_entry& e : entries)
        seen[std_of(e.name) + (e.directory ? "/" : "")] = std_of(e.content);
    EXPECT_EQ(seen.size(), 4u) << "names lose their leading ./, and ./ itself carries nothing";
    EXPECT_EQ(seen["pbx.xml"], "<pbx-config/>");
    EXPECT_EQ(seen["domains/"], "");
    EXPECT_EQ(seen["domains/1.xml"], "<row/>");
    EXPECT_EQ(seen["domains/index.txt"], "2");
}

TEST_F(tar_reader_checks, checked_walk_refuses_the_whole_archive)
{
    std::string good = tar_test_member("pbx.xml", '0', "<pbx/>");
    std::string bad_sum = tar_test_member("domains/1.xml", '0', "<row/>");
    bad_sum[0] = 'D';   // the checksum no longer fits
    std::string long_prefix = tar_test_member("x", '0', "y");
    // The ustar magic goes in at byte 257 and a name prefix at 345. The checksum is then made
    // right again, so that the refusal comes from the prefix and not from a bad sum.
    long_prefix.replace(257, 6, std::string("ustar\0", 6));
    long_prefix.replace(345, 3, "dir");
    tar_test_fix_checksum(long_prefix);
    // The second member has 700 bytes of content, padded to 1024. The first member takes 1024
    // bytes in all, so the cut at 512 + 512 + 300 falls 300 bytes into the second header.
    std::string whole = good + tar_test_member("a", '0', std::string(700, 'a')) + tar_test_end();
    // Each bad part follows a valid member, so the walk has already accepted something when it
    // meets the fault. The size 00000077777 is octal for 32767, far more than the 3072 bytes of
    // that archive.
    struct refusal_case {
        std::string archive;
        std::string message;
        const char* why;
    } cases[] = {
        {whole.substr(0, 512 + 512 + 300), "Configuration: The tar file is truncated", "cut inside a member"},
        {good + tar_test_member("a", '0', "abc"), "Configuration: The tar file is truncated",
         "cut at a member's end: no end blocks"},
        {good + tar_test_member("a", '0', "abc", "00000077777") + tar_test_end(),
         "Configuration: Invalid length 00000077777, the archive ends first", "a size past the end"},
        {good + tar_test_member("a", '0', "abc", "0000000x") + tar_test_end(),
         "Configuration: Invalid length 0000000x", "a size that is no number"},
        {good + bad_sum + tar_test_end(), "Configuration: Bad header checksum at Domains/1.xml", "checksum"},
        {good + tar_test_member("../x", '0', "up") + tar_test_end(),
         "Configuration: Member ../x leaves the working directory", "a parent part"},
        {good + tar_test_member("/x/y", '0', "abs") + tar_test_end(),
         "Configuration: Member /x/y leaves the working directory", "absolute"},
        {good + tar_test_member("a/../../x", '0', "up") + tar_test_end(),
         "Configuration: Member a/../../x leaves the working directory", "a parent part inside"},
        {good + tar_test_member("../", '5', "") + tar_test_end(),
         "Configuration: Member ../ leaves the working directory", "a directory entry above"},
        {good + tar_test_member("a\\..\\x", '0', "up") + tar_test_end(),
         "Configuration: Member a\\..\\x leaves the working directory", "backslashes are separators to the file helpers"},
        {good + tar_test_member("a/./b", '0', "dot") + tar_test_end(),
         "Configuration: Member a/./b leaves the working directory", "a dot part"},
        {good + tar_test_member("lnk", '2', "") + tar_test_end(), "Configuration: This is not a tar file", "a link"},
        {good + tar_test_member("empty", '0', "") + tar_test_end(), "Configuration: This is not a tar file",
         "an empty file"},
        {good + long_prefix + tar_test_end(), "Configuration: Name of x is too long", "a ustar name prefix"},
        {good + std::string(100, 'q') + std::string(924, '\0'), "Configuration: This is not a tar file",
         "99 bytes without a zero: no name"},
    };
    for (const refusal_case& c : cases) {
        std::vector<tar_entry> entries;
        tar_refusal refusal;
        EXPECT_FALSE(tar_check(str_of(c.archive), entries, refusal)) << c.why;
        // The valid pbx.xml in front must not be left in the list: a caller gets all entries or
        // none.
        EXPECT_TRUE(entries.empty()) << c.why;
        EXPECT_EQ(std_of(refusal.message), c.message) << c.why;
    }
    std::vector<tar_entry> entries;
    tar_refusal refusal;
    // The same archive that failed when cut passes whole, which shows that the cut was the cause
    // of that refusal.
    EXPECT_TRUE(tar_check(str_of(whole), entries, refusal)) << "the uncut archive passes";
    EXPECT_EQ(entries.size(), 2u);
}

}  // namespace tar_reader_checks_test
