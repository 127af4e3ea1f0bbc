// db/schema_load.h -- giving the tables of the configuration database their
// columns and rows during start-up.
// Owns:    nothing beyond the tables' own state.
// Lock:    load_table_schema, add_cdr_columns and add_rates_columns run before
//          the threads start (or, at the restart after a restore, under the
//          application lock of the caller); load_large_tables takes app_lock.
// Runs on: the configuration load and the main loop (the first three), the
//          housekeeping thread (load_large_tables).
//
// Start-up calls, in order:
//   load_table_schema()            when the settings have been read
//   add_cdr_columns(); add_rates_columns()   before the service threads start
//   load_large_tables(&ctrl_run_mutex)       on the housekeeping thread, 10 s in
//
// Rows written to the five large tables (adrbook, rates, cdrt, cdre, cdri)
// before their load are kept: load_table_schema reserves their row ids above
// every row on disk (index.txt and the row file names), such new rows go to
// their files at once (a call record made in the first seconds survives a
// crash), rows below the reserved id (on disk, not read yet) stay in memory
// until the load, and the load puts all of them back over what it read from
// disk (their non-empty cells win) and writes them to their files.
#pragma once

class mutex;
class table;

// Columns of the tables of the schema load, in their order; reads the rows of
// those that are read there (the volatile ones start empty). The large tables
// get their row ids reserved, or, when they have been loaded already (the
// restart after a restore), are read again at once.
void load_table_schema();

// Binary row files and the columns of cdrt, cdre and cdri.
void add_cdr_columns();

// The columns of rates.
void add_rates_columns();

// Reads cdrt, cdre, cdri, rates and adrbook in this order, 100 row files at a
// time with 10 ms pauses in which app_lock (may be null) is released, and logs
// "Table %s: Finished reading %d rows" for each one that holds rows.
void load_large_tables(mutex* app_lock);

// One large table: rows written before keep their place over the rows read
// from the directory name. app_lock is held by the caller and released in the
// pauses (pause 0: none). Returns the number of pauses.
int load_large_table(table& t, const char* name, int pause, int rows_per_pause, mutex* app_lock);
