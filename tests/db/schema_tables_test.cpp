// The table objects of the schema: lookup by name, clearing all tables, and
// writes to missing rows.
#include <sys/stat.h>

#include "db/wipers.h"
#include "db/column_names.h"
#include "schema_test_support.h"

namespace {

using schema_tables_test = schema_test;

// True for whatever stands at the path, a directory as well. Relative paths work because each test
// has its own working directory.
bool file_exists(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

// schema_tables and config_database are parallel arrays: entry i of one describes the object at i
// of the other, so they must keep the same order.
TEST_F(schema_tables_test, objects_follow_the_data_table)
{
    for (int i = 0; i < schema_table_count; i++) {
        SCOPED_TRACE(schema_tables[i].name);
        EXPECT_EQ(config_database[i]->persistent, schema_tables[i].persistent);
        // Comparing with the earlier entries alone still covers each pair once. Two entries
        // sharing one object would mix the rows of two tables.
        for (int j = 0; j < i; j++)
            EXPECT_NE(config_database[i], config_database[j]);
    }
    // Position 19 is pinned in both arrays, so an entry inserted before it in just one of them
    // fails here, even where the persistent flags happen to agree.
    EXPECT_EQ(config_database[19], &wipers);
    EXPECT_STREQ(schema_tables[19].name, "wipers");
    EXPECT_EQ(config_database[schema_table_count - 1], &dummy);
}

TEST_F(schema_tables_test, find_table_by_name)
{
    struct case_t {
        const char* name;
        table* expected;
        bool logs;
    };
    const case_t cases[] = {
        {"webpages", &webpages, false}, {"login", &login, false},  {"cobjs", &cobjs, false},
        {"domains", &domains, false},   {"cdrt", &cdrt, false},    {"legs", &dummy, true},
        {"dummy", &dummy, true},        {"Domains", &dummy, true}, {"", &dummy, true},
    };
    for (const case_t& c : cases) {
        log_message(0, 0, str::format("case %s", c.name), str::null);
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        // Addresses are compared because an unknown name gets the dummy object itself. The match
        // is case-sensitive, and legs counts as unknown although such a table exists.
        EXPECT_EQ(&find_table(c.name), c.expected) << "'" << c.name << "'";
        std::vector<std::string> expected_log;
        if (c.logs)
            expected_log.push_back(std::string("Table ") + c.name + " not found");
        EXPECT_EQ(logged(), expected_log) << "'" << c.name << "'";
    }
}

TEST_F(schema_tables_test, reads_from_an_unknown_name_give_empty_texts)
{
    start_up();
    load_large_tables(nullptr);
    table& t = find_table("nosuchtable");
    EXPECT_EQ(t.columns.size(), 0u);
    int id = t.new_row(true);
    t.set(id, column::name, "x", true, true);
    EXPECT_TRUE(t.get(id, column::name).empty());
    EXPECT_TRUE(list_directory(".", false).empty());
}

TEST_F(schema_tables_test, clear_all_tables_keeps_macs_cells_and_legs)
{
    start_up();
    load_large_tables(nullptr);
    // Stops one short of the end to leave out dummy, which is the last entry.
    for (int i = 0; i < schema_table_count - 1; i++) {
        table& t = *config_database[i];
        int id = t.new_row(false);
        // first_column indexes schema_columns and so gives a column that the table really has.
        t.set(id, schema_columns[schema_tables[i].first_column].name, "v", true, false);
        ASSERT_EQ(t.row_count(), 1) << schema_tables[i].name;
    }
    // Ids restart at 1 in the fixture, so each first row is 1.xml. Without these checks the later
    // ones for missing files could pass because nothing had been written.
    ASSERT_TRUE(file_exists("domains/1.xml"));
    ASSERT_TRUE(file_exists("cdrt/1.xml"));
    clear_all_tables();
    for (int i = 0; i < schema_table_count - 1; i++) {
        const table& t = *config_database[i];
        std::string name = schema_tables[i].name;
        bool kept = name == "macs" || name == "cells" || name == "legs";
        EXPECT_EQ(t.row_count(), kept ? 1 : 0) << name;
        if (!kept) {
            EXPECT_EQ(t.next_id, 1) << name;
        }
    }
    EXPECT_FALSE(file_exists("domains/1.xml"));
    EXPECT_FALSE(file_exists("cdrt/1.xml"));
    // The number on disk must go back too, or a restart would carry on from the old ids.
    EXPECT_EQ(text(read_file("domains/index.txt", true)), "1");
}

TEST_F(schema_tables_test, write_to_a_deleted_row_depends_on_the_table)
{
    start_up();
    struct case_t {
        table* t;
        const char* column;
        bool recreated;
    };
    const case_t cases[] = {
        {&legs, "ext", false},
        {&cobjs, "from", false},
        {&extensions, "first_name", true},
    };
    for (const case_t& c : cases) {
        // Creating and deleting the row gives an id that was valid once, as a late writer would
        // still hold.
        int id = c.t->new_row(false);
        c.t->delete_row(id);
        // A different line first, so a repeated one is stored and not counted.
        log_message(0, 0, c.column, str::null);
        log_mutex.lock();
        log_entries.clear();
        log_mutex.unlock();
        c.t->set(id, c.column, "5", true, false);
        EXPECT_EQ(c.t->has_row(id), c.recreated) << c.column;
        std::vector<std::string> expected_log;
        if (!c.recreated)
            expected_log.push_back("Writing to row that does not exist, ignoring request");
        EXPECT_EQ(logged(), expected_log) << c.column;
    }
}

}   // namespace
