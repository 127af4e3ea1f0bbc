// Giving the tables their columns and rows at start-up, and the late load of
// the large tables with the rows written before it.
#include "schema_test_support.h"

#include "db/column_names.h"

namespace {

using schema_load_test = schema_test;

// The object of a table by its name, whatever find_table would say.
const table& table_named(const char* name)
{
    // config_database runs parallel to schema_tables, so the distance of the entry from the start
    // of the array is the table's index, 1 for domain_alias. The name must be in the schema, as
    // find_schema_table gives null for others.
    return *config_database[find_schema_table(name) - schema_tables];
}

// Counts the lines of all tables together, so a test can also show that no other table logged one.
int finished_lines()
{
    return schema_test::count_lines_containing(": Finished reading ");
}

TEST_F(schema_load_test, empty_working_directory_gives_every_table_its_columns_and_no_rows)
{
    start_up();
    // There is no second thread here, so no lock is passed for the load to give up between
    // batches.
    load_large_tables(nullptr);
    for (int i = 0; i < schema_table_count; i++) {
        const schema_table_info& info = schema_tables[i];
        const table& t = *config_database[i];
        SCOPED_TRACE(info.name);
        // Must hold before the loop below, which goes by the schema's column count.
        ASSERT_EQ((int)t.columns.size(), info.column_count);
        size_t indexed = 0;
        for (int c = 0; c < info.column_count; c++) {
            const schema_column& column = schema_columns[info.first_column + c];
            EXPECT_EQ(t.column_index(column.name), c) << column.name;
            EXPECT_EQ(t.indexes.count(c) != 0, column.indexed) << column.name;
            indexed += column.indexed;
        }
        // The loop checks each schema column for its index; the equal count adds that there are no
        // further ones.
        EXPECT_EQ(t.indexes.size(), indexed);
        EXPECT_EQ(t.row_count(), 0);
        EXPECT_EQ(t.create_on_write, info.create_on_write);
        EXPECT_EQ(t.binary_rows, info.binary_rows);
        EXPECT_EQ(t.next_id, 1);
        // dummy is the one table whose load is never, and it keeps an empty directory name.
        EXPECT_EQ(text(t.dir), info.load == schema_load::never ? "" : info.name);
    }
    EXPECT_EQ(finished_lines(), 0);
    EXPECT_TRUE(list_directory(".", false).empty()) << "nothing is written at start";
}

// New bindings at registration rates: index.txt reserves 1 024 ids at a
// time, so a thousand new rows rewrite it once, not once for every few.
TEST_F(schema_load_test, registrations_reserve_their_ids_a_thousand_ahead)
{
    start_up();
    load_large_tables(nullptr);
    ASSERT_EQ(text(registrations.dir), "registrations");
    registrations.new_row(false);
    // The first row takes id 1, the next id is 2, and 1 024 more are reserved: 2 + 1 024 = 1026.
    EXPECT_EQ(text(read_file(str("registrations/index.txt"), true)), "1026");
    for (int i = 0; i < 1000; i++)
        registrations.new_row(false);
    // 1 + 1000 rows were made. 1002 is still below the reserved 1026, so index.txt need not
    // change.
    EXPECT_EQ(registrations.next_id, 1002);
    EXPECT_EQ(text(read_file(str("registrations/index.txt"), true)), "1026");
}

TEST_F(schema_load_test, columns_arrive_in_three_steps)
{
    struct case_t {
        const char* name;
        int after_schema;
        int after_cdr;
        int after_rates;
    };
    const case_t cases[] = {
        {"domains", 120, 120, 120}, {"adrbook", 12, 12, 12}, {"cdrt", 0, 18, 18},
        {"cdre", 0, 17, 17},        {"cdri", 0, 14, 14},     {"rates", 0, 0, 6},
        {"dummy", 0, 0, 0},
    };
    // The steps are called one by one, so that the column counts can be checked after each.
    load_table_schema();
    for (const case_t& c : cases)
        EXPECT_EQ((int)table_named(c.name).columns.size(), c.after_schema) << c.name;
    add_cdr_columns();
    for (const case_t& c : cases)
        EXPECT_EQ((int)table_named(c.name).columns.size(), c.after_cdr) << c.name;
    // The binary form must be set together with the columns, before any row of the table is saved.
    EXPECT_TRUE(cdrt.binary_rows);
    add_rates_columns();
    for (const case_t& c : cases)
        EXPECT_EQ((int)table_named(c.name).columns.size(), c.after_rates) << c.name;
}

TEST_F(schema_load_test, two_hundred_fifty_call_records_are_read_late_with_one_line)
{
    for (int id = 1; id <= 250; id++)
        write_row_file("cdrt", id, "cid", "call" + std::to_string(id));
    // index.txt holds the next free id, not the last one used.
    write_text("cdrt/index.txt", "251");
    start_up();
    EXPECT_EQ(cdrt.row_count(), 0) << "the schema load leaves the call records for later";
    load_large_tables(nullptr);
    EXPECT_EQ(cdrt.row_count(), 250);
    EXPECT_EQ(text(cdrt.get(250, column::cid)), "call250");
    EXPECT_EQ(count_lines_starting("Table cdrt: Finished reading 250 rows"), 1);
    EXPECT_EQ(finished_lines(), 1) << "nothing for the empty tables";
    EXPECT_EQ(cdrt.new_row(false), 251);
}

TEST_F(schema_load_test, a_large_table_is_read_in_batches_of_one_hundred)
{
    for (int id = 1; id <= 250; id++)
        write_row_file("cdre", id, "cid", "c");
    start_up();
    // 250 rows make batches of 100, 100 and 50; the result 2 matches the two breaks between them,
    // not the three batches.
    EXPECT_EQ(load_large_table(cdre, "cdre", 10, 100, nullptr), 2);
    EXPECT_EQ(cdre.row_count(), 250);
}

TEST_F(schema_load_test, the_address_book_gets_columns_early_and_rows_late)
{
    write_row_file("adrbook", 4, "name", "Alice");
    write_text("adrbook/index.txt", "5");
    load_table_schema();
    EXPECT_EQ(adrbook.row_count(), 0);
    // 0 means not found. The column can already be searched, but its row is still only on disk.
    EXPECT_EQ(adrbook.find_row(column::name, "Alice"), 0);
    add_cdr_columns();
    add_rates_columns();
    load_large_tables(nullptr);
    EXPECT_EQ(adrbook.find_row(column::name, "Alice"), 4);
    EXPECT_EQ(count_lines_starting("Table adrbook: Finished reading 1 rows"), 1);
}

TEST_F(schema_load_test, volatile_tables_start_empty_whatever_their_directory_holds)
{
    const char* volatile_tables[] = {"macs", "cells", "autocallback", "regidx", "cobjs", "legs", "lamps"};
    for (const char* name : volatile_tables) {
        write_row_file(name, 1, "user", "3");
        write_row_file(name, 2, "user", "4");
    }
    write_text("cobjs/index.txt", "7");
    start_up();
    for (const char* name : volatile_tables)
        EXPECT_EQ(table_named(name).row_count(), 0) << name;
    // Only the rows are ignored: index.txt is still read, so new ids go on from 7.
    EXPECT_EQ(cobjs.next_id, 7);
}

TEST_F(schema_load_test, missing_legs_row_is_not_created_but_a_missing_message_is)
{
    start_up();
    legs.set(5, column::ext, "12", true, false);
    // Another line between, so the second is not folded into a repeat count.
    log_message(0, 0, "between", str::null);
    cobjs.set(5, column::from, "12", true, false);
    EXPECT_FALSE(legs.has_row(5));
    EXPECT_FALSE(cobjs.has_row(5));
    // One line for legs and one for cobjs.
    EXPECT_EQ(count_lines_starting("Writing to row that does not exist, ignoring request"), 2);
    messages.set(5, column::user, "12", true, false);
    EXPECT_TRUE(messages.has_row(5));
    // The caller chose id 5, so the next id must move past it, or new_row would hand it out again
    // later.
    EXPECT_EQ(messages.next_id, 6);
    EXPECT_FALSE(read_file("messages/5.xml", true).empty());
}

TEST_F(schema_load_test, call_record_written_before_the_late_load_survives_a_restart)
{
    for (int id = 1; id <= 3; id++)
        write_row_file("cdrt", id, "cid", "old" + std::to_string(id));
    write_row_file("cdrt", 7, "cid", "old7");   // above index.txt
    write_text("cdrt/index.txt", "4");
    start_up();

    // Two seconds in: a trunk call ends.
    int id = cdrt.new_row(false);
    // index.txt says 4, but the file of row 7 lies above it, so the next id is 7 + 1.
    EXPECT_EQ(id, 8) << "never the id of a row that is on disk only";
    cdrt.set(id, column::cid, "early", false, false);
    cdrt.set(id, column::d, "20240101", false, false);
    cdrt.write_row(id, false);
    // A later write of a cell of a row that was not read yet.
    cdrt.set(2, column::rec, "r2", true, false);

    load_large_tables(nullptr);
    // Rows 1, 2, 3 and 7 from disk and the new row 8; the late load must neither drop row 8 nor
    // count it twice.
    EXPECT_EQ(cdrt.row_count(), 5);
    EXPECT_EQ(text(cdrt.get(8, column::cid)), "early");
    EXPECT_EQ(cdrt.find_row(column::d, "20240101"), 8);
    EXPECT_EQ(text(cdrt.get(2, column::cid)), "old2");
    EXPECT_EQ(text(cdrt.get(2, column::rec)), "r2");
    EXPECT_EQ(text(cdrt.get(7, column::cid)), "old7");
    EXPECT_EQ(text(read_file("cdrt/8.xml", true).left(4)), "TLVB");

    // Restart: the process begins again from the files.
    reset_all_tables();
    start_up();
    load_large_tables(nullptr);
    EXPECT_EQ(cdrt.row_count(), 5);
    EXPECT_EQ(text(cdrt.get(8, column::cid)), "early");
    EXPECT_EQ(text(cdrt.get(8, column::d)), "20240101");
    EXPECT_EQ(text(cdrt.get(1, column::cid)), "old1");
    EXPECT_EQ(text(cdrt.get(2, column::cid)), "old2");
    EXPECT_EQ(text(cdrt.get(2, column::rec)), "r2");
    EXPECT_EQ(text(cdrt.get(3, column::cid)), "old3");
    EXPECT_EQ(text(cdrt.get(7, column::cid)), "old7");
    // The next id has to continue after the early row 8, also across the restart.
    EXPECT_EQ(cdrt.new_row(false), 9);
}

TEST_F(schema_load_test, early_rows_of_an_empty_table_make_its_directory_at_once)
{
    start_up();
    int id = cdri.new_row(false);
    EXPECT_EQ(id, 1);
    // Saves although the late load has not run and the directory does not exist, so the save has
    // to create it.
    cdri.set(id, column::u, "3", true, false);
    EXPECT_FALSE(read_file("cdri/1.xml", true).empty()) << "written before the load";
    load_large_tables(nullptr);
    EXPECT_EQ(cdri.find_row(column::u, "3"), 1);
    // Id 1 is taken and nothing is reserved ahead, unlike for registrations.
    EXPECT_EQ(text(read_file("cdri/index.txt", true)), "2");
    reset_all_tables();
    start_up();
    load_large_tables(nullptr);
    EXPECT_EQ(text(cdri.get(1, column::u)), "3");
}

TEST_F(schema_load_test, schema_load_again_rereads_the_large_tables)
{
    write_row_file("rates", 1, "prefix", "+49");
    start_up();
    load_large_tables(nullptr);
    ASSERT_EQ(rates.row_count(), 1);
    // The restore empties the tables and unpacks its files, then the
    // configuration load runs again; the late load does not.
    clear_all_tables();
    write_row_file("rates", 1, "prefix", "+44");
    write_row_file("rates", 2, "prefix", "+33");
    write_text("rates/index.txt", "3");
    // Only this step runs after a restore, so it has to read the rows of the large tables too; on
    // the first start they came with the late load.
    load_table_schema();
    EXPECT_EQ(rates.row_count(), 2);
    EXPECT_EQ(rates.find_row(column::prefix, "+33"), 2);
    EXPECT_EQ((int)rates.columns.size(), 6);
    EXPECT_EQ((int)domains.columns.size(), 120) << "registering again keeps the columns";
    // Follows the restored index.txt, which says 3, not the count from before the restore.
    EXPECT_EQ(rates.new_row(false), 3);
}

TEST_F(schema_load_test, a_web_page_with_any_bytes_survives_a_restart)
{
    start_up();
    std::string bytes;
    // An int counter, because a char could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; b++)
        bytes += (char)b;
    int id = webpages.new_row(false);
    webpages.set(id, column::name, "logo.png", false, false);
    // The length is passed because the first byte is zero. This save also writes the name set
    // above.
    webpages.set(id, column::content, str(bytes.data(), (int)bytes.size()), true, false);
    reset_all_tables();
    start_up();
    // webpages gets its rows in the schema load, so no late load is needed here.
    EXPECT_EQ(webpages.find_row(column::name, "logo.png"), id);
    EXPECT_EQ(text(webpages.get(id, column::content)), bytes);
}

TEST_F(schema_load_test, a_call_record_of_the_first_seconds_survives_a_crash)
{
    write_row_file("cdrt", 1, "cid", "old1");
    write_text("cdrt/index.txt", "2");
    start_up();
    int id = cdrt.new_row(false);
    cdrt.set(id, column::cid, "early", false, false);
    // Saves the whole row, including the cid set before it. Nothing later writes it, so the file
    // must be complete at this point.
    cdrt.set(id, column::d, "20240101", true, false);

    // The process dies before the late load.
    reset_all_tables();
    start_up();
    load_large_tables(nullptr);
    EXPECT_EQ(cdrt.row_count(), 2);
    EXPECT_EQ(text(cdrt.get(id, column::cid)), "early");
    EXPECT_EQ(text(cdrt.get(id, column::d)), "20240101");
    EXPECT_EQ(text(cdrt.get(1, column::cid)), "old1");
}

TEST_F(schema_load_test, a_row_file_of_the_highest_int_reserves_no_id)
{
    write_row_file("cdrt", 5, "cid", "five");
    write_row_file("cdrt", 2147483647, "cid", "top");
    start_up();
    // The highest int has no next id, since adding 1 would overflow. Its file is left out of the
    // count, and row 5 decides: 5 + 1 = 6.
    EXPECT_EQ(cdrt.next_id, 6);
    int id = cdrt.new_row(false);
    EXPECT_EQ(id, 6);
    cdrt.set(id, column::cid, "six", true, false);
    load_large_tables(nullptr);
    EXPECT_EQ(text(cdrt.get(5, column::cid)), "five");
    EXPECT_EQ(text(cdrt.get(6, column::cid)), "six");
    // The late load skips the file as well, so the id after 6 is 7.
    EXPECT_FALSE(cdrt.has_row(2147483647));
    EXPECT_EQ(cdrt.new_row(false), 7);
}

}   // namespace
