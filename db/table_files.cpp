// db/table_files.cpp -- the table store on disk: one directory per table,
// index.txt with the next row id, one file per row; and loading a table.
// Lock: the caller's application lock; read_table lets go of it between
// batches when asked to pause.
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "db/new_row_file.h"
#include "db/row_file.h"
#include "db/table.h"
#include "runtime/file_sync.h"
#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/mutex.h"

str table::row_path(int row_id) const
{
    return str::format("%s/%d.xml", dir, row_id);
}

// A row file that could not be read at load is kept for the operator: before a
// row of that id is written, the file moves aside to "<id>.xml.unreadable",
// a name that loading skips.
static void keep_unreadable_file(table& t, int row_id)
{
    if (!t.unreadable_rows.erase(row_id))
        return;
    str path = t.row_path(row_id);
    str aside = path + ".unreadable";
    rename_file(path, aside);
    if (log_enabled(0, 1))
        log_message(0, 1, str::format("Table %s: unreadable row file kept as %s", t.dir, aside),
                    str::null);
}

// Rows that stay in memory: a table never read has no directory (its rows
// must not land at the root of the file system), and before the late load a
// row below unread_below may have cells on disk that the load merges in.
static bool row_waits_for_load(const table& t, int row_id)
{
    return t.dir.empty() || row_id < t.unread_below;
}

// The row's file written whole: a first file known to be absent is linked in,
// any other renamed over the old one.
static bool write_row_text(const str& text, const str& path, bool file_absent)
{
    if (file_absent) {
        new_row_file_result made = write_new_row_file(text, path);
        if (made != new_row_file_not_made)
            return made == new_row_file_written;
    }
    return write_file(text, path, flush_soon);
}

// Row files and index.txt are renamed (a first row file linked) into place at
// once and reach the disk with the shared flush: a crash of the process keeps
// the old or the new file.
void table::write_row(int row_id, bool notify)
{
    if (row_id == 0 || !persistent)
        return;
    if (!row_waits_for_load(*this, row_id)) {
        auto r = rows.find(row_id);
        if (r != rows.end() && r->second.changed) {
            keep_unreadable_file(*this, row_id);
            str text = binary_rows ? row_file_binary(*this, r->second)
                                   : row_file_xml(*this, r->second);
            // A failed write stays marked, so the next write of the row retries it.
            if (write_row_text(text, row_path(row_id), r->second.file_absent)) {
                r->second.changed = false;
                r->second.file_absent = false;
            }
        } else if (r == rows.end() && !unreadable_rows.count(row_id)) {
            str path = row_path(row_id);
            if (remove_file(path, true))
                file_sync_later(path);
        }
    }
    if (notify && change_callback)
        change_callback(*this, row_id);
}

void table::write_index()
{
    if (!persistent || dir.empty() || next_id == index_written)
        return;
    // Still inside the ids reserved by the last write.
    if (index_headroom > 0 && next_id < index_written)
        return;
    int number = next_id;
    if (index_headroom > 0)
        number = next_id > table_max_row_id + 1 - index_headroom ? table_max_row_id + 1 : next_id + index_headroom;
    if (write_file(str::format("%d", number), dir + "/index.txt", flush_soon))
        index_written = number;
}

void table::read_index()
{
    str text = read_file(dir + "/index.txt", true);
    // An index.txt without a positive number would hand out ids that the next
    // load skips; start at 1 instead. (A number past the highest int wraps in
    // to_int; the highest int itself is one past the highest row id.)
    next_id = text.empty() ? 1 : text.to_int();
    if (next_id < 1)
        next_id = 1;
}

