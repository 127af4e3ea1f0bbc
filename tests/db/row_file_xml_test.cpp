// The XML row file: byte-exact output (checked by xmllint too), the empty row,
// bytes kept unchanged, and reading XML rows into any table.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "db/row_file.h"
#include "db/table.h"
#include "db_test_dir.h"

namespace row_file_xml_test {

// The declaration ends in "\r\n", while the row element after it has no line end, so comparing a
// file with xml_head plus the row also catches a stray newline at the end.
const std::string xml_head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Gives back the raw status of system(), which is 0 when xmllint ran and accepted the file. A
// missing xmllint also fails the test, because the shell then reports a status other than 0. Only
// the status counts, so the messages are dropped.
int xmllint(const std::string& path)
{
    return system(("xmllint --noout " + path + " 2>/dev/null").c_str());
}

// Each test gets a new fixture, so it starts with its own directory and an empty table tied to
// "companies" in it.
struct xml_rows : ::testing::Test {
    db_test_dir dir;
    table t{true};

    void SetUp() override
    {
        // Added out of name order: files list them by name.
        t.add_column("name", false);
        t.add_column("id", true);
        t.add_column("empty", false);
        // The directory does not exist yet, so this loads no rows; it ties the table to the
        // directory that later saves go to.
        read_table(t, dir.at("companies"), 0, 0);
        // Tests that put a row file there by hand, before any save, need the directory to exist.
        std::filesystem::create_directory(dir.path + "/companies");
    }
    std::string file(int id) { return dir.path + "/companies/" + std::to_string(id) + ".xml"; }
};

TEST_F(xml_rows, main_and_co_byte_exact_and_well_formed)
{
    t.set(7, "id", "7", false, false);
    // The id was set without saving, so this one save has to write both cells.
    t.set(7, "name", "Main & Co", true, false);
    // id comes before name although it was added later, and the empty cell gets no element.
    EXPECT_EQ(slurp(file(7)), xml_head + "<row><id>7</id><name>Main &amp; Co</name></row>");
    EXPECT_EQ(xmllint(file(7)), 0);
}

TEST_F(xml_rows, all_empty_row_is_row_slash_and_reads_back)
{
    t.set(3, "name", "x", true, false);
    // Clearing the only filled cell saves the row again; the file stays and holds an empty root,
    // so the row still exists after the next read.
    t.set(3, "name", "", true, false);
    EXPECT_EQ(slurp(file(3)), xml_head + "<row/>");
    EXPECT_EQ(xmllint(file(3)), 0);
    read_table(t, dir.at("companies"), 0, 0);
    EXPECT_TRUE(t.has_row(3));
    EXPECT_EQ(t.find_row("id", ""), 3);
}

TEST_F(xml_rows, special_bytes_round_trip_in_both_forms)
{
    struct {
        const char* value;
        const char* written;   // the element text in the XML form
    } cases[] = {
        {"a\r\nb", "a\r\nb"},
        {"tab\there", "tab\there"},
        {"\xc3\xa4\xff\x01", "\xc3\xa4\xff\x01"},
        {"'\"&<>", "&apos;&quot;&amp;&lt;&gt;"},
        {"&#65; &amp;", "&amp;#65; &amp;amp;"},
        {" padded ", " padded "},
    };
    for (bool binary : {false, true}) {
        // A table of its own for each form, with one column and its own directory, so the two
        // passes share no files.
        table b(true);
        b.add_column("name", false);
        if (binary)
            b.set_binary_rows();
        read_table(b, dir.at(binary ? "bin" : "xml"), 0, 0);
        int id = 1;
        for (auto& c : cases) {
            b.set(id, "name", c.value, true, false);
            std::string path = dir.path + (binary ? "/bin/" : "/xml/") + std::to_string(id) + ".xml";
            if (!binary) {
                EXPECT_EQ(slurp(path), xml_head + "<row><name>" + c.written + "</name></row>") << id;
                // xmllint rejects control bytes and bad UTF-8, which we write unchanged.
                if (id != 3) {
                    EXPECT_EQ(xmllint(path), 0) << id;
                }
            }
            id++;
        }
        // Without this second read the values below would come from the cells just set, and the
        // parser would not be tested.
        read_table(b, dir.at(binary ? "bin" : "xml"), 0, 0);
        id = 1;
        for (auto& c : cases)
            EXPECT_EQ(b.get(id++, "name"), c.value) << binary << " " << c.value;
    }
}

TEST_F(xml_rows, xml_file_in_a_binary_table_is_read_then_rewritten_binary)
{
    // name stands before id here; reading accepts any order, and the rewrite below puts id first.
    put(file(4), xml_head + "<row><name>old</name><id>4</id></row>");
    t.set_binary_rows();
    read_table(t, dir.at("companies"), 0, 0);
    EXPECT_EQ(t.get(4, "name"), "old");
    t.write_row(4, false);   // unchanged: the XML file stays
    EXPECT_EQ(slurp(file(4)).substr(0, 5), "<?xml");
    t.set(4, "name", "new", true, false);
    // The length is given because the literal holds zero bytes: 4 for the magic, 9 for the id
    // record and 13 for the name record make 26. The literal is split before "4" so that the digit
    // does not become part of the hex escape.
    EXPECT_EQ(slurp(file(4)), std::string("TLVB\0\x02id\0\0\0\x01" "4\0\x04name\0\0\0\x03" "new", 26));
}

TEST_F(xml_rows, unknown_columns_load_nothing_and_vanish_on_rewrite)
{
    put(file(5), "<row>\r\n  <gone>1</gone>\r\n  <name>kept</name>\r\n  <>x</>\r\n</row>");
    read_table(t, dir.at("companies"), 0, 0);
    EXPECT_EQ(t.get(5, "name"), "kept");
    t.set(5, "id", "5", true, false);
    EXPECT_EQ(slurp(file(5)), xml_head + "<row><id>5</id><name>kept</name></row>");
}

TEST(row_file_xml_parse, what_counts_as_a_row_file)
{
    table t(true);
    t.add_column("a", false);
    struct {
        const char* text;
        bool is_row;
        const char* a;
    } cases[] = {
        {"<row><a>1</a></row>", true, "1"},
        {"<?xml version=\"1.0\"?>\r\n<!-- c --><row><a>2</a></row>", true, "2"},
        {"<row/>", true, ""},
        {"<row><a>3</a>", false, ""},           // cut: the root has no end tag
        {"<row><a>4</a><a>5</a></row>", true, "5"},
        {"<ROW><a>1</a></ROW>", false, ""},
        {"<other><a>1</a></other>", false, ""},
        {"plain text", false, ""},
        {"<?xml version=\"1.0\"?>", false, ""},
        {"", false, ""},
        {"TLV", false, ""},
    };
    for (auto& c : cases) {
        table_row row;
        // The caller sizes the cells to the table's columns before parsing, here one.
        row.cells.resize(1);
        EXPECT_EQ(row_file_parse(t, c.text, row), c.is_row) << c.text;
        // Rejected text must leave the cell empty too, even where a complete <a> element stands
        // before the cut.
        EXPECT_EQ(row.cells[0], c.a) << c.text;
    }
}

}  // namespace row_file_xml_test
