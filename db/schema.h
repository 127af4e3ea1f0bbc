// db/schema.h -- the configuration database: the 43 global tables, built from
// db/schema.def, and the operations that treat them as a set.
// Owns:    (db/schema.cpp) the table objects except `wipers` (db/wipers.cpp)
//          and config_database.
// Lock:    the application lock (ctrl_run_mutex), as for every table.
// Runs on: the application threads.
#pragma once

#include "db/schema_data.h"
#include "db/table.h"
#include "runtime/str.h"

#define TABLE(var, ...) extern table var;
#define COLUMN(...)
#include "db/schema.def"
#undef TABLE
#undef COLUMN

// The tables in construction order: config_database[i] is the object of
// schema_tables[i].
extern table* const config_database[];

// The table of that name when outside input may reach it by name (every table
// but `legs` and `dummy`; `webpages` is found); otherwise logs
// "Table %s not found" and gives `dummy`, which has no columns and no rows.
table& find_table(const str& name);

// Empties every table but `macs`, `cells`, `legs` and `dummy`: rows and row
// files deleted, indexes emptied, next row id 1 and index.txt rewritten.
void clear_all_tables();

// Deletes that row of the table `dial_plan_entry`.
void delete_dial_plan_entry(int row_id);
// Deletes the dial plan's entries, then its `dial_plan` row.
void delete_dial_plan(int plan_id);
