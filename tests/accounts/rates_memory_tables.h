// tests/accounts/rates_memory_tables.h -- the rates and trunks tables with
// their columns and without a directory, so that no row goes to a file: for
// the fuzz target and the benchmarks of the rates, which run many imports.
#pragma once

#include "db/schema.h"
#include "db/column_names.h"
#include "db/schema_load.h"

// Once per process; trunks 1 and 2 exist afterwards.
inline void rates_memory_tables()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    add_rates_columns();
    trunks.add_column("name", false);
    trunks.add_column("cur", false);
    trunks.set(1, column::name, "first", false, false);
    trunks.set(2, column::name, "second", false, false);
}
