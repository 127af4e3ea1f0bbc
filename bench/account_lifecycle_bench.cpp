// Creating an account in a domain of 10 000 accounts and 20 trunks (every
// creation sends the domain's trunks to the core again and rebuilds the
// domain's alias index), and deleting such a domain with everything in it:
// the time each holds the application lock.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "accounts/account_create.h"
#include "accounts/alias_index.h"
#include "accounts/domain_delete.h"
#include "db/schema.h"
#include "db/schema_load.h"

namespace {

const int domain_accounts = 10000;
const int domain_trunks = 20;

// The schema's columns in an empty scratch directory.
void open_scratch_tables()
{
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    char name[] = "/tmp/pbx-lifecycle-bench-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0)
        abort();
    load_table_schema();
}

// A domain of extension accounts and trunks, rows in memory only.
int fill_domain(int serial)
{
    int domain_id = domains.new_row(false);
    str domain_text(domain_id, 0);
    str host = str::format("d%d.example.com", serial);
    domains.set(domain_id, "name", host, false, false);
    int name_row = domain_alias.new_row(false);
    domain_alias.set(name_row, "domain", domain_text, false, false);
    domain_alias.set(name_row, "name", host, false, false);
    for (int i = 0; i < domain_accounts; i++) {
        int account = users.new_row(false);
        int alias = user_alias.new_row(false);
        users.set(account, "alias", str(alias, 0), false, false);
        users.set(account, "domain", domain_text, false, false);
        users.set(account, "type", "extensions", false, false);
        user_alias.set(alias, "user", str(account, 0), false, false);
        user_alias.set(alias, "domain", domain_text, false, false);
        user_alias.set(alias, "name", str(1000 + i, 0), false, false);
    }
    for (int i = 0; i < domain_trunks; i++)
        trunks.set(trunks.new_row(false), "domain", domain_text, false, false);
    update_domain_alias_index(domain_id);
    return domain_id;
}

void BM_create_account_in_big_domain(benchmark::State& state)
{
    open_scratch_tables();
    int domain_id = fill_domain(1);
    http_session session;
    session.level = 0;
    int serial = 0;
    for (auto _ : state) {
        session.variables.clear();
        session.variables["domain"] = str(domain_id, 0);
        std::vector<str> names = {str::format("new%d", serial++)};
        benchmark::DoNotOptimize(create_account(session, names, "extensions"));
    }
}
BENCHMARK(BM_create_account_in_big_domain)->Unit(benchmark::kMicrosecond);

void BM_delete_big_domain(benchmark::State& state)
{
    open_scratch_tables();
    int serial = 100;
    for (auto _ : state) {
        state.PauseTiming();
        int domain_id = fill_domain(serial++);
        state.ResumeTiming();
        delete_domain(domain_id);
    }
}
BENCHMARK(BM_delete_big_domain)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
