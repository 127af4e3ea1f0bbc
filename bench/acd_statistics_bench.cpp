// ACD statistics and the phone directory in process, under ctrl_run_mutex as
// the application runs them: build_acd_statistics for a queue with 10 000
// records of today and 100 000 older ones (the walk stops at the first
// older record; 20 configured agents answer the calls), and
// build_acd_call_directory_xml for a queue of 500 live calls (ringing,
// waiting and connected in turn), which is built on every change of the
// queue's state.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "accounts/alias_index.h"
#include "accounts/timezones.h"
#include "accounts/timezones_builtin.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "distribution/acd_call_lists.h"
#include "distribution/acd_statistics.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "settings/settings.h"

namespace {

// Used as the row id of the queue in users, user_alias and acds alike, far above the agents' ids 1
// to 20, so the two never collide.
const int acd_stats_queue = 10001;
const int acd_stats_agents = 20;
const uint64_t acd_stats_now = 1797242400000ull;   // 2026-12-15 10:00 UTC

// Writes one account under a single id: its users row and its one alias row share that number, so
// id 1 with name 4000 is users row 1 and user_alias row 1. The two false arguments keep set from
// writing row files.
void acd_stats_account(int id, const char* type, const str& name)
{
    str account(id, 0);
    users.set(id, "alias", account, false, false);
    users.set(id, "domain", "1", false, false);
    users.set(id, "type", type, false, false);
    users.set(id, "id", account, false, false);
    user_alias.set(id, "user", account, false, false);
    user_alias.set(id, "domain", "1", false, false);
    user_alias.set(id, "name", name, false, false);
}

// Enters a fresh working directory with the domain, its agents and the
// queue; false on failure.
bool enter_acd_stats_directory(benchmark::State& state, std::string& out_dir)
{
    // An array and not a pointer to a literal, since mkdtemp writes the final name into it.
    char dir[] = "/tmp/acd_statistics_bench.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return false;
    }
    out_dir = dir;
    load_settings();
    load_table_schema();
    add_cdr_columns();
    read_timezones(str(builtin_timezones_xml, builtin_timezones_xml_length));
    domains.set(1, "name", "localhost", false, false);
    domains.set(1, "code_connect", "*601", false, false);
    domain_alias.set(1, "domain", "1", false, false);
    domain_alias.set(1, "name", "localhost", false, false);
    str list;
    // Gives agents the ids 1 to 20 and the aliases 4000 to 4019. The queue's list holds the
    // aliases separated by spaces, while the call records and live calls name an agent by id.
    for (int i = 0; i < acd_stats_agents; i++) {
        str name(4000 + i, 0);
        acd_stats_account(1 + i, "extensions", name);
        list = list.empty() ? name : list + " " + name;
    }
    acd_stats_account(acd_stats_queue, "acds", "500");
    acds.set(acd_stats_queue, "display", "Sales", false, false);
    acds.set(acd_stats_queue, "all_agents", list, false, false);
    // Comes after the last account, because the alias index is built from the rows present at this
    // moment.
    rebuild_all_domain_indexes();
    // With the clock fixed, "today" stays the same day however long the run takes or whenever it
    // starts.
    walltime_pin(acd_stats_now);
    return true;
}

// Must run after every successful enter. The library calls a benchmark function repeatedly to
// settle the iteration count, and these tables are global: without the clearing a second call
// would find 20000 records of today and fail the total_calls check.
void leave_acd_stats_directory(const std::string& dir)
{
    walltime_pin(0);
    for (table* t : {&users, &user_alias, &acds, &cdri, &cobjs, &domains, &domain_alias, &extensions})
        t->clear();
    // Steps out first, so the process is not left in a deleted working directory.
    if (chdir("/") == 0)
        std::filesystem::remove_all(dir);
}

