// The schema as data: the listing of every table and column, the table-level
// properties, the column orders that readers rely on, and the name test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/schema_data.h"
#include "tests/common/test_paths.h"
#include "tests/common/text.h"

namespace schema_listing_test {

// An unknown name fails the test but does not stop it: the caller gets an empty entry with a
// column count of 0, for which column_names is empty and column_number gives -1. The entry is
// static because it is returned by reference.
const schema_table_info& info(const char* name)
{
    const schema_table_info* t = find_schema_table(name);
    EXPECT_NE(t, nullptr) << name;
    static const schema_table_info none = {};
    return t ? *t : none;
}

// The columns of all tables lie in one array, and a table owns the column_count entries from
// first_column on. For domain_alias, which follows the 120 columns of domains, these are entries
// 120 and 121.
std::vector<std::string> column_names(const schema_table_info& t)
{
    std::vector<std::string> out;
    for (int i = 0; i < t.column_count; i++)
        out.push_back(schema_columns[t.first_column + i].name);
    return out;
}

// Keeps the order of the columns in the schema, so the indexed lists in table_cases must be in
// that order too, not sorted by name.
std::vector<std::string> indexed_columns(const schema_table_info& t)
{
    std::vector<std::string> out;
    for (int i = 0; i < t.column_count; i++)
        if (schema_columns[t.first_column + i].indexed)
            out.push_back(schema_columns[t.first_column + i].name);
    return out;
}

// The position counts from the table's own first column, not from the start of schema_columns; -1
// means the table has no such column. The std::string makes this a comparison of text, not of
// pointers.
int column_number(const schema_table_info& t, const char* column)
{
    for (int i = 0; i < t.column_count; i++)
        if (std::string(schema_columns[t.first_column + i].name) == column)
            return i;
    return -1;
}

TEST(schema_listing, matches_the_reference_listing_line_for_line)
{
    std::ifstream in(std::string(PBX_SOURCE_DIR) + "/tests/db/schema_listing.txt");
    ASSERT_TRUE(in.good());
    std::stringstream expected;
    expected << in.rdbuf();
    std::istringstream want(expected.str());
    std::istringstream got(text_of(format_schema_listing()));
    std::string w, g;
    int line = 0;
    // The reference file drives the loop, and the first difference ends the test: one line added
    // or lost would shift every line after it and bury the cause under false failures.
    while (std::getline(want, w)) {
        line++;
        ASSERT_TRUE((bool)std::getline(got, g)) << "listing ends before line " << line;
        ASSERT_EQ(g, w) << "line " << line;
    }
    // The loop ends with the reference, so surplus lines in the produced listing show up only
    // here.
    EXPECT_FALSE((bool)std::getline(got, g)) << "extra line: " << g;
}

// The table summary: name, columns, persistent, binary rows, creates on a
// missing row, indexed columns, when its rows are read.
struct table_case {
    const char* name;
    int columns;
    bool persistent;
    bool binary;
    bool creates;
    // In column order, because it is compared as a whole with the result of indexed_columns.
    std::vector<std::string> indexed;
    schema_load load;
};

// Short because 37 of the 43 entries use it; the other six name their load step in full.
const schema_load S = schema_load::schema_load;
// Entry i is compared with schema_tables[i], so the order matters: a table added in the middle of
// the schema needs its entry at the same place here, and the counts checked in the tests below
// change with it.
const table_case table_cases[] = {
    {"domains", 120, true, false, true, {"name"}, S},
    {"domain_alias", 2, true, false, true, {"domain"}, S},
    {"users", 18, true, false, true, {"domain", "type", "id", "epid"}, S},
    {"user_alias", 4, true, false, true, {"user", "domain"}, S},
    {"extensions", 94, true, false, true, {"cfr", "mac"}, S},
    {"login", 5, true, false, true, {"e", "g"}, S},
    {"macs", 2, false, false, true, {"adr", "user"}, S},
    {"cells", 2, false, false, true, {"number", "user"}, S},
    {"attendants", 76, true, false, true, {}, S},
    {"autocallback", 5, false, false, true, {}, S},
    {"callingcards", 6, true, false, true, {}, S},
    {"hunts", 14, true, false, true, {}, S},
    {"hoots", 7, true, false, true, {}, S},
    {"srvflags", 14, true, false, true, {}, S},
    {"ivrnodes", 9, true, false, true, {}, S},
    {"acds", 65, true, false, true, {}, S},
    {"conferences", 7, true, false, true, {"pin", "upin"}, S},
    {"orbits", 3, true, false, true, {}, S},
    {"schedules", 11, true, false, true, {"id", "upin", "mpin", "moderator"}, S},
    {"wipers", 3, true, false, true, {"context", "name"}, S},
    {"registrations", 19, true, false, true,
     {"fuser", "tuser", "instance", "callid", "event", "parameter", "vs"}, S},
    {"regidx", 3, false, false, true, {"user", "reg"}, S},
    {"dial_plan", 3, true, false, true, {"domain"}, S},
    {"dial_plan_entry", 6, true, false, true, {"id"}, S},
    {"cobjs", 34, false, false, false, {"id", "type", "is", "iu", "ia", "domain"}, S},
    {"legs", 36, false, false, false, {"ref", "id", "cid", "ext", "trunk"}, S},
    {"messages", 11, true, false, true, {"user", "start", "filename", "comment", "callid"}, S},
    {"adrbook", 12, true, true, true, {"domain", "user", "number", "speed", "cmc", "expires"},
     schema_load::schema_columns},
    {"trunks", 44, true, false, true, {"domain"}, S},
    {"rates", 6, true, false, true, {"trunk", "prefix"}, schema_load::rates_columns},
    {"cdrt", 18, true, true, true, {"l", "i", "d"}, schema_load::cdr_columns},
    {"cdre", 17, true, true, true, {"i", "u"}, schema_load::cdr_columns},
    {"cdri", 14, true, true, true, {"u", "e", "d"}, schema_load::cdr_columns},
    {"colines", 5, true, false, true, {"trunk", "leg", "user"}, S},
    {"lamps", 5, false, false, true, {"user"}, S},
    {"mohs", 5, true, false, true, {}, S},
    {"button_lists", 3, true, false, true, {"domain", "user"}, S},
    {"buttons", 7, true, false, true, {"profile", "number", "user", "line", "label"}, S},
    {"pnp_parms", 5, true, false, true, {"name"}, S},
    {"accesslist", 5, true, false, true, {"expires"}, S},
    {"webpages", 6, true, true, true, {"name"}, S},
    {"certificates", 4, true, false, true, {"subject"}, S},
    {"dummy", 0, true, false, true, {}, schema_load::never},
};

TEST(schema_listing, every_table_in_construction_order_with_its_properties)
{
    // Both counts must hold before the loop, which uses one index for both arrays and would
    // otherwise read past the end of the shorter one.
    ASSERT_EQ(schema_table_count, 43);
    ASSERT_EQ(std::size(table_cases), 43u);
    int total = 0;
    for (size_t i = 0; i < std::size(table_cases); i++) {
        const table_case& c = table_cases[i];
        const schema_table_info& t = schema_tables[i];
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(t.name, c.name);
        EXPECT_EQ(t.column_count, c.columns);
        EXPECT_EQ(t.persistent, c.persistent);
        EXPECT_EQ(t.binary_rows, c.binary);
        EXPECT_EQ(t.create_on_write, c.creates);
        EXPECT_EQ(indexed_columns(t), c.indexed);
        EXPECT_EQ(t.load, c.load);
        // The running sum proves that the tables' column ranges follow each other without gap or
        // overlap: domains starts at 0, domain_alias at 120, users at 122 and user_alias at 140.
        EXPECT_EQ(t.first_column, total);
        total += t.column_count;
    }
    // No column is left over after the last table, so each one belongs to a table.
    EXPECT_EQ(schema_column_count, total);
}

TEST(schema_listing, seven_volatile_tables_and_two_that_ignore_missing_rows)
{
    std::vector<std::string> volatile_tables, ignoring;
    for (int i = 0; i < schema_table_count; i++) {
        if (!schema_tables[i].persistent)
            volatile_tables.push_back(schema_tables[i].name);
        if (!schema_tables[i].create_on_write)
            ignoring.push_back(schema_tables[i].name);
    }
    // Both lists come out in construction order. cobjs and legs are in both: their rows are not
    // kept, and a write to a missing row does not create it.
    EXPECT_EQ(volatile_tables, (std::vector<std::string>{"macs", "cells", "autocallback", "regidx",
                                                         "cobjs", "legs", "lamps"}));
    EXPECT_EQ(ignoring, (std::vector<std::string>{"cobjs", "legs"}));
}

// Names need to be unique only within a table; "domain", for one, occurs in several. A second
// column of the same name would be hidden from column_number, which stops at the first match.
TEST(schema_listing, column_names_are_unique_within_each_table_and_lower_case)
{
    for (int i = 0; i < schema_table_count; i++) {
        std::vector<std::string> names = column_names(schema_tables[i]);
        for (size_t a = 0; a < names.size(); a++) {
            for (char ch : names[a])
                EXPECT_TRUE((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')
                    << schema_tables[i].name << "." << names[a];
            // Starting after a compares each pair once and no name with itself.
            for (size_t b = a + 1; b < names.size(); b++)
                EXPECT_NE(names[a], names[b]) << schema_tables[i].name;
        }
    }
}

TEST(schema_listing, attendant_menu_columns_come_in_four_groups_of_ten)
{
    const schema_table_info& t = info("attendants");
    const char* groups[] = {"code_", "input_", "prompt_", "gap_"};
    // Start of each group, in the order of the prefixes above: code_3 is expected at 20 + 3 = 23.
    // The groups are not evenly spaced, since def_gap takes position 50 and moves gap_0 to 51.
    int first[] = {20, 30, 40, 51};
    for (int g = 0; g < 4; g++)
        for (int k = 0; k < 10; k++) {
            std::string name = groups[g] + std::to_string(k);
            EXPECT_EQ(column_number(t, name.c_str()), first[g] + k) << name;
        }
    EXPECT_EQ(column_number(t, "def_gap"), 50);
}

TEST(schema_listing, queue_announcements_come_first_and_keys_follow_redirect)
{
    const schema_table_info& t = info("acds");
    for (int k = 0; k < 10; k++)
        EXPECT_EQ(column_number(t, ("wavfile" + std::to_string(k)).c_str()), k);
    int redirect = column_number(t, "redirect");
    // Stops here when the column is missing: with -1 the loop would expect key0 at position 0 and
    // report ten misleading failures.
    ASSERT_GE(redirect, 0);
    // The keys directly follow redirect, key0 at redirect + 1 up to key9 at redirect + 10.
    for (int k = 0; k < 10; k++)
        EXPECT_EQ(column_number(t, ("key" + std::to_string(k)).c_str()), redirect + 1 + k);
}

TEST(schema_listing, columns_no_operation_names_still_exist)
{
    struct case_t {
        const char* table;
        const char* column;
    };
    const case_t cases[] = {
        {"users", "dialog_state"},     {"users", "dialog_version"}, {"domains", "from_style"},
        {"domains", "to_style"},       {"extensions", "ua_type"},   {"extensions", "position"},
        {"attendants", "record_code"}, {"attendants", "record_ext"}, {"callingcards", "num_id"},
        {"acds", "distribution"},      {"acds", "manager"},         {"registrations", "state"},
    };
    // Any position will do, so only the -1 of a missing column fails. An unknown table gives -1 as
    // well, through the empty entry of info.
    for (const case_t& c : cases)
        EXPECT_GE(column_number(info(c.table), c.column), 0) << c.table << "." << c.column;
}

TEST(schema_listing, table_names_that_outside_input_may_use)
{
    struct case_t {
        const char* name;
        // Kept apart from exists because the two differ: legs, webpages and dummy are in the
        // schema, yet is_table_name refuses them.
        bool is_name;
        bool exists;
    };
    const case_t cases[] = {
        {"legs", false, true},      {"webpages", false, true}, {"dummy", false, true},
        {"login", true, true},      {"cobjs", true, true},     {"domains", true, true},
        {"Domains", false, false},  {"", false, false},        {"domains ", false, false},
        {"cdr", false, false},      {"certificates", true, true},
    };
    // Both lookups want the exact name: another case, a trailing space or a mere prefix such as
    // "cdr" finds nothing.
    for (const case_t& c : cases) {
        EXPECT_EQ(is_table_name(c.name), c.is_name) << "'" << c.name << "'";
        EXPECT_EQ(find_schema_table(c.name) != nullptr, c.exists) << "'" << c.name << "'";
    }
    int names = 0;
    for (int i = 0; i < schema_table_count; i++)
        names += is_table_name(schema_tables[i].name);
    // 43 tables less the three refused above, so no other table is refused.
    EXPECT_EQ(names, 40);
}

}   // namespace
