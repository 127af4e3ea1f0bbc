// db/wipers.cpp -- the wiper list over the table `wipers`.
#include "db/wipers.h"

#include "runtime/files.h"

static const int all_rows = 2147483647;

void add_wiper(const str& context, const str& path)
{
    int id = wipers.find_row("name", path);
    if (id == 0) {
        id = wipers.new_row(false);
        wipers.set(id, "name", path, false, false);
    }
    wipers.set(id, "context", context, true, false);
}

void wipe_context(const str& context)
{
    for (int id : wipers.select_rows("context", context, all_rows, 0, false)) {
        remove_file(wipers.get(id, "name"), false);
        wipers.delete_row(id);
    }
}

void run_wipers()
{
    for (int id : wipers.list_rows(all_rows, 0, false))
        if (wipers.get(id, "context") != "record")
            remove_file(wipers.get(id, "name"), false);
    wipers.clear();
}