void table::read_row(int row_id)
{
    str path = row_path(row_id);
    str text = read_file(path, false);
    table_row parsed;
    parsed.cells.resize(columns.size());
    if (!row_file_parse(*this, text, parsed)) {
        // Left on disk for the operator; the id is not handed out again.
        unreadable_rows.insert(row_id);
        if (log_enabled(0, 1))
            log_message(0, 1, str::format("Table %s: cannot read row file %s, skipped", dir, path),
                        str::null);
        return;
    }
    auto r = rows.find(row_id);
    if (r == rows.end()) {
        r = rows.emplace(row_id, table_row(&cell_arrays)).first;
        r->second.cells.resize(columns.size());
    } else {
        notify_watch(row_id);
        remove_from_indexes(r->second);
        r->second.file_absent = false;
    }
    unreadable_rows.erase(row_id);
    for (size_t i = 0; i < parsed.cells.size(); i++)
        if (!parsed.cells[i].empty())
            r->second.cells[i] = parsed.cells[i];
    add_to_indexes(row_id, r->second);
    notify_watch(row_id);
}

// The row id named by a directory entry: "<positive decimal>.xml" exactly, else
// 0 for a row-file name with an id below 1 and -1 for any other name.
static int row_file_id(const str& name)
{
    int dot = -1;
    for (int i = 0; i < name.length(); i++)
        if (name.at(i) == '.') {
            dot = i;
            break;
        }
    if (dot < 1)
        return -1;
    str number = name.left(dot);
    if (!number.is_number())
        return -1;
    int id = number.to_int();
    if (name != str::format("%d.xml", id))
        return -1;
    return id > 0 ? id : 0;
}

static void pause_ms(int ms)
{
    struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// The highest row id among the row files of a listing (0 when none).
static int highest_row_file_id(str listing)
{
    int highest = 0;
    while (!listing.empty()) {
        int id = row_file_id(listing.get_line());
        if (id > highest && id <= table_max_row_id)
            highest = id;
    }
    return highest;
}

// Unfinished writes removed since the count was last logged.
static int removed_unfinished_writes = 0;

// A write that died between creating its temporary file and the rename left
// it behind; it holds nothing that the row file or index.txt does not. The
// tables are read before the log is set up: the removals are counted and
// logged in one line by log_removed_unfinished_writes.
static void remove_stale_temporary(const table& t, const str& name)
{
    str base = temporary_file_base(name);
    if (base.empty() || (row_file_id(base) <= 0 && base != "index.txt"))
        return;
    str path = t.dir + "/" + name;
    if (remove_file(path, false))
        removed_unfinished_writes++;
}

void log_removed_unfinished_writes()
{
    if (removed_unfinished_writes == 0)
        return;
    if (log_enabled(0, 3))
        log_message(0, 3, str::format("Tables: removed %d temporary files of unfinished row writes",
                                      removed_unfinished_writes),
                    str::null);
    removed_unfinished_writes = 0;
}

int read_table(table& t, const str& directory, int pause, int rows_per_pause, mutex* held_lock)
{
    int reserved = t.next_id;
    t.rows.clear();
    for (auto& i : t.indexes)
        i.second.clear();
    t.notify_watch(0);
    t.unreadable_rows.clear();
    t.unread_below = 0;
    t.next_id = 1;
    t.dir = directory;
    t.read_index();
    if (!t.persistent)
        return 0;
    str listing = list_directory(directory, false);
    // Others make rows in the pauses: keep what was reserved and stay above
    // every file still to be read.
    if (pause > 0) {
        int above_files = highest_row_file_id(listing) + 1;
        t.next_id = std::max(t.next_id, std::max(reserved, above_files));
    }
    int counted = 0;
    int pauses = 0;
    while (!listing.empty()) {
        str name = listing.get_line();
        int id = row_file_id(name);
        if (id < 0) {
            remove_stale_temporary(t, name);
            continue;
        }
        if (id > table_max_row_id) {
            if (log_enabled(0, 1))
                log_message(0, 1, str::format("Table %s: row id of %s out of range, skipped",
                                              directory, name),
                            str::null);
            continue;
        }
        if (id > 0)
            t.read_row(id);
        if (pause > 0 && ++counted >= rows_per_pause) {
            counted = 0;
            pauses++;
            if (held_lock)
                held_lock->unlock();
            pause_ms(pause);
            if (held_lock)
                held_lock->lock();
        }
    }
    return pauses;
}
