// db/wipers.cpp -- the wiper list over the table `wipers`.
#include "db/wipers.h"

#include "runtime/files.h"
#include "runtime/log.h"
#include "runtime/path_confinement.h"
#include "db/select_all.h"

void add_wiper(const str& context, const str& path)
{
    int id = wipers.find_row("name", path);
    if (id == 0) {
        id = wipers.new_row(false);
        wipers.set(id, "name", path, false, false);
    }
    wipers.set(id, "context", context, true, false);
}

// A row may come from a configuration document: only a relative name whose
// directory, links resolved, lies inside the working directory is removed.
static void remove_wiped_file(const str& path)
{
    bool named_inside = !path.empty() && path.at(0) != '/' && !has_dot_dot_component(path);
    if (named_inside) {
        str dir = resolved_directory_of(path);
        if (dir.empty())
            return;     // no such directory, so no such file
        if (directory_lies_inside(dir, ".")) {
            remove_file(path, false);
            return;
        }
    }
    if (log_enabled(0, 2))
        log_message(0, 2, str::format("Wipers: not removing %s: not a file of the working directory", path),
                    str::null);
}

void wipe_context(const str& context)
{
    for (int id : wipers.select_rows("context", context, all_rows, 0, false)) {
        remove_wiped_file(wipers.get(id, "name"));
        wipers.delete_row(id);
    }
}

void run_wipers()
{
    for (int id : wipers.list_rows(all_rows, 0, false))
        if (wipers.get(id, "context") != "record")
            remove_wiped_file(wipers.get(id, "name"));
    wipers.clear();
}
