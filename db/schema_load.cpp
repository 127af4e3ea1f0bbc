// db/schema_load.cpp -- registering the columns of the schema and reading the
// tables' rows at start-up; the late load of the large tables.
// Owns:    nothing beyond the tables' own state.
// Lock:    see db/schema_load.h.
// Runs on: the configuration load, the main loop and the housekeeping thread.
#include "db/schema_load.h"

#include <algorithm>
#include <cstddef>
#include <map>

#include "db/schema.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/mutex.h"

namespace {

bool loads_rows_late(const schema_table_info& info)
{
    return info.load == schema_load::schema_columns || info.load == schema_load::cdr_columns ||
           info.load == schema_load::rates_columns;
}

// Properties first: a table must ignore missing rows and write binary files
// from its first column on.
void register_columns(table& t, const schema_table_info& info)
{
    if (!info.create_on_write)
        t.clear_create_on_write();
    if (info.binary_rows)
        t.set_binary_rows();
    for (int c = 0; c < info.column_count; c++) {
        const schema_column& column = schema_columns[info.first_column + c];
        t.add_column(column.name, column.indexed);
    }
}

void register_columns_of(schema_load load)
{
    for (int i = 0; i < schema_table_count; i++)
        if (schema_tables[i].load == load)
            register_columns(*config_database[i], schema_tables[i]);
}

// The id of a row file name ("<positive decimal>.xml"), else 0.
int row_file_number(const str& name)
{
    if (name.length() < 5 || name.right(4) != ".xml")
        return 0;
    str digits = name.left(name.length() - 4);
    if (!digits.is_number())
        return 0;
    int id = digits.to_int();
    return id > 0 && str::format("%d", id) == digits ? id : 0;
}

// Moves the table's next row id past index.txt and past every row file in the
// directory, so that rows made before the load never take the id of a row
// that is still on disk only. Rows from that id on are written at once; those
// below it wait in memory for the load (see table::unread_below).
void reserve_row_ids(table& t, const char* name)
{
    str directory(name);
    str index = read_file(directory + "/index.txt", true);
    int next = index.empty() ? 1 : std::max(1, index.to_int());
    next = std::min(next, table_max_row_id + 1);
    str listing = list_directory(directory, false);
    while (!listing.empty()) {
        int id = row_file_number(listing.get_line());
        // A file above the highest id is skipped by the load as well.
        if (id >= next && id <= table_max_row_id)
            next = id + 1;
    }
    t.next_id = std::max(t.next_id, next);
    t.dir = directory;
    t.unread_below = t.next_id;
}

}   // namespace

void load_table_schema()
{
    // Bindings come and go at registration rates: their index.txt reserves
    // ids ahead rather than being rewritten for every new row (each write a
    // rename in a directory of as many files as bindings). A restart skips
    // the ids reserved and not used.
    registrations.index_headroom = 1024;
    for (int i = 0; i < schema_table_count; i++) {
        const schema_table_info& info = schema_tables[i];
        table& t = *config_database[i];
        if (info.load == schema_load::schema_load || info.load == schema_load::schema_columns)
            register_columns(t, info);
        if (info.load == schema_load::schema_load) {
            read_table(t, info.name, 0, 0);
        } else if (loads_rows_late(info)) {
            // A table that has been read before: this is the restart after a
            // restore, which may have unpacked its files.
            if (t.dir.empty() || t.unread_below > 0)
                reserve_row_ids(t, info.name);
            else
                load_large_table(t, info.name, 0, 0, nullptr);
        }
    }
}

void add_cdr_columns()
{
    register_columns_of(schema_load::cdr_columns);
}

void add_rates_columns()
{
    register_columns_of(schema_load::rates_columns);
}

int load_large_table(table& t, const char* name, int pause, int rows_per_pause, mutex* app_lock)
{
    table::row_map early(t.rows.get_allocator());
    early.swap(t.rows);
    int early_next = t.next_id;
    if (!early.empty()) {
        // Keep the ids of those rows reserved on disk: another thread may make
        // rows in the pauses of the read, and index.txt is where it starts.
        t.dir = name;
        t.write_index();
    }
    int pauses = read_table(t, name, pause, rows_per_pause, app_lock);
    log_removed_unfinished_writes();
    for (auto& e : early) {
        int id = e.first;
        t.notify_watch(id);
        table_row& loaded = t.insert_empty_row(id);
        t.remove_from_indexes(loaded);
        for (size_t c = 0; c < e.second.cells.size() && c < loaded.cells.size(); c++)
            if (!e.second.cells[c].empty())
                loaded.cells[c] = e.second.cells[c];
        loaded.changed = true;
        t.add_to_indexes(id, loaded);
        t.notify_watch(id);
        t.write_row(id, false);
    }
    if (t.next_id < early_next)
        t.next_id = early_next;
    if (!early.empty())
        t.write_index();
    if (t.row_count() > 0 && log_enabled(0, 5))
        log_message(0, 5, str::format("Table %s: Finished reading %d rows", name, t.row_count()),
                    str::null);
    return pauses;
}

void load_large_tables(mutex* app_lock)
{
    struct large_table {
        table* t;
        const char* name;
    };
    const large_table large[] = {
        {&cdrt, "cdrt"}, {&cdre, "cdre"}, {&cdri, "cdri"}, {&rates, "rates"}, {&adrbook, "adrbook"},
    };
    if (app_lock)
        app_lock->lock();
    for (const large_table& l : large)
        load_large_table(*l.t, l.name, 10, 100, app_lock);
    if (app_lock)
        app_lock->unlock();
}
