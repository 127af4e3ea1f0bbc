// The archives tar_writer makes: the header layout byte by byte, the padding
// rule, the size limit, and what GNU tar and Python's tarfile read from them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "../runtime/test_dir.h"
#include "db/tar_writer.h"
#include "tests/common/command_output.h"
#include "tests/db/tar_test_archives.h"

namespace tar_writer_format_test {

std::string std_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

class tar_writer_format : public temp_dir_test {
protected:
    void SetUp() override
    {
        temp_dir_test::SetUp();
        // The size limit test looks for a line of the writer in logged(), so its category is
        // switched on.
        set_log_category(5, true);
    }

    // Puts a finished archive on disk and returns its path, because the outside programs need a
    // file to read.
    std::string saved(const str& archive)
    {
        std::string path = dir + "/out.tar";
        put_file(path, std_of(archive));
        return path;
    }

    // Binary mode and a counted write keep zero bytes and line ends as they are; an existing file
    // is replaced.
    static void put_file(const std::string& path, const std::string& content)
    {
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(content.data(), 1, content.size(), f);
        fclose(f);
    }
};

TEST_F(tar_writer_format, header_fields_as_written)
{
    tar_writer w;
    // A fixed time makes the header predictable: the octal constant shows up digit for digit in
    // the eleven-digit time field at byte 136.
    w.time_stamp = 01234567;
    ASSERT_TRUE(w.add_file("domains/1.xml", "abc"));
    ASSERT_TRUE(w.add_directory("recordings"));
    std::string a = std_of(w.finish());
    // Five blocks: the file's header, its content padded to one block, the directory's header and
    // two zero blocks at the end. The directory has no content block, so its header starts at
    // 1024.
    ASSERT_EQ(a.size(), 512u * 5);
    std::string file = a.substr(0, 512), dir_header = a.substr(1024, 512);
    EXPECT_EQ(file.substr(0, 14), std::string("domains/1.xml\0", 14));
    EXPECT_EQ(file.substr(100, 8), std::string("0100644\0", 8));
    EXPECT_EQ(file.substr(108, 8), std::string("0000764\0", 8));
    EXPECT_EQ(file.substr(116, 8), std::string("0000144\0", 8));
    EXPECT_EQ(file.substr(124, 12), std::string("00000000003\0", 12));
    EXPECT_EQ(file.substr(136, 12), std::string("00001234567\0", 12));
    EXPECT_EQ(file[156], '0');
    // The name was passed without a slash; the writer adds it for a directory.
    EXPECT_EQ(dir_header.substr(0, 12), std::string("recordings/\0", 12));
    EXPECT_EQ(dir_header.substr(100, 8), std::string("0040755\0", 8));
    EXPECT_EQ(dir_header.substr(124, 12), std::string("00000000000\0", 12));
    EXPECT_EQ(dir_header[156], '5');
    // The checksum as an independent computation gives it.
    for (std::string h : {file, dir_header}) {
        // The helper sums the header with the eight checksum bytes counted as blanks, then
        // rewrites that field in the copy. The field already in place does not affect the sum, so
        // equal fields mean the writer counted the same way.
        std::string fixed = h;
        tar_test_fix_checksum(fixed);
        EXPECT_EQ(h.substr(148, 8), fixed.substr(148, 8));
        EXPECT_EQ(h[155], ' ');
    }
    // Everything the table does not list is zero: magic, names, prefix.
    EXPECT_EQ(file.substr(257), std::string(255, '\0'));
    EXPECT_EQ(a.substr(512 * 3), std::string(1024, '\0'));
}

TEST_F(tar_writer_format, content_is_padded_to_whole_blocks)
{
    struct padding_case {
        int size;
        int blocks;   // content blocks before the next header
        const char* why;
    } cases[] = {
        {1, 1, "one byte and 511 zeros"},
        {511, 1, "one short of a block"},
        {512, 1, "exactly a block: the next header follows at once"},
        {513, 2, "one past a block"},
        {1024, 2, "two whole blocks, no padding"},
    };
    for (const padding_case& c : cases) {
        tar_writer w;
        std::string content((size_t)c.size, 'x');
        ASSERT_TRUE(w.add_file("a", str(content.data(), (int)content.size())));
        ASSERT_TRUE(w.add_file("b", "y"));
        std::string a = std_of(w.finish());
        // Offset of the second header. With 513 bytes there are two content blocks, so it is 512 +
        // 1024 = 1536, and the 511 bytes between the content and that header must be zero.
        size_t next = 512 + 512 * (size_t)c.blocks;
        EXPECT_EQ(a.substr(512, (size_t)c.size), content) << c.why;
        EXPECT_EQ(a.substr(512 + (size_t)c.size, next - 512 - (size_t)c.size),
                  std::string(next - 512 - (size_t)c.size, '\0')) << c.why;
        EXPECT_EQ(a.substr(next, 2), std::string("b\0", 2)) << c.why;
        // After the second header's offset come that header, one block for "y" and the two end
        // blocks: for a first file of one byte, 1024 + 2048 = 3072.
        EXPECT_EQ(a.size(), next + 512 + 512 + 1024) << c.why;
    }
}

TEST_F(tar_writer_format, limit_refuses_entries_and_finish)
{
    tar_writer none;
    EXPECT_EQ(std_of(none.finish()), std::string(1024, '\0'));
    // Even an empty archive needs 1024 bytes for its end blocks, so a limit of 1000 makes finish
    // return nothing.
    none.set_max_size(1000);
    EXPECT_TRUE(none.finish().empty());

    tar_writer w;
    w.set_max_size(2048);
    // 600 bytes take a header and two content blocks, 512 + 1024 = 1536, which fits in 2048. One
    // more small file needs another 1024 and would reach 2560.
    ASSERT_TRUE(w.add_file("big", str(std::string(600, 'z').c_str())));
    EXPECT_EQ(w.data.length(), 1536);
    EXPECT_FALSE(w.add_file("one", "1"));
    // A refused file leaves no partial header behind: the length is the same as before the call.
    EXPECT_EQ(w.data.length(), 1536);
    EXPECT_EQ(w.refused_size, 1);
    EXPECT_EQ(std_of(w.first_refused), "one");
    // The end blocks would also bring the data to 2560, so the result is empty and not an archive
    // without its end.
    EXPECT_TRUE(w.finish().empty());
    std::vector<std::string> lines = logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "tar: Cannot add file because it would exceed the total size"),
              lines.end());
}

