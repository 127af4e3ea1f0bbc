// Applying the configuration document of a system with 10 000 accounts (every
// setting, each SetSetting saving pbx.xml, then the 19 tables written row by
// row to their files, then the domains' account lists rebuilt): the time the
// application lock is held, as the web client's completion holds it.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "accounts/config_download.h"
#include "db/config_xml.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/timeout.h"
#include "settings/settings.h"
#include "settings/settings_hooks.h"

namespace {

const int system_accounts = 10000;

std::string scratch;

void remove_scratch_directory()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}

// The export of a scratch system: one domain, its extensions with their
// names and extension rows.
str exported_system()
{
    char name[] = "/tmp/pbx-config-apply-bench-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0)
        abort();
    scratch = name;
    atexit(remove_scratch_directory);
    settings_hook_table.export_tables_xml = export_tables_xml;
    load_settings();
    load_table_schema();
    load_large_tables(nullptr);
    domains.set(1, "name", "example.com", false, false);
    domain_alias.set(1, "domain", "1", false, false);
    domain_alias.set(1, "name", "example.com", false, false);
    for (int i = 1; i <= system_accounts; i++) {
        str id(i, 0);
        users.set(i, "alias", id, false, false);
        users.set(i, "domain", "1", false, false);
        users.set(i, "type", "extensions", false, false);
        user_alias.set(i, "user", id, false, false);
        user_alias.set(i, "domain", "1", false, false);
        user_alias.set(i, "name", str(1000 + i, 0), false, false);
        extensions.set(i, "password", str::format("secret-%d", i), false, false);
    }
    return export_configuration_xml();
}

void BM_apply_configuration_of_10000_accounts(benchmark::State& state)
{
    static str document = exported_system();
    for (auto _ : state) {
        ctrl_run_mutex.lock();
        apply_configuration_document(document);
        ctrl_run_mutex.unlock();
    }
    state.counters["bytes"] = document.length();
}
BENCHMARK(BM_apply_configuration_of_10000_accounts)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
