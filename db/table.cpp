// db/table.cpp -- columns, value indexes and every lookup of the table store.
// Lock: the caller's application lock (see db/table.h).
#include "db/table.h"

#include <iterator>

#include "runtime/text_tools.h"

// ---------------------------------------------------------------- value_index

// A new row enters every index with an empty value, which sorts first: it
// goes behind the last entry when all are empty, in front of the first when
// none is. A hint at the end where the value belongs spares the walk down the
// tree; the multimap ignores a hint that does not fit (and still inserts
// behind the equal keys).
value_index::entry_map::iterator value_index::hint(const str& value)
{
    return !entries.empty() && value < entries.begin()->first ? entries.begin() : entries.end();
}

value_index::entry_map::iterator value_index::add(int row_id, const str& value)
{
    return entries.emplace_hint(hint(value), value, row_id);
}

void value_index::clear()
{
    entries.clear();
    entry_nodes.release();
}

// ---------------------------------------------------------------- row positions

void row_positions::make(node_pool* from, int count)
{
    release();
    size_t bytes = (size_t)count * sizeof(index_position);
    void* p = from ? from->take(bytes) : nullptr;
    // A size the pool does not serve comes from operator new; pool says which.
    pool = p ? from : nullptr;
    at = static_cast<index_position*>(p ? p : ::operator new(bytes));
    for (int i = 0; i < count; i++)
        new (&at[i]) index_position();
}

void row_positions::release()
{
    if (!at)
        return;
    if (pool)
        pool->give(at);
    else
        ::operator delete(at);
    at = nullptr;
    pool = nullptr;
}

// ---------------------------------------------------------------- columns

// Every get and set names its column: a hash (text_hash) and, mostly, one
// comparison instead of a walk down the names' map comparing at each level.

int table::column_index(const str& name) const
{
    // Columns changed other than by add_column (a reset that cleared them):
    // the map alone is right.
    if (column_names.size() != columns.size()) {
        auto it = columns.find(name);
        return it == columns.end() ? -1 : it->second;
    }
    if (column_slots.empty())
        return -1;
    size_t mask = column_slots.size() - 1;
    for (size_t slot = text_hash(name) & mask;; slot = (slot + 1) & mask) {
        int column = column_slots[slot];
        if (column < 0)
            return -1;
        if (*column_names[(size_t)column] == name)
            return column;
    }
}

// At least twice as many slots as columns, a power of two: a probe always
// ends at a free slot.
static void place_column_names(table& t)
{
    size_t size = 8;
    while (size < 2 * t.columns.size())
        size *= 2;
    t.column_slots.assign(size, -1);
    t.column_names.assign(t.columns.size(), nullptr);
    for (auto& c : t.columns) {
        t.column_names[(size_t)c.second] = &c.first;
        size_t slot = text_hash(c.first) & (size - 1);
        while (t.column_slots[slot] >= 0)
            slot = (slot + 1) & (size - 1);
        t.column_slots[slot] = c.second;
    }
}

void table::add_column(const str& name, bool indexed)
{
    if (name.empty())
        return;
    change_count++;
    int column = column_index(name);
    if (column >= 0) {
        bool has_index = indexes.count(column) != 0;
        if (indexed && !has_index)
            build_index(column);
        else if (!indexed && has_index) {
            indexes.erase(column);
            place_index_slots();
        }
        return;
    }
    column = (int)columns.size();
    columns[name] = column;
    place_column_names(*this);
    for (auto& r : rows)
        r.second.cells.resize((size_t)column + 1);
    if (indexed)
        build_index(column);
}

void table::watch_columns(const std::vector<str>& names, table_row_watch f)
{
    watched_columns.clear();
    for (const str& name : names) {
        int column = column_index(name);
        if (column >= 0)
            watched_columns.insert(column);
    }
    row_watch = f;
}

void table::build_index(int column)
{
    change_count++;
    value_index& index = indexes[column];
    index.clear();
    place_index_slots();
    for (auto& r : rows)
        r.second.positions.at[index.slot] = index.add(r.first, r.second.cells[(size_t)column]);
}

