// db/schema_data.cpp -- the schema's tables and columns as constant arrays,
// built at compile time from the one data table db/schema.def.
// Owns:    schema_tables, schema_columns.
// Lock:    none; constant data.
// Runs on: any thread.
#include "db/schema_data.h"

#include <array>
#include <cstddef>

namespace {

// The words of db/schema.def.
enum storage_word { on_disk, in_memory };
enum rows_form_word { xml_rows, binary_rows };
enum missing_row_word { creates, ignores };
enum index_word { plain, indexed };
// The TABLE macro below pastes an underscore onto the load and lookup words, so the bare word
// schema_load in the data table becomes schema_load_ and picks this constant; unpasted it would
// name the enum type itself.
constexpr schema_load schema_load_ = schema_load::schema_load;
constexpr schema_load schema_columns_ = schema_load::schema_columns;
constexpr schema_load cdr_columns_ = schema_load::cdr_columns;
constexpr schema_load rates_columns_ = schema_load::rates_columns;
constexpr schema_load never_ = schema_load::never;
constexpr schema_lookup named_ = schema_lookup::named;
constexpr schema_lookup found_only_ = schema_lookup::found_only;
constexpr schema_lookup hidden_ = schema_lookup::hidden;
enum clear_word { cleared, kept };

// One row of the data table: a table or a column of the table before it.
struct schema_item {
    // Tells the two kinds of row apart. A column row uses only name and indexed; its other fields
    // hold fillers that build_columns never reads.
    bool is_table;
    const char* name;
    bool persistent;
    bool binary;
    bool create_on_write;
    schema_load load;
    schema_lookup lookup;
    bool cleared_by_clear_all;
    bool indexed;
};

// The rows keep the order of the data table, and that order alone ties a column to its table. Each
// property word is compared with an enumerator, so a misspelled one stops the build instead of
// turning into false.
constexpr schema_item items[] = {
#define TABLE(var, name, storage, form, missing, load, lookup, clear)                                 \
    {true, name, storage == on_disk, form == binary_rows, missing == creates, load##_, lookup##_, \
     clear == cleared, false},
#define COLUMN(name, index) {false, name, false, false, false, never_, hidden_, false, index == indexed},
#include "db/schema.def"
#undef TABLE
#undef COLUMN
};

// Has to be constexpr because its results are the sizes of the arrays below.
constexpr int count_items(bool tables)
{
    int n = 0;
    for (const schema_item& i : items)
        if (i.is_table == tables)
            n++;
    return n;
}

constexpr int table_total = count_items(true);
constexpr int column_total = count_items(false);

// One pass in which c counts the columns seen so far. With two columns in the first table and
// three in the second, first_column becomes 0 and 2, column_count 2 and 3. A table without columns
// keeps a count of 0 and shares its first_column with the table after it.
constexpr std::array<schema_table_info, table_total> build_tables()
{
    std::array<schema_table_info, table_total> out{};
    int t = -1;
    int c = 0;
    for (const schema_item& i : items) {
        if (i.is_table) {
            t++;
            out[t] = {i.name, i.persistent, i.binary, i.create_on_write, i.load, i.lookup,
                      i.cleared_by_clear_all, c, 0};
        } else {
            out[t].column_count++;
            c++;
        }
    }
    return out;
}

// Walks items in the same order as build_tables, which is what makes first_column a valid index
// into this array.
constexpr std::array<schema_column, column_total> build_columns()
{
    std::array<schema_column, column_total> out{};
    int c = 0;
    for (const schema_item& i : items)
        if (!i.is_table)
            out[c++] = {i.name, i.indexed};
    return out;
}

constexpr std::array<schema_table_info, table_total> tables = build_tables();
constexpr std::array<schema_column, column_total> columns = build_columns();

// A column ahead of the first table would have no owner: build_tables would still have t at -1
// there.
static_assert(items[0].is_table, "the data table starts with a table");

const char* load_word(schema_load l)
{
    switch (l) {
    case schema_load::schema_load: return "schema";
    case schema_load::schema_columns: return "schema_columns";
    case schema_load::cdr_columns: return "cdr_columns";
    case schema_load::rates_columns: return "rates_columns";
    case schema_load::never: return "never";
    }
    return "";
}

const char* lookup_word(schema_lookup l)
{
    switch (l) {
    case schema_lookup::named: return "named";
    case schema_lookup::found_only: return "found_only";
    case schema_lookup::hidden: return "hidden";
    }
    return "";
}

}   // namespace

const int schema_table_count = table_total;
const int schema_column_count = column_total;
const schema_table_info* const schema_tables = tables.data();
const schema_column* const schema_columns = columns.data();

// A linear scan over constant data, so the pointer it returns stays valid for the whole run.
const schema_table_info* find_schema_table(const str& name)
{
    for (const schema_table_info& t : tables)
        if (name == t.name)
            return &t;
    return nullptr;
}

bool is_table_name(const str& name)
{
    const schema_table_info* t = find_schema_table(name);
    // The search also finds hidden and found_only tables, so a match alone is not enough.
    return t && t->lookup == schema_lookup::named;
}

str format_schema_listing()
{
    str out;
    for (const schema_table_info& t : tables) {
        out += str::format("table %s columns=%d %s %s %s load=%s lookup=%s %s\n", t.name,
                                t.column_count, t.persistent ? "disk" : "volatile",
                                t.binary_rows ? "binary" : "xml",
                                t.create_on_write ? "creates" : "ignores", load_word(t.load),
                                lookup_word(t.lookup), t.cleared_by_clear_all ? "cleared" : "kept");
        for (int i = 0; i < t.column_count; i++) {
            const schema_column& c = columns[static_cast<std::size_t>(t.first_column + i)];
            // Numbers are printed from 1, while add_column counts a table's columns from 0: the
            // column printed as 1 is cell 0 of a row.
            out += str::format("  %d %s%s\n", i + 1, c.name, c.indexed ? " indexed" : "");
        }
    }
    return out;
}