// One record of the queue closed at the time; every third one unanswered.
void acd_stats_record(int n, uint64_t closed_ms)
{
    int row = cdri.new_row(false);
    cdri.set(row, "u", str(acd_stats_queue, 0), false, false);
    // Agent ids run from 1 to 20: n = 4 gives agent 5, n = 19 gives 20, and n = 3 gives 0 for no
    // agent.
    cdri.set(row, "e", n % 3 == 0 ? str("0") : str(1 + n % acd_stats_agents, 0), false, false);
    cdri.set(row, "f", str::format("\"Caller %d\" <sip:%d@localhost>", n, 100000 + n), false, false);
    cdri.set(row, "t", "<sip:500@localhost>", false, false);
    cdri.set(row, "s", walltime(closed_ms).to_text(), false, false);
    cdri.set(row, "di", "12000", false, false);
    cdri.set(row, "dr", "8000", false, false);
    cdri.set(row, "dt", n % 3 == 0 ? str("0") : str("95000"), false, false);
    cdri.set(row, "dh", "3000", false, false);
    cdri.set(row, "r", n % 3 == 0 ? str("hw") : str(), false, false);
}

void BM_acd_statistics_of_a_day(benchmark::State& state)
{
    std::string dir;
    if (!enter_acd_stats_directory(state, dir))
        return;
    const int older = 100000, today = 10000;
    // Ten hours before the pinned time, which is midnight UTC.
    uint64_t day_start = acd_stats_now - 36000000ull;
    // Oldest first, one a minute: n = 0 closes about 69 days before midnight, the last one 61
    // seconds before it. Rows must be added in order of time, as the walk ends at the first older
    // record it meets.
    for (int n = 0; n < older; n++)
        acd_stats_record(n, day_start - 1000 - (uint64_t)(older - n) * 60000ull);
    // One every 3 seconds from 00:00:01 to 08:19:58, so all of them lie between midnight and the
    // pinned time.
    for (int n = 0; n < today; n++)
        acd_stats_record(older + n, day_start + 1000 + (uint64_t)n * 3000ull);
    for (auto _ : state) {
        std::map<str, str> variables;
        ctrl_run_mutex.lock();
        build_acd_statistics(acd_stats_queue, variables, false, false);
        ctrl_run_mutex.unlock();
        // Unanswered records count too, so the total has to be all 10000. A mismatch would mean
        // the timing covers a different walk.
        if (variables["total_calls"] != str(today, 0)) {
            state.SkipWithError("not the day's records");
            break;
        }
    }
    // The rate counts only today's records, not the older ones.
    state.SetItemsProcessed(state.iterations() * today);
    leave_acd_stats_directory(dir);
}
BENCHMARK(BM_acd_statistics_of_a_day)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_acd_call_directory_of_500_calls(benchmark::State& state)
{
    std::string dir;
    if (!enter_acd_stats_directory(state, dir))
        return;
    const int calls = 500;
    static const char* const states[] = {"ringing", "waiting", "connected"};
    // The remainder picks the state, giving 167 ringing, 167 waiting and 166 connected calls. Each
    // one names an agent, whatever its state.
    for (int n = 0; n < calls; n++) {
        int call = cobjs.new_row(false);
        cobjs.set(call, "type", "acd", false, false);
        cobjs.set(call, "iu", str(acd_stats_queue, 0), false, false);
        cobjs.set(call, "is", states[n % 3], false, false);
        cobjs.set(call, "from", str::format("\"Caller %d\" <sip:%d@localhost>", n, 100000 + n), false, false);
        cobjs.set(call, "to", "<sip:500@localhost>", false, false);
        cobjs.set(call, "leg", str(1000 + n, 0), false, false);
        cobjs.set(call, "ia", str(1 + n % acd_stats_agents, 0), false, false);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        // A new string each time, so the size reported below is that of one document.
        str document;
        ctrl_run_mutex.lock();
        build_acd_call_directory_xml(document, 1, acd_stats_queue);
        ctrl_run_mutex.unlock();
        bytes = (size_t)document.length();
        if (bytes == 0) {
            state.SkipWithError("no document");
            break;
        }
    }
    state.counters["bytes"] = (double)bytes;
    state.SetItemsProcessed(state.iterations() * calls);
    leave_acd_stats_directory(dir);
}
BENCHMARK(BM_acd_call_directory_of_500_calls)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
