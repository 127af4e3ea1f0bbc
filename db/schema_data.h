// db/schema_data.h -- the schema as data: the tables of the configuration
// database with their properties and their columns, read from db/schema.def.
// Owns:    schema_tables and schema_columns (constant, built at compile time).
// Lock:    none; constant data.
// Runs on: any thread.
#pragma once

#include "runtime/str.h"

// When a table gets its columns and its rows during start-up.
enum class schema_load {
    schema_load,      // columns and rows at load_table_schema
    schema_columns,   // columns at load_table_schema, rows at load_large_tables
    cdr_columns,      // columns from add_cdr_columns, rows at load_large_tables
    rates_columns,    // columns from add_rates_columns, rows at load_large_tables
    never,            // neither
};

// Which name operations know a table.
enum class schema_lookup {
    named,        // is_table_name and find_table
    found_only,   // find_table only
    hidden,       // neither
};

struct schema_column {
    const char* name;
    bool indexed;
};

struct schema_table_info {
    const char* name;
    bool persistent;
    bool binary_rows;
    bool create_on_write;
    schema_load load;
    schema_lookup lookup;
    bool cleared_by_clear_all;
    int first_column;     // into schema_columns
    int column_count;
};

extern const int schema_table_count;      // 43, construction order
extern const int schema_column_count;     // columns of all tables together
extern const schema_table_info* const schema_tables;   // [schema_table_count]
extern const schema_column* const schema_columns;      // [schema_column_count]

// The entry of the table with exactly this name, or null.
const schema_table_info* find_schema_table(const str& name);

// True when the name is one of the tables that outside input may name (every
// table but `legs`, `webpages` and `dummy`). Exact, case-sensitive.
bool is_table_name(const str& name);

// Every table, one line each, then its columns, one line each, in column
// number order:
//   "table <name> columns=<n> <disk|volatile> <xml|binary> <creates|ignores> load=<load> lookup=<lookup> <cleared|kept>"
//   "  <number> <column>[ indexed]"
str format_schema_listing();
