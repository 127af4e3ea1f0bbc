// Accounts from a CSV text, as the account creation page sends it: the time
// the application lock is held while 1 000 or 2 000 extensions of five
// columns (type, alias, password, first_name, display_name) are created in
// an empty domain, each cell written to its row file at once. The growth
// per 1 000 is the difference of the two rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "accounts/http_session.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/timeout.h"
#include "webadmin/account_csv.h"

namespace {

void open_scratch_tables()
{
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    char name[] = "/tmp/pbx-csv-import-bench-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0)
        abort();
    load_table_schema();
}

int new_domain(int serial)
{
    int domain_id = domains.new_row(true);
    str host = str::format("csv%d.example.com", serial);
    domains.set(domain_id, "name", host, true, false);
    int name_row = domain_alias.new_row(false);
    domain_alias.set(name_row, "domain", str(domain_id, 0), false, false);
    domain_alias.set(name_row, "name", host, true, false);
    return domain_id;
}

str import_text(int count)
{
    std::string text = "type,alias,password,first_name,display_name\r\n";
    for (int i = 0; i < count; i++) {
        std::string n = std::to_string(10000 + i);
        text += "extensions," + n + " user" + n + ",pw-" + n + ",First" + n + ",Last " + n + "\r\n";
    }
    return str(text.data(), (int)text.size());
}

void BM_import_extensions_csv(benchmark::State& state)
{
    open_scratch_tables();
    int count = (int)state.range(0);
    str text = import_text(count);
    static int serial = 0;
    for (auto _ : state) {
        http_session session;
        session.level = level_domain_admin;
        session.variables["domain"] = str(new_domain(serial++), 0);
        auto begin = std::chrono::steady_clock::now();
        ctrl_run_mutex.lock();
        import_accounts_csv(text, session);
        ctrl_run_mutex.unlock();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["Accounts"] = users.row_count();
}
BENCHMARK(BM_import_extensions_csv)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