TEST_F(tar_writer_format, names_the_format_cannot_hold_are_left_out)
{
    struct name_case {
        std::string name;
        bool kept;
        const char* why;
    } cases[] = {
        {std::string(98, 'n'), true, "98 bytes is the longest name"},
        {std::string(99, 'n'), false, "99 bytes leave no room for the ending zero"},
        {"a b", false, "a blank"},
        {"a\nb", false, "a control character"},
        {"\xc3\xa9t\xc3\xa9", false, "bytes above 127"},
        {"", false, "no name"},
    };
    for (const name_case& c : cases) {
        tar_writer w;
        // The length is given explicitly, so the name reaches the writer byte for byte, the empty
        // one included.
        EXPECT_EQ(w.add_file(str(c.name.data(), (int)c.name.size()), "x"), c.kept) << c.why;
        EXPECT_EQ(w.refused_names, c.kept ? 0 : 1) << c.why;
        // A kept file of one byte takes a header and one padded block, 1024 bytes; a refused name
        // is counted and adds nothing.
        EXPECT_EQ(w.data.length(), c.kept ? 1024 : 0) << c.why;
    }
}

TEST_F(tar_writer_format, gnu_tar_and_python_read_it)
{
    mkdir("tree", 0700);
    mkdir("tree/sub", 0700);
    put_file(dir + "/tree/sub/one.xml", "<row/>");
    put_file(dir + "/tree/two.txt", std::string(512, 'q'));
    put_file(dir + "/tree/empty", "");
    symlink("/etc", (dir + "/tree/link").c_str());
    put_file(dir + "/pbx.xml", "<pbx-config/>");
    tar_writer w;
    // Added before the tree, so that it is the first line of the listing, which is checked on its
    // own below.
    w.add_path("pbx.xml");
    w.add_tree("tree");
    std::string path = saved(w.finish());

    // The C locale keeps tar's messages in English, so the search for "warning" works, and error
    // output is merged in to be searched too.
    std::string listing = command_output("LC_ALL=C tar -tvf " + path + " 2>&1");
    EXPECT_EQ(listing.find("warning"), std::string::npos) << listing;
    std::string first = listing.substr(0, listing.find('\n'));
    // A match at position 0 means the line starts with this text. The owner numbers are the
    // header's octal fields: 764 is 448 + 48 + 4 = 500 and 144 is 64 + 32 + 4 = 100. No owner
    // names are stored, so tar shows the numbers.
    EXPECT_EQ(first.rfind("-rw-r--r-- 500/100", 0), 0u) << listing;
    EXPECT_EQ(first.substr(first.size() - 8), " pbx.xml") << listing;
    EXPECT_NE(listing.find("drwxr-xr-x 500/100"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" tree/\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" tree/sub/\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" tree/sub/one.xml\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("empty"), std::string::npos) << "an empty file adds nothing";
    EXPECT_EQ(listing.find("link"), std::string::npos) << "links are left out";

    // Content is printed only for files under 20 bytes, so two.txt with its 512 bytes shows "-",
    // as directories do. Python also gives directory names without the closing slash.
    std::string python = command_output(
        "python3 -c 'import tarfile,sys\n"
        "t=tarfile.open(sys.argv[1])\n"
        "for m in t.getmembers(): print(m.name, m.size, oct(m.mode), m.uid, m.gid, m.type.decode(), "
        "t.extractfile(m).read().decode() if m.isfile() and m.size < 20 else \"-\")' " + path + " 2>&1");
    EXPECT_NE(python.find("pbx.xml 13 0o100644 500 100 0 <pbx-config/>\n"), std::string::npos) << python;
    EXPECT_NE(python.find("tree 0 0o40755 500 100 5 -\n"), std::string::npos) << python;
    EXPECT_NE(python.find("tree/sub/one.xml 6 0o100644 500 100 0 <row/>\n"), std::string::npos) << python;
    EXPECT_NE(python.find("tree/two.txt 512 0o100644 500 100 0 -\n"), std::string::npos) << python;

    // Unpacked into a directory of its own, so that the file compared below comes from the archive
    // and not from the source tree.
    mkdir("x", 0700);
    ASSERT_EQ(system(("tar -xf " + path + " -C " + dir + "/x 2>&1").c_str()), 0);
    EXPECT_EQ(slurp(dir + "/x/tree/two.txt"), std::string(512, 'q'));
}

}  // namespace tar_writer_format_test
