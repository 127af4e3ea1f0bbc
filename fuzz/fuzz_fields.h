// fuzz/fuzz_fields.h -- what the targets over the call tables share: the
// input read as fields separated by '|', and fixture rows written cell by
// cell in memory (never to disk).
#pragma once

#include <initializer_list>
#include <utility>

#include "db/table.h"
#include "runtime/str.h"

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

inline void fuzz_set_cells(table& t, int row, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    for (auto& cell : cells)
        t.set(row, cell.first, cell.second, false, false);
}