// The other indexes keep their entries and their order of equal values; each
// row gets a new array and finds its entries there again.
void table::place_index_slots()
{
    int slot = 0;
    for (auto& i : indexes)
        i.second.slot = slot++;
    for (auto& r : rows)
        r.second.positions.release();
    // Arrays of the new size may come from the pool again.
    position_arrays.reset();
    if (indexes.empty())
        return;
    for (auto& r : rows)
        r.second.positions.make(&position_arrays, (int)indexes.size());
    for (auto& i : indexes)
        for (auto it = i.second.entries.begin(); it != i.second.entries.end(); ++it) {
            auto r = rows.find(it->second);
            if (r != rows.end())
                r->second.positions.at[i.second.slot] = it;
        }
}

table_row& table::insert_empty_row(int row_id)
{
    auto r = rows.find(row_id);
    if (r == rows.end())
        r = rows.emplace(row_id, table_row(&cell_arrays)).first;
    r->second.cells.resize(columns.size());
    return r->second;
}

void table::add_to_indexes(int row_id, table_row& row)
{
    if (indexes.empty() || row.positions.at)
        return;
    row.positions.make(&position_arrays, (int)indexes.size());
    for (auto& i : indexes)
        row.positions.at[i.second.slot] = i.second.add(row_id, row.cells[(size_t)i.first]);
}

void table::remove_from_indexes(table_row& row)
{
    if (!row.positions.at)
        return;
    for (auto& i : indexes)
        i.second.entries.erase(row.positions.at[i.second.slot]);
    row.positions.release();
}

// ---------------------------------------------------------------- rows by id

str table::get(int row_id, const str& column) const
{
    auto r = rows.find(row_id);
    if (r == rows.end())
        return str();
    int c = column_index(column);
    return c < 0 ? str() : r->second.cells[(size_t)c];
}

const str& table::cell(int row_id, const str& column) const
{
    auto r = rows.find(row_id);
    if (r == rows.end())
        return str::null;
    int c = column_index(column);
    return c < 0 ? str::null : r->second.cells[(size_t)c];
}

bool table::has_row(int row_id) const
{
    return row_id != 0 && rows.count(row_id) != 0;
}

int table::first_row_id() const
{
    return rows.empty() ? 0 : rows.begin()->first;
}

int table::last_row_id() const
{
    return rows.empty() ? 0 : rows.rbegin()->first;
}

int table::next_row_id(int row_id) const
{
    auto it = rows.find(row_id);
    if (it == rows.end() || ++it == rows.end())
        return 0;
    return it->first;
}

int table::previous_row_id(int row_id) const
{
    auto it = rows.find(row_id);
    if (it == rows.end() || it == rows.begin())
        return 0;
    return std::prev(it)->first;
}

void table::get_row_values(int row_id, row_values& out_values) const
{
    out_values.clear();
    auto r = rows.find(row_id);
    if (r == rows.end())
        return;
    for (auto& c : columns)
        out_values[c.first] = r->second.cells[(size_t)c.second];
}

// ---------------------------------------------------------------- lookups by value

namespace {

// Up to three (column, value) pairs resolved to column numbers. A lookup that
// names a missing column finds nothing.
struct row_match {
    int column[3];
    const str* value[3];
    int count = 0;
    bool valid = true;

