// The binary "TLVB" row file: its exact bytes (checked with xxd), values of any
// bytes, and files cut short at every offset.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "db/row_file.h"
#include "db/column_names.h"
#include "db/table.h"
#include "db_test_dir.h"
#include "tests/common/command_output.h"

namespace {

// Columns added out of name order, so the file's name order is visible.
void add_columns(table& t)
{
    t.add_column("name", false);
    t.add_column("id", true);
    t.add_column("empty", false);
}

TEST(row_file_binary, magic_and_big_endian_lengths_seen_by_xxd)
{
    db_test_dir dir;
    table t(true);
    t.set_binary_rows();
    add_columns(t);
    t.dir = dir.at("companies");
    t.set(7, column::id, "7", false, false);
    t.set(7, column::name, "Main & Co", true, false);
    std::string file = dir.path + "/companies/7.xml";
    // magic, name length 2, "id", value length 1, "7", name length 4, "name",
    // value length 9, "Main & Co"; no record for the empty cell.
    EXPECT_EQ(command_output("xxd -p -c 256 " + file),
              "544c5642" "0002" "6964" "00000001" "37"
              "0004" "6e616d65" "00000009" "4d61696e202620436f\n");

    // A value above 65535 bytes shows all four length bytes.
    t.set(7, column::name, str('z', 0x11170), true, false);
    EXPECT_EQ(command_output("xxd -p -s 13 -l 10 " + file), "00046e616d6500011170\n");
}

TEST(row_file_binary, all_empty_row_is_the_magic_alone)
{
    table t(true);
    add_columns(t);
    t.set(1, column::id, "", false, false);
    str text = row_file_binary(t, t.rows[1]);
    EXPECT_EQ(text, "TLVB");
    table_row back;
    back.cells.resize(3);
    EXPECT_TRUE(row_file_parse(t, text, back));
    for (auto& c : back.cells)
        EXPECT_TRUE(c.empty());
}

TEST(row_file_binary, any_byte_survives)
{
    table t(true);
    add_columns(t);
    str every;
    for (int b = 0; b < 256; b++)
        every.append((char)b);
    t.set(1, column::name, every, false, false);
    t.set(1, column::id, "line\r\nbreak\ttab\xc3\xa4", false, false);
    table_row back;
    back.cells.resize(3);
    ASSERT_TRUE(row_file_parse(t, row_file_binary(t, t.rows[1]), back));
    EXPECT_EQ(back.cells, t.rows[1].cells);
}

TEST(row_file_binary, unknown_and_empty_names_are_skipped)
{
    table t(true);
    add_columns(t);
    const char bytes[] = "TLVB"
                         "\0\x05other\0\0\0\x01x"
                         "\0\0\0\0\0\x01y"
                         "\0\x02id\0\0\0\x02" "42";
    table_row row;
    row.cells.resize(3);
    ASSERT_TRUE(row_file_parse(t, str(bytes, (int)sizeof bytes - 1), row));
    EXPECT_EQ(row.cells[(size_t)t.column_index(column::id)], "42");
    EXPECT_TRUE(row.cells[(size_t)t.column_index(column::name)].empty());
}

// The Main & Co file cut after every byte count from 4 on: cells of complete
// records load, a value cut short loads as far as it goes, a cut name or
// length field ends the row.
TEST(row_file_binary, cut_at_every_offset)
{
    table t(true);
    add_columns(t);
    t.set(7, column::id, "7", false, false);
    t.set(7, column::name, "Main & Co", false, false);
    str whole = row_file_binary(t, t.rows[7]);
    ASSERT_EQ(whole.length(), 32);
    struct {
        int from, to;           // cut lengths, inclusive
        const char* id;
        int name_bytes;         // -1: no name cell
    } cases[] = {
        {4, 11, "", -1},        // inside the first name or its value length
        {12, 12, "", -1},       // value length read, no value byte: empty value
        {13, 18, "7", -1},      // first record whole; second name or its length cut
        {19, 22, "7", -1},      // second value length cut
        {23, 32, "7", 0},       // second value cut after 0 to 9 bytes
    };
    for (auto& c : cases)
        for (int cut = c.from; cut <= c.to; cut++) {
            table_row row;
            row.cells.resize(3);
            ASSERT_TRUE(row_file_parse(t, whole.left(cut), row)) << cut;
            EXPECT_EQ(row.cells[(size_t)t.column_index(column::id)], c.id) << cut;
            str expect_name = c.name_bytes < 0 ? str() : str("Main & Co").left(cut - 23);
            EXPECT_EQ(row.cells[(size_t)t.column_index(column::name)], expect_name) << cut;
        }
}

}  // namespace
