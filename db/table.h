// db/table.h -- the table store: rows of named text columns kept in memory,
// per-column value indexes, row files on disk and a change callback.
// Owns:    nothing global; each table owns its rows, columns and indexes.
// Lock:    none of its own. Every caller holds the application lock
//          (ctrl_run_mutex); only read_table lets go of it, between batches.
// Runs on: the application threads (HTTP worker, connection threads, main loop,
//          housekeeping). The change callback runs on the writing thread.
//
// Row ids are positive and at most table_max_row_id; 0 names no row and is what
// lookups give when they find nothing. Every result is a copy. Lookups by a column use the value index of
// their first column when it has one, else they scan the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "db/node_pool.h"
#include "runtime/str.h"

class mutex;
class table;

// The highest row id: next_id stays at most one above it and never wraps.
const int table_max_row_id = 2147483646;

typedef void (*table_change_callback)(table& t, int row_id);
// Runs before and after every change that can alter a watched column's cell of
// a row (a set of that column, a row made, loaded or deleted): before with the
// old cells, after with the new. Row id 0: every row may have changed (the
// table is reloaded). It must not change the table.
typedef void (*table_row_watch)(table& t, int row_id);

// One column's values: value -> row id, equal values in the order they were
// added. Every row of the table has exactly one entry, holding its current cell;
// the row keeps where it is (table_row::positions, at this index's slot). The
// nodes come from the index's own pool (db/node_pool.h), so an entry costs its
// node's bytes, not a whole allocator block.
struct value_index {
    typedef std::multimap<str, int, std::less<str>, pool_allocator<std::pair<const str, int>>> entry_map;
    node_pool entry_nodes;       // declared before the map: it goes first
    entry_map entries;
    int slot = 0;                // its place in every row's positions

    value_index() : entries(std::less<str>(), entry_map::allocator_type(&entry_nodes)) {}
    value_index(const value_index&) = delete;
    value_index& operator=(const value_index&) = delete;

    // The row's new entry, behind equal values.
    entry_map::iterator add(int row_id, const str& value);
    // A hint for inserting the value: the end of the entries where it goes
    // when that is one, else end().
    entry_map::iterator hint(const str& value);
    void clear();
    // Bytes of the allocator's blocks its nodes take.
    size_t node_bytes() const { return entry_nodes.chunk_bytes(); }
};
typedef value_index::entry_map::iterator index_position;

// One per column, by column number. A table's own rows take their arrays from
// its pool (a row of 19 cells would take a 928-byte block for 608 bytes).
typedef std::vector<str, pool_allocator<str>> table_cells;

// A row's entry in each value index of its table, by the index's slot: one
// array from the table's pool (a map from row id to entry, in every index,
// took a 48-byte node per row and index). Empty while the table has no index.
struct row_positions {
    index_position* at = nullptr;
    node_pool* pool = nullptr;

    row_positions() = default;
    // A copy of a row is in no index: it gets no places.
    row_positions(const row_positions&) {}
    row_positions& operator=(const row_positions& other)
    {
        if (this != &other)
            release();
        return *this;
    }
    row_positions(row_positions&& other) noexcept : at(other.at), pool(other.pool)
    {
        other.at = nullptr;
        other.pool = nullptr;
    }
    row_positions& operator=(row_positions&& other) noexcept
    {
        if (this != &other) {
            release();
            at = other.at;
            pool = other.pool;
            other.at = nullptr;
            other.pool = nullptr;
        }
        return *this;
    }
    ~row_positions() { release(); }

    // An array of count positions (count above 0), from the pool.
    void make(node_pool* from, int count);
    // Gives the array back.
    void release();
};

struct table_row {
    bool changed = false;        // a cell changed since the row's file was written
    // No file of the row was on disk when its id was handed out, and none has
    // been written since: its first file is linked in whole, not renamed over.
    bool file_absent = false;
    table_cells cells;
    row_positions positions;

    table_row() : cells(table_cells::allocator_type(nullptr)) {}
    explicit table_row(node_pool* cell_pool) : cells(table_cells::allocator_type(cell_pool)) {}
};

typedef std::map<str, str> row_values;   // column name -> cell

class table {
public:
    typedef std::map<int, table_row, std::less<int>, pool_allocator<std::pair<const int, table_row>>> row_map;

    // The nodes of rows and the rows' cell and position arrays; declared
    // first, so they outlive every row.
    node_pool row_nodes;
    node_pool cell_arrays;
    node_pool position_arrays;
    str dir;                                  // directory under the working directory; set by read_table
    int next_id = 1;                          // first id new_row tries
    int index_written = 0;                    // the number last written to index.txt
    // Ids reserved in index.txt beyond next_id: a table that makes rows at
    // traffic rates writes it once per this many new rows, not once per row.
    // The ids reserved and not used are skipped after a restart.
    int index_headroom = 0;
    std::map<str, int> columns;               // name -> column number (bytewise name order)
    // column_index's hash table of the names: slot -> column number, -1 for
    // a free slot; and each column's name (its key in columns). add_column
    // keeps both; while their sizes differ from columns', the map is used.
    std::vector<int> column_slots;
    std::vector<const str*> column_names;
    row_map rows;                             // by ascending row id
    bool persistent;                          // rows have files and index.txt
    bool create_on_write = true;              // set() on a missing id creates the row
    bool binary_rows = false;                 // write row files in the "TLVB" form
    table_change_callback change_callback = nullptr;
    table_row_watch row_watch = nullptr;
    std::set<int> watched_columns;            // column numbers row_watch is for
    std::map<int, value_index> indexes;       // column number -> its index
    // Ids of row files that could not be read at load: they are left on disk,
    // so new_row never hands them out and deleting the (absent) row keeps them.
    std::set<int> unreadable_rows;
    // Until the table's row files are read (the late load of the large tables):
    // the first id above every row file on disk, else 0. Rows below it may have
    // cells on disk not read yet, so they stay in memory until the load; rows
    // from it on are new and are written at once.
    int unread_below = 0;
    // Counts the changes of what the table answers: every row made, loaded,
    // changed (even to the same cell: an index then lists it behind its
    // equals), deleted or emptied, every column or index added. It never goes
    // down, so a cache of answers read from some tables can stamp them with
    // these counts and trust them while the counts stand.
    uint64_t change_count = 0;

