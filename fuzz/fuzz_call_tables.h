// fuzz/fuzz_call_tables.h -- what the fuzz targets over the call tables
// share: cells set in memory, accounts of domain 1, and the input read as
// fields separated by '|'.
#pragma once

#include <initializer_list>
#include <utility>

#include "db/schema.h"

inline void fuzz_set_cells(table& t, int row, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    for (auto& cell : cells)
        t.set(row, cell.first, cell.second, false, false);
}

// An account of domain 1 of the type, details row 1, with its primary alias.
inline void fuzz_account(int id, const char* type, const char* name)
{
    str n(id, 0);
    fuzz_set_cells(users, id, {{"domain", "1"}, {"type", type}, {"id", "1"}});
    users.set(id, "alias", n, false, false);
    fuzz_set_cells(user_alias, id, {{"domain", "1"}, {"name", name}});
    user_alias.set(id, "user", n, false, false);
}

// The input, read as fields separated by '|'.
struct fuzz_field_reader {
    const char* p;
    const char* end;
    bool more() const { return p < end; }
    str next()
    {
        const char* start = p;
        while (p < end && *p != '|')
            p++;
        str out(start, (int)(p - start));
        if (p < end)
            p++;
        return out;
    }
    // A small number from the next field's first byte.
    int number(int range)
    {
        str f = next();
        return f.empty() ? 0 : f.at(0) % range;
    }
};
