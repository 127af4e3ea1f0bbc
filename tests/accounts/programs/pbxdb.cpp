// pbxdb -- runs one account operation on the tables of a stopped daemon's
// working directory and prints what came of it: the result id, the session's
// flags, the `macs` and `cells` rows and every log line. A test build
// tool: the operations reach it here before the web forms exist.
// Usage: accounts_pbxdb <dir> <verb> [arguments]
//   create-domain <primary> [aliases] [domain]     (domain: rename that one)
//   create-account <domain> <type> [id] <name>...  (id 0: a new account)
//   set-field <account> <column> <value>
//   reset-extension <account> keep|clear
//   delete-account <account> | delete-alias <alias> | delete-domain <domain>
//   delete-domain-alias <row>
//   languages <account> <domain>
//   backup                      the configuration archive on standard output
//                               (nothing, exit 1, when the backup fails)
//   export-xml                  (prints the configuration document alone)
//   apply-xml <file>            (applies a configuration document)
//   export-domain <id|name>     the domain archive on standard output
//                               (nothing, exit 1, when no domain has the name)
//   dump-table <name>           every row of the table: "<name> <id>" and
//                               " <column>=<cell>" per column in name order,
//                               with a backslash, CR and LF in cells written
//                               as two characters each (the record tables too)
//   import-domain <primary> [aliases] <file>
//                               creates the domain, then loads the archive
//                               into it, as the create-domain form will; each
//                               written trunk row prints "trunk-written <row>"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "accounts/account_create.h"
#include "accounts/account_delete.h"
#include "accounts/alias_index.h"
#include "accounts/config_download.h"
#include "accounts/domain_archive.h"
#include "accounts/domain_create.h"
#include "accounts/domain_delete.h"
#include "accounts/domains.h"
#include "accounts/extension_fields.h"
#include "accounts/languages.h"
#include "db/column_names.h"
#include "db/config_tar.h"
#include "db/config_xml.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/files.h"
#include "settings/settings.h"
#include "settings/settings_hooks.h"
#include "tests/common/bus_line.h"
#include "tests/common/text.h"
#include "runtime/log.h"
#include "settings/settings.h"

static void print(const str& text)
{
    fwrite(text.data(), 1, (size_t)text.length(), stdout);
    fputc('\n', stdout);
}

static void print_rows(const char* name, table& t, const char* key)
{
    for (int row = t.first_row_id(); row != 0; row = t.next_row_id(row))
        print(str::format("%s %d %s %s", name, row, t.get(row, key), t.get(row, column::user)));
}

static void print_log()
{
    log_mutex.lock();
    for (const log_entry& e : log_entries)
        print(str::format("log %s", e.text));
    log_mutex.unlock();
}

// Stands in for the trunk set-up of the call model, which sends every written
// `trunks` row to the core: the test sees which rows would go.
static std::vector<int> trunks_written;

static void record_trunk_write(table&, int row_id)
{
    trunks_written.push_back(row_id);
}

static int usage()
{
    fputs("usage: accounts_pbxdb <dir> <verb> [arguments]\n", stderr);
    return 2;
}

