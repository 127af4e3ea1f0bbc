// set_colines -- sets a trunk's CO lines on the tables of a stopped daemon's
// working directory from a line list ("l2:o l1"), as the trunk form and the
// SOAP interface will, then prints "colines <list> / <subscribers>" as read
// back and the log lines. A test build tool beside the pbxdb program, which
// lies below trunkcalls/ and cannot reach `set_trunk_colines`.
// Usage: trunkcalls_set_colines <dir> <trunk id> <line list> <dialog subscribe> <domain id>
#include <unistd.h>

#include <cstdio>

#include "accounts/alias_index.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "trunkcalls/co_lines.h"

static void print(const str& text)
{
    fwrite(text.data(), 1, (size_t)text.length(), stdout);
    fputc('\n', stdout);
}

int main(int argc, char** argv)
{
    if (argc != 6 || chdir(argv[1]) != 0) {
        fputs("usage: trunkcalls_set_colines <dir> <trunk> <line list> <dialog subscribe> <domain>\n", stderr);
        return 2;
    }
    log_up = true;
    set_log_level(9);
    for (int category = 0; category < 15; category++)
        set_log_category(category, true);
    load_settings();
    load_table_schema();
    load_large_tables(nullptr);
    rebuild_all_domain_indexes();
    int trunk_id = str(argv[2]).to_int();
    set_trunk_colines(trunk_id, str(argv[3]), str(argv[4]), str(argv[5]).to_int());
    str list;
    str subscribers;
    get_trunk_coline_names(trunk_id, list, subscribers);
    print(str::format("colines %s / %s", list, subscribers));
    log_mutex.lock();
    for (const log_entry& e : log_entries)
        print(str::format("log %s", e.text));
    log_mutex.unlock();
    log_up = false;
    return 0;
}