    void add(const table& t, const str& name, const str& v)
    {
        column[count] = t.column_index(name);
        value[count] = &v;
        valid = valid && column[count] >= 0;
        count++;
    }
    // Compares the pairs from the given one on.
    bool matches(const table_row& row, int from) const
    {
        for (int i = from; i < count; i++)
            if (row.cells[(size_t)column[i]] != *value[i])
                return false;
        return true;
    }
    const value_index* index(const table& t) const
    {
        auto it = t.indexes.find(column[0]);
        return it == t.indexes.end() ? nullptr : &it->second;
    }
};

// Calls visit(row id) for every matching row, in index order when the first
// column has an index, else in ascending id order, until visit returns false.
template <typename visitor>
void visit_matches(const table& t, const row_match& m, visitor visit)
{
    if (!m.valid)
        return;
    if (const value_index* index = m.index(t)) {
        auto range = index->entries.equal_range(*m.value[0]);
        for (auto it = range.first; it != range.second; ++it) {
            if (m.count > 1 && !m.matches(t.rows.find(it->second)->second, 1))
                continue;
            if (!visit(it->second))
                return;
        }
        return;
    }
    for (auto& r : t.rows)
        if (m.matches(r.second, 0) && !visit(r.first))
            return;
}

// The newest match: walking the index entries of the value backwards, or the
// rows in descending id order.
int last_match(const table& t, const row_match& m)
{
    if (!m.valid)
        return 0;
    if (const value_index* index = m.index(t)) {
        auto range = index->entries.equal_range(*m.value[0]);
        for (auto it = range.second; it != range.first;) {
            --it;
            if (m.count == 1 || m.matches(t.rows.find(it->second)->second, 1))
                return it->second;
        }
        return 0;
    }
    for (auto it = t.rows.rbegin(); it != t.rows.rend(); ++it)
        if (m.matches(it->second, 0))
            return it->first;
    return 0;
}

int first_match(const table& t, const row_match& m)
{
    int found = 0;
    visit_matches(t, m, [&](int id) {
        found = id;
        return false;
    });
    return found;
}

int count_matches(const table& t, const row_match& m)
{
    if (!m.valid)
        return 0;
    const value_index* index = m.index(t);
    if (index && m.count == 1)
        return (int)index->entries.count(*m.value[0]);
    int n = 0;
    visit_matches(t, m, [&](int) {
        n++;
        return true;
    });
    return n;
}

// Appends matches after passing over skip of them, up to max_count ids.
struct selection {
    std::vector<int> ids;
    int max_count;
    int skip;

    bool take(int id)
    {
        if (skip > 0) {
            skip--;
            return true;
        }
        ids.push_back(id);
        return (int)ids.size() < max_count;
    }
};

std::vector<int> select_matches(const table& t, const row_match& m, int max_count, int skip,
                                bool reverse)
{
    selection s{{}, max_count, skip};
    if (max_count <= 0 || !m.valid)
        return s.ids;
    if (reverse) {
        // Reverse selections never use the index.
        for (auto it = t.rows.rbegin(); it != t.rows.rend(); ++it)
            if (m.matches(it->second, 0) && !s.take(it->first))
                break;
        return s.ids;
    }
    visit_matches(t, m, [&](int id) { return s.take(id); });
    return s.ids;
}

}  // namespace

int table::find_row(const str& column, const str& value) const
{
    row_match m;
    m.add(*this, column, value);
    return first_match(*this, m);
}

int table::find_row_2(const str& column1, const str& value1, const str& column2,
                      const str& value2) const
{
    row_match m;
    m.add(*this, column1, value1);
    m.add(*this, column2, value2);
    return first_match(*this, m);
}

int table::find_row_3(const str& column1, const str& value1, const str& column2,
                      const str& value2, const str& column3, const str& value3) const
{
    row_match m;
    m.add(*this, column1, value1);
    m.add(*this, column2, value2);
    m.add(*this, column3, value3);
    return first_match(*this, m);
}

int table::find_first_row(const str& column, const str& value) const
{
    row_match m;
    m.add(*this, column, value);
    return last_match(*this, m);
}

int table::find_first_row_2(const str& column1, const str& value1, const str& column2,
                            const str& value2) const
{
    row_match m;
    m.add(*this, column1, value1);
    m.add(*this, column2, value2);
    return last_match(*this, m);
}