static int run_verb(const str& verb, int argc, char** argv, http_session& session)
{
    auto arg = [&](int i) { return i < argc ? str(argv[i]) : str(); };
    if (verb == "create-domain") {
        session.variables["domain"] = arg(2);
        return create_domain(session, arg(0), arg(1));
    }
    if (verb == "create-account" && argc >= 4) {
        session.variables["domain"] = arg(0);
        session.variables["id"] = arg(2);
        std::vector<str> names;
        for (int i = 3; i < argc; i++)
            names.push_back(argv[i]);
        return create_account(session, names, arg(1));
    }
    if (verb == "set-field" && argc == 3)
        set_extension_field(arg(0).to_int(), arg(1), arg(2));
    else if (verb == "reset-extension" && argc == 2)
        reset_extension(arg(0).to_int(), arg(1) == "keep");
    else if (verb == "delete-account" && argc == 1)
        delete_account(arg(0).to_int());
    else if (verb == "delete-alias" && argc == 1)
        delete_alias(arg(0).to_int());
    else if (verb == "delete-domain" && argc == 1)
        delete_domain(arg(0).to_int());
    else if (verb == "delete-domain-alias" && argc == 1)
        delete_domain_alias(arg(0).to_int());
    else if (verb == "import-domain" && (argc == 2 || argc == 3)) {
        session.variables["domain"] = str();
        int domain_id = create_domain(session, arg(0), argc == 3 ? arg(1) : str());
        str archive = read_file(arg(argc - 1), false);
        if (domain_id != 0 && !archive.empty())
            import_domain_xml(domain_id, archive);
        return domain_id;
    } else if (verb == "apply-xml" && argc == 1)
        apply_configuration_document(read_file(arg(0), false));
    else if (verb == "languages" && argc == 2)
        print(str::format("audio %s web %s tones %s", get_account_audio_language(arg(0).to_int(), arg(1).to_int()),
                          get_account_web_language(arg(0).to_int()), get_domain_tone_language(arg(1).to_int())));
    else
        return -1;
    return 0;
}

// The domain's archive as the web server will offer it: named by its id, or
// else by one of its names.
static int export_domain(const str& name)
{
    int domain_id = name == str(name.to_int(), 0) ? name.to_int() : find_domain(name);
    if (domain_id == 0)
        return 1;
    str archive = export_domain_xml(domain_id);
    fwrite(archive.data(), 1, (size_t)archive.length(), stdout);
    fflush(stdout);
    return 0;
}

// One line per row of the table, in row id order.
static int dump_table(const str& name)
{
    table& t = find_table(name);
    for (int row = t.first_row_id(); row != 0; row = t.next_row_id(row)) {
        str line = str::format("%s %d", name, row);
        for (auto& column : t.columns) {
            std::string escaped = bus_line_escape(text_of(t.get(row, column.first)));
            line += str::format(" %s=%s", column.first, str(escaped.data(), (int)escaped.size()));
        }
        print(line);
    }
    fflush(stdout);
    return 0;
}

// The archive as the web server will offer it for download.
static int backup()
{
    str archive = make_config_tar();
    fwrite(archive.data(), 1, (size_t)archive.length(), stdout);
    fflush(stdout);
    return archive.empty() ? 1 : 0;
}

int main(int argc, char** argv)
{
    if (argc < 3 || chdir(argv[1]) != 0)
        return usage();
    log_up = true;
    set_log_level(9);
    for (int category = 0; category < 15; category++)
        set_log_category(category, true);
    settings_hook_table.export_tables_xml = export_tables_xml;
    // As in the daemon: a new domain's provisioning login comes from the settings.
    load_settings();
    load_table_schema();
    // A dump sees the record tables with their columns, as the daemon loads
    // them; the other verbs keep the tables as they always had them.
    if (argc == 4 && str(argv[2]) == "dump-table") {
        add_cdr_columns();
        add_rates_columns();
    }
    load_large_tables(nullptr);
    rebuild_all_domain_indexes();
    if (strcmp(argv[2], "export-xml") == 0 && argc == 3) {
        str document = export_configuration_xml();
        fwrite(document.data(), 1, (size_t)document.length(), stdout);
        log_up = false;
        return 0;
    }
    log_mutex.lock();
    log_entries.clear();
    log_mutex.unlock();
    if (argc == 3 && str(argv[2]) == "backup")
        return backup();
    if (argc == 4 && str(argv[2]) == "export-domain")
        return export_domain(argv[3]);
    if (argc == 4 && str(argv[2]) == "dump-table")
        return dump_table(argv[3]);
    trunks.set_change_callback(record_trunk_write);
    http_session session;
    session.level = 0;
    int id = run_verb(argv[2], argc - 3, argv + 3, session);
    if (id < 0)
        return usage();
    print(str::format("id %d", id));
    for (auto& variable : session.variables)
        print(str::format("flag %s=%s", variable.first, variable.second));
    print_rows("macs", macs, "adr");
    print_rows("cells", cells, "number");
    for (int row : trunks_written)
        print(str::format("trunk-written %d", row));
    print_log();
    log_up = false;
    return 0;
}
