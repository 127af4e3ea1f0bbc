// Exporting a domain of 1 000 extension accounts, 100 of them with a recorded
// name of 16 000 bytes, and importing that archive into a new domain: the
// time each holds the application lock (ctrl_run_mutex, taken around the
// call as the web request holds it) and the memory the whole archive, member
// map and document need (counters: the archive's bytes and the process's
// peak resident size after the run).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include "accounts/domain_archive.h"
#include "accounts/domain_create.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/files.h"
#include "runtime/timeout.h"

namespace {

const int domain_accounts = 1000;
const int recorded_names = 100;
const int recording_bytes = 16000;

void open_scratch_tables()
{
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    char name[] = "/tmp/pbx-domain-transfer-bench-XXXXXX";
    if (!mkdtemp(name) || chdir(name) != 0)
        abort();
    load_table_schema();
    load_large_tables(nullptr);
}

int new_domain(const str& name)
{
    http_session session;
    return create_domain(session, name, str());
}

// The source domain: accounts 1000, 1001, ... with extension rows, the first
// ones with a recorded name; rows in memory only, the recordings on disk.
int source_domain()
{
    static int domain_id = 0;
    if (domain_id != 0)
        return domain_id;
    domain_id = new_domain("source.example");
    str domain_text(domain_id, 0);
    str recording('r', recording_bytes);
    for (int i = 0; i < domain_accounts; i++) {
        int account = users.new_row(false);
        int alias = user_alias.new_row(false);
        int detail = extensions.new_row(false);
        users.set(account, "alias", str(alias, 0), false, false);
        users.set(account, "domain", domain_text, false, false);
        users.set(account, "type", "extensions", false, false);
        users.set(account, "id", str(detail, 0), false, false);
        user_alias.set(alias, "user", str(account, 0), false, false);
        user_alias.set(alias, "domain", domain_text, false, false);
        user_alias.set(alias, "name", str(1000 + i, 0), false, false);
        user_alias.set(alias, "display", str(1000 + i, 0), false, false);
        extensions.set(detail, "first_name", str::format("Person %d", i), false, false);
        extensions.set(detail, "password", "secret", false, false);
        if (i < recorded_names) {
            extensions.set(detail, "name_use", "true", false, false);
            write_file(recording, str::format("recordings/name%d.wav", account), flush_soon);
        }
    }
    return domain_id;
}

long peak_resident_kb()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_domain_export(benchmark::State& state)
{
    open_scratch_tables();
    int domain_id = source_domain();
    str archive;
    for (auto _ : state) {
        ctrl_run_mutex.lock();
        archive = export_domain_xml(domain_id);
        ctrl_run_mutex.unlock();
    }
    state.counters["archive_bytes"] = archive.length();
    state.counters["peak_rss_kb"] = (double)peak_resident_kb();
}
BENCHMARK(BM_domain_export)->Unit(benchmark::kMillisecond);

void BM_domain_import(benchmark::State& state)
{
    open_scratch_tables();
    ctrl_run_mutex.lock();
    str archive = export_domain_xml(source_domain());
    ctrl_run_mutex.unlock();
    int serial = 0;
    for (auto _ : state) {
        state.PauseTiming();
        int domain_id = new_domain(str::format("copy%d.example", serial++));
        state.ResumeTiming();
        ctrl_run_mutex.lock();
        import_domain_xml(domain_id, archive);
        ctrl_run_mutex.unlock();
    }
    state.counters["archive_bytes"] = archive.length();
    state.counters["peak_rss_kb"] = (double)peak_resident_kb();
}
BENCHMARK(BM_domain_import)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