    explicit table(bool is_persistent)
        : rows(std::less<int>(), row_map::allocator_type(&row_nodes)), persistent(is_persistent)
    {
    }
    table(const table&) = delete;
    table& operator=(const table&) = delete;

    // Columns.
    void add_column(const str& name, bool indexed);
    int column_index(const str& name) const;            // -1 when absent
    bool has_column(const str& name) const { return column_index(name) >= 0; }
    void build_index(int column);
    void clear_create_on_write() { create_on_write = false; }
    void set_binary_rows() { binary_rows = true; }
    void set_change_callback(table_change_callback f) { change_callback = f; }
    // Has f run around every change of the named columns' cells (see
    // table_row_watch); a column not (yet) in the table is ignored.
    void watch_columns(const std::vector<str>& names, table_row_watch f);

    // Reading.
    str get(int row_id, const str& column) const;
    // The cell in place, str::null when the row or the column is missing: for
    // a value only read or compared at once (a copy joins the ring of the
    // row's block); it changes with the table.
    const str& cell(int row_id, const str& column) const;
    bool has_row(int row_id) const;
    int row_count() const { return (int)rows.size(); }
    int first_row_id() const;
    int last_row_id() const;
    int next_row_id(int row_id) const;
    int previous_row_id(int row_id) const;
    void get_row_values(int row_id, row_values& out_values) const;
    int find_row(const str& column, const str& value) const;
    int find_row_2(const str& column1, const str& value1, const str& column2, const str& value2) const;
    int find_row_3(const str& column1, const str& value1, const str& column2, const str& value2,
                   const str& column3, const str& value3) const;
    int find_first_row(const str& column, const str& value) const;
    int find_next_row(int row_id, const str& column) const;
    int find_first_row_2(const str& column1, const str& value1, const str& column2,
                         const str& value2) const;
    int count_rows(const str& column, const str& value) const;
    int count_rows_2(const str& column1, const str& value1, const str& column2,
                     const str& value2) const;
    // Rows whose cell in the column is not empty; with an index on the column
    // it visits only those, not the (often many) empty ones.
    int count_filled(const str& column) const;
    std::vector<int> select_rows(const str& column, const str& value, int max_count, int skip,
                                 bool reverse) const;
    std::vector<int> select_rows_2(const str& column1, const str& value1, const str& column2,
                                   const str& value2, int max_count, int skip, bool reverse) const;
    std::vector<int> select_rows_3(const str& column1, const str& value1, const str& column2,
                                   const str& value2, const str& column3, const str& value3,
                                   int max_count, int skip, bool reverse) const;
    std::vector<int> select_rows_not(const str& column, const str& value) const;
    std::vector<int> list_rows(int max_count, int skip, bool reverse) const;
    bool has_prefix_match(const str& column1, const str& value1, const str& column2,
                          const str& prefix) const;
    str format_statistics() const;

    // Writing. write: the row goes to its file now; notify: the change callback runs.
    // new_row gives 0 (and logs) when no row id is left.
    int new_row(bool write);
    void set(int row_id, const str& column, const str& value, bool write, bool notify);
    void set_row_values(int row_id, const row_values& values);
    void clear_row(int row_id);
    void delete_row(int row_id);
    void delete_rows(const str& column, const str& value);
    void delete_rows_2(const str& column1, const str& value1, const str& column2, const str& value2);
    void clear();

    // Files (db/table_files.cpp).
    void write_row(int row_id, bool notify);
    void write_index();
    void read_index();
    void read_row(int row_id);
    str row_path(int row_id) const;

    // The configuration document's commands that recreate the table under its
    // dir name: a DeleteTable, then a SetEntry per row in row id order with
    // every column in name order, empty cells included (db/config_xml_export.cpp).
    str export_xml() const;

    // Internal: a new row with empty cells, added to no index yet (an existing
    // row is returned as it is).
    table_row& insert_empty_row(int row_id);
    // Internal: the row enters every index under its cells, behind equal
    // values, and keeps where; remove_from_indexes takes it out of them. A row
    // is in every index or in none.
    void add_to_indexes(int row_id, table_row& row);
    void remove_from_indexes(table_row& row);
    // Internal: after an index was made or dropped, every index gets its slot
    // and every row an array of that many positions.
    void place_index_slots();
    // Internal: runs row_watch, when set, for the row (0: all rows), and
    // counts a change: every change of rows is announced this way.
    void notify_watch(int row_id)
    {
        change_count++;
        if (row_watch)
            row_watch(*this, row_id);
    }
};

// Loads a table from its directory (see db/table_files.cpp). With pause above 0
// it releases held_lock (the caller's application lock, may be null), sleeps
// pause milliseconds and retakes it after every rows_per_pause row files; such
// a read keeps next_id above every row file in the directory and never lowers
// it, so rows made in the pauses never take the id of a file still to be read.
// Temporary files of a write that died before its rename are removed and
// counted. Returns the number of pauses made.
int read_table(table& t, const str& directory, int pause, int rows_per_pause,
               mutex* held_lock = nullptr);
// One log line with the count of those temporary files removed since the
// last call, if any; the count starts again from 0.
void log_removed_unfinished_writes();
