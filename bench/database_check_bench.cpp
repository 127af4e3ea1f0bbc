// The configuration load of a large system, 10 000 extensions with 20 000
// aliases and 5 000 saved registrations: reading the tables alone, and reading
// them followed by the start-up check (which writes every extension's `mac`
// and `cell_dis` again, rebuilding `macs` and `cells`) and the registration
// restore. The row files are written once; every run reads them again, as
// each start does, and finds the data already repaired after the first.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "accounts/database_sanity.h"
#include "accounts/registration_restore.h"
#include "db/schema_load.h"

namespace {

const int extension_count = 10000;
// Registration r names account r in its tuser cell, so this must not exceed extension_count, or
// some rows would name accounts that write_system never wrote.
const int registration_count = 5000;

// The path is relative, so this works only after write_system has changed into the scratch
// directory and made the table's subdirectory; a stream that cannot open its file drops the row
// without an error.
void put_row(const std::string& table, int id, const std::string& cells)
{
    std::ofstream(table + "/" + std::to_string(id) + ".xml")
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row>" << cells << "</row>";
}

// The value goes in unescaped, so callers must pass text without XML markup characters.
std::string cell(const char* column, const std::string& value)
{
    return std::string("<") + column + ">" + value + "</" + column + ">";
}

// A writable array, because mkdtemp replaces the X's in place; remove_system reads the resulting
// name at exit.
char system_dir[] = "/tmp/pbx-check-bench-XXXXXX";

void remove_system()
{
    std::string cmd = std::string("rm -rf '") + system_dir + "'";
    if (system(cmd.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", system_dir);
}

// Both benchmarks call this, and the library may enter each more than once while it settles the
// iteration count, so the static flag keeps one set of files for the whole process.
void write_system()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    if (!mkdtemp(system_dir) || chdir(system_dir) != 0)
        abort();
    // Registered only once the directory exists, so the rm command gets the real name and not the
    // template.
    atexit(remove_system);
    for (const char* t : {"domains", "domain_alias", "users", "user_alias", "extensions", "registrations"})
        mkdir(t, 0700);
    put_row("domains", 1, cell("name", "example.org") + cell("country_code", "1") + cell("area_code", "212"));
    put_row("domain_alias", 1, cell("domain", "1") + cell("name", "example.org"));
    timeval now;
    gettimeofday(&now, nullptr);
    std::string ahead = std::to_string(now.tv_sec + 86400) + ".0";
    for (int a = 1; a <= extension_count; a++) {
        std::string n = std::to_string(a);
        put_row("users", a, cell("alias", n) + cell("domain", "1") + cell("type", "extensions") + cell("id", n));
        put_row("user_alias", a, cell("user", n) + cell("domain", "1") + cell("name", "user" + n) +
                                     cell("display", "user" + n));
        // Second aliases take the ids after the first set: account 1 owns rows 1 (user1) and 10001
        // (1001), and account 10000 ends at row 20000 (11000).
        put_row("user_alias", extension_count + a,
                cell("user", n) + cell("domain", "1") + cell("name", std::to_string(1000 + a)) +
                    cell("display", std::to_string(1000 + a)));
        // Twelve hex digits and the terminator; account 10000 gives 0004F2002710.
        char mac[13];
        snprintf(mac, sizeof mac, "0004F2%06X", a);
        // The suffix stays three digits, 100 to 999, so numbers repeat every 900 accounts: 1 and
        // 901 both get 2125550101.
        put_row("extensions", a, cell("password", "pw" + n) + cell("web_pass", "pw" + n) + cell("mac", mac) +
                                     cell("cell_dis", "2125550" + std::to_string(100 + a % 900)) +
                                     cell("first_name", "User"));
    }
    for (int r = 1; r <= registration_count; r++)
        put_row("registrations", r, cell("tuser", std::to_string(r)) + cell("date", "0100000000000000") +
                                        cell("ad", ahead));
}

void BM_configuration_load_tables_only(benchmark::State& state)
{
    write_system();
    for (auto _ : state)
        load_table_schema();
}
BENCHMARK(BM_configuration_load_tables_only)->Unit(benchmark::kMillisecond);

// The load comes first in each pass because the check and the restore work on the loaded tables;
// the time above the tables-only run is their cost.
void BM_configuration_load_with_check_and_restore(benchmark::State& state)
{
    write_system();
    for (auto _ : state) {
        load_table_schema();
        check_database_sanity();
        restore_registrations();
    }
}
BENCHMARK(BM_configuration_load_with_check_and_restore)->Unit(benchmark::kMillisecond);

}  // namespace
