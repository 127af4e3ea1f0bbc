// book_conference -- books a scheduled conference on the tables of a
// stopped daemon's working directory, as the web form will, and prints
// "schedule <id> <mpin> <upin>" (id 0 when refused) and the log lines. The
// invitations land in the directory's spool. A test build tool until the
// booking form exists.
// Usage: rooms_book_conference <dir> <account id> <room> <date> <start> <end>
//        <name> <emails> <record> <mod_enter> <mod_exit>
#include <unistd.h>

#include <cstdio>

#include "accounts/alias_index.h"
#include "accounts/email_template_hooks.h"
#include "accounts/timezones.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "rooms/conference_schedule.h"
#include "runtime/log.h"
#include "settings/settings.h"
#include "tests/common/email_wiring.h"

static void print(const str& text)
{
    fwrite(text.data(), 1, (size_t)text.length(), stdout);
    fputc('\n', stdout);
}

int main(int argc, char** argv)
{
    if (argc != 12 || chdir(argv[1]) != 0) {
        fputs("usage: rooms_book_conference <dir> <account> <room> <date> <start> <end> <name> <emails> <record> "
              "<mod_enter> <mod_exit>\n",
              stderr);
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
    web_pages::init();
    load_dictionary();
    load_timezones();
    // As the daemon wires them (frame/hook_wiring.cpp).
    email_senders = email_sender_entries();
    wire_email_templates();
    int row = create_scheduled_conference(argv[2], argv[3], argv[4], argv[5], argv[6], argv[7], argv[8], argv[9],
                                          argv[10], argv[11]);
    print(str::format("schedule %d %s %s", row, schedules.get(row, column::mpin), schedules.get(row, column::upin)));
    log_mutex.lock();
    for (const log_entry& e : log_entries)
        print(str::format("log %s", e.text));
    log_mutex.unlock();
    log_up = false;
    return 0;
}