int table::find_next_row(int row_id, const str& column) const
{
    int c = column_index(column);
    auto r = rows.find(row_id);
    if (c < 0 || r == rows.end())
        return 0;
    const str& value = r->second.cells[(size_t)c];
    auto index = indexes.find(c);
    if (index != indexes.end()) {
        const row_positions& positions = r->second.positions;
        if (!positions.at || positions.at[index->second.slot] == index->second.entries.begin())
            return 0;
        auto before = std::prev(positions.at[index->second.slot]);
        return before->first == value ? before->second : 0;
    }
    for (auto it = std::make_reverse_iterator(r); it != rows.rend(); ++it)
        if (it->second.cells[(size_t)c] == value)
            return it->first;
    return 0;
}

int table::count_rows(const str& column, const str& value) const
{
    row_match m;
    m.add(*this, column, value);
    return count_matches(*this, m);
}

int table::count_filled(const str& column) const
{
    int c = column_index(column);
    if (c < 0)
        return 0;
    auto index = indexes.find(c);
    if (index != indexes.end()) {
        const value_index::entry_map& entries = index->second.entries;
        // The empty value sorts first: the filled cells are the entries after it.
        return (int)std::distance(entries.upper_bound(str()), entries.end());
    }
    int n = 0;
    for (const auto& r : rows)
        if (!r.second.cells[(size_t)c].empty())
            n++;
    return n;
}

int table::count_rows_2(const str& column1, const str& value1, const str& column2,
                        const str& value2) const
{
    row_match m;
    m.add(*this, column1, value1);
    m.add(*this, column2, value2);
    return count_matches(*this, m);
}

std::vector<int> table::select_rows(const str& column, const str& value, int max_count, int skip,
                                    bool reverse) const
{
    row_match m;
    m.add(*this, column, value);
    return select_matches(*this, m, max_count, skip, reverse);
}

std::vector<int> table::select_rows_2(const str& column1, const str& value1, const str& column2,
                                      const str& value2, int max_count, int skip,
                                      bool reverse) const
{
    row_match m;
    m.add(*this, column1, value1);
    m.add(*this, column2, value2);
    return select_matches(*this, m, max_count, skip, reverse);
}

std::vector<int> table::select_rows_3(const str& column1, const str& value1, const str& column2,
                                      const str& value2, const str& column3, const str& value3,
                                      int max_count, int skip, bool reverse) const
{
    row_match m;
    m.add(*this, column1, value1);
    m.add(*this, column2, value2);
    m.add(*this, column3, value3);
    return select_matches(*this, m, max_count, skip, reverse);
}

std::vector<int> table::select_rows_not(const str& column, const str& value) const
{
    std::vector<int> ids;
    int c = column_index(column);
    if (c < 0)
        return ids;
    for (auto& r : rows)
        if (r.second.cells[(size_t)c] != value)
            ids.push_back(r.first);
    return ids;
}

std::vector<int> table::list_rows(int max_count, int skip, bool reverse) const
{
    selection s{{}, max_count, skip};
    if (max_count <= 0)
        return s.ids;
    if (reverse) {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (!s.take(it->first))
                break;
    } else {
        for (auto& r : rows)
            if (!s.take(r.first))
                break;
    }
    return s.ids;
}

bool table::has_prefix_match(const str& column1, const str& value1, const str& column2,
                             const str& prefix) const
{
    row_match m;
    m.add(*this, column1, value1);
    int c2 = column_index(column2);
    bool found = false;
    if (c2 < 0)
        return false;
    visit_matches(*this, m, [&](int id) {
        const str& cell = rows.find(id)->second.cells[(size_t)c2];
        found = cell.length() >= prefix.length() && cell.left(prefix.length()) == prefix;
        return !found;
    });
    return found;
}

str table::format_statistics() const
{
    str line = str::format("idx=%d size=%d col=%d", next_id, row_count(), (int)columns.size());
    // Per index its entries and the rows that hold a place in it: equal
    // while the table is sound.
    int placed = 0;
    for (auto& r : rows)
        if (r.second.positions.at)
            placed++;
    for (auto& i : indexes)
        line += str::format(" %d %d", (int)i.second.entries.size(), placed);
    return line;
}
