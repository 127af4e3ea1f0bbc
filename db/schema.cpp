// db/schema.cpp -- the global table objects of the configuration database and
// the operations over all of them.
// Owns:    every table of db/schema.def; config_database.
// Lock:    the application lock (ctrl_run_mutex), held by the callers.
// Runs on: the application threads; the objects are built before main.
#include "db/schema.h"

#include "runtime/log.h"

namespace {
enum storage_word { on_disk, in_memory };
}

#define TABLE(var, name, storage, form, missing, load, lookup, clear) table var(storage == on_disk);
#define COLUMN(...)
#include "db/schema.def"
#undef TABLE
#undef COLUMN

table* const config_database[] = {
#define TABLE(var, ...) &var,
#define COLUMN(...)
#include "db/schema.def"
#undef TABLE
#undef COLUMN
};

static_assert(sizeof config_database / sizeof config_database[0] == 43);

table& find_table(const str& name)
{
    for (int i = 0; i < schema_table_count; i++)
        if (schema_tables[i].lookup != schema_lookup::hidden && name == schema_tables[i].name)
            return *config_database[i];
    if (log_enabled(0, 0))
        log_message(0, 0, str::format("Table %s not found", name), str::null);
    return dummy;
}

void clear_all_tables()
{
    for (int i = 0; i < schema_table_count; i++)
        if (schema_tables[i].cleared_by_clear_all)
            config_database[i]->clear();
}
