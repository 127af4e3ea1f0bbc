// db/table_write.cpp -- creating, changing and removing rows of the table store.
// Lock: the caller's application lock (see db/table.h). The change callback is
// called with it held and may use the table again.
#include "db/table.h"

#include <iterator>
#include <utility>

#include "runtime/files.h"
#include "runtime/log.h"

// Ids of rows loaded above index.txt's number, of row files that could not be
// read and of files on disk that are not read yet (a load under way, files a
// restore unpacked) are stepped over; deleted ids never come back.
static bool row_id_taken(const table& t, int id)
{
    if (t.rows.count(id) || t.unreadable_rows.count(id))
        return true;
    return t.persistent && !t.dir.empty() && file_exists(t.row_path(id));
}

// The row's entry taken out and put back under the value, behind its equals:
// the same node is reused, as a registration sets each indexed cell of its
// row at traffic rates. A row in no index yet enters them all.
static void move_in_index(table& t, value_index& index, int row_id, table_row& row, const str& value)
{
    if (!row.positions.at) {
        t.add_to_indexes(row_id, row);
        return;
    }
    index_position& position = row.positions.at[index.slot];
    auto node = index.entries.extract(position);
    node.key() = value;
    position = index.entries.insert(index.hint(value), std::move(node));
}

int table::new_row(bool write)
{
    int id = next_id < 1 ? 1 : next_id;
    while (id <= table_max_row_id && row_id_taken(*this, id))
        id++;
    if (id > table_max_row_id) {
        next_id = table_max_row_id + 1;
        if (log_enabled(0, 1))
            log_message(0, 1, str::format("Table %s: no row id left, row not created", dir),
                        str::null);
        return 0;
    }
    next_id = id + 1;
    table_row& row = insert_empty_row(id);
    row.changed = write;
    // row_id_taken has just looked for its file.
    row.file_absent = persistent && !dir.empty();
    write_index();
    add_to_indexes(id, row);
    notify_watch(id);
    if (write)
        write_row(id, true);
    return id;
}

void table::set(int row_id, const str& column, const str& value, bool write, bool notify)
{
    int c = column_index(column);
    // A row id below 1 would make a row file that the next start does not load.
    if (row_id <= 0 || c < 0)
        return;
    auto r = rows.find(row_id);
    if (r == rows.end()) {
        // The next id after it would not fit in an int.
        if (row_id > table_max_row_id) {
            if (log_enabled(0, 2))
                log_message(0, 2, str::format("Table %s: row id %d out of range, ignoring request",
                                              dir, row_id),
                            str::null);
            return;
        }
        if (!create_on_write) {
            if (log_enabled(0, 2))
                log_message(0, 2, "Writing to row that does not exist, ignoring request", str::null);
            return;
        }
        if (row_id >= next_id) {
            next_id = row_id + 1;
            write_index();
        }
        table_row& row = insert_empty_row(row_id);
        row.cells[(size_t)c] = value;
        row.changed = !value.empty();
        add_to_indexes(row_id, row);
        notify_watch(row_id);
    } else {
        // Counted even when the cell stays: its index entry moves.
        change_count++;
        str& cell = r->second.cells[(size_t)c];
        bool watched = row_watch && cell != value && watched_columns.count(c) != 0;
        if (watched)
            notify_watch(row_id);
        if (!r->second.changed && cell != value)
            r->second.changed = true;
        cell = value;
        if (watched)
            notify_watch(row_id);
        // Re-adding even an unchanged value moves the row behind its equals.
        auto index = indexes.find(c);
        if (index != indexes.end())
            move_in_index(*this, index->second, row_id, r->second, value);
    }
    if (write)
        write_row(row_id, notify);
}

void table::set_row_values(int row_id, const row_values& values)
{
    for (auto& v : values)
        if (has_column(v.first))
            set(row_id, v.first, v.second, false, false);
}

void table::clear_row(int row_id)
{
    for (auto& c : columns)
        set(row_id, c.first, str(), false, false);
    write_row(row_id, true);
}

void table::delete_row(int row_id)
{
    auto r = rows.find(row_id);
    if (r == rows.end())
        return;
    notify_watch(row_id);
    remove_from_indexes(r->second);
    rows.erase(r);
    write_row(row_id, true);
    write_index();
}

// Deletes the rows holding v1 in column c1 and, when c2 is 0 or more, v2 in c2:
// in index order with an index on c1, else in ascending id order. The values are
// copies: a caller may pass a cell of a row that is about to go.
static void delete_matching(table& t, int c1, const str v1, int c2, const str v2)
{
    auto index = t.indexes.find(c1);
    if (index != t.indexes.end()) {
        std::vector<int> ids;
        auto range = index->second.entries.equal_range(v1);
        for (auto it = range.first; it != range.second; ++it)
            if (c2 < 0 || t.rows.find(it->second)->second.cells[(size_t)c2] == v2)
                ids.push_back(it->second);
        for (int id : ids)
            t.delete_row(id);
        return;
    }
    // The change callback may change the table: go on from the id, not an iterator.
    for (auto it = t.rows.begin(); it != t.rows.end();) {
        int id = it->first;
        const table_row& row = it->second;
        if (row.cells[(size_t)c1] == v1 && (c2 < 0 || row.cells[(size_t)c2] == v2))
            t.delete_row(id);
        it = t.rows.upper_bound(id);
    }
}

void table::clear()
{
    while (!rows.empty()) {
        int id = rows.begin()->first;
        notify_watch(id);
        remove_from_indexes(rows.begin()->second);
        rows.erase(rows.begin());
        write_row(id, true);
    }
    for (auto& i : indexes)
        i.second.clear();
    row_nodes.release();
    cell_arrays.release();
    position_arrays.release();
    change_count++;
    next_id = 1;
    write_index();
}

void table::delete_rows(const str& column, const str& value)
{
    int c = column_index(column);
    if (c >= 0)
        delete_matching(*this, c, value, -1, str());
}

void table::delete_rows_2(const str& column1, const str& value1, const str& column2,
                          const str& value2)
{
    int c1 = column_index(column1);
    int c2 = column_index(column2);
    if (c1 >= 0 && c2 >= 0)
        delete_matching(*this, c1, value1, c2, value2);
}
