// Publishing an extension's state at a leg change (update_account_blf), as
// every leg state change does inside the set-up budget of a call: the call
// flips between ringing and answered so the snapshot always differs, with 0,
// 1 and 20 dialog watchers of the extension. In the first benchmark the
// callee's count of connected legs stays 0; in the second its leg is
// connected and released with each flip, so `active_calls` changes and every
// publication also writes the extension's row file, as a real call does at
// answer and at hang-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "accounts/alias_index.h"
#include "bench/bench_call_rows.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "registrar/presence_publishing.h"
#include "settings/settings.h"

namespace {

void set_cells(table& t, int row, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    for (auto& cell : cells)
        t.set(row, cell.first, cell.second, false, false);
}

// Extensions 41 (account 1) and 42 (account 2) in a call from 41 to 42;
// watchers of 42 subscribed to its dialog state.
void make_call_and_watchers(int watchers)
{
    set_cells(domains, 1, {{"name", "localhost"}});
    set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    set_cells(users, 1, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}});
    set_cells(users, 2, {{"alias", "2"}, {"domain", "1"}, {"type", "extensions"}, {"id", "2"}});
    set_cells(user_alias, 1, {{"user", "1"}, {"domain", "1"}, {"name", "41"}});
    set_cells(user_alias, 2, {{"user", "2"}, {"domain", "1"}, {"name", "42"}});
    set_cells(extensions, 1, {{"first_name", "Ann"}});
    set_cells(extensions, 2, {{"first_name", "Bob"}});
    rebuild_all_domain_indexes();
    make_two_leg_call(1, 2, "\"Ann\" <sip:41@localhost>;tag=1", "\"Bob\" <sip:42@localhost>");
    for (int i = 0; i < watchers; i++) {
        int row = registrations.new_row(false);
        set_cells(registrations, row, {{"tuser", "2"}, {"fuser", "1"}, {"event", "dialog"},
                                       {"contact", "sip:41@127.0.0.1:5070"}});
        registrations.set(row, "callid", str::format("w%d", i), false, false);
    }
}

// Flips the call's state (and with connect_leg the callee leg's answer time)
// and publishes the callee per iteration.
void run_flips(benchmark::State& state, bool connect_leg)
{
    char dir[] = "/tmp/account_blf_bench.XXXXXX";
    char old_dir[4096];
    if (!mkdtemp(dir) || !getcwd(old_dir, sizeof old_dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return;
    }
    load_settings();
    load_table_schema();
    make_call_and_watchers((int)state.range(0));
    int call = cobjs.first_row_id();
    int second = legs.last_row_id();
    int64_t flips = 0;
    for (auto _ : state) {
        bool answered = (flips++ & 1) != 0;
        cobjs.set(call, "state", answered ? "connected" : "alerting", false, false);
        if (connect_leg)
            legs.set(second, "connect", answered ? "1797204600.5" : "", false, false);
        update_account_blf(2, 0);
    }
    state.SetItemsProcessed(state.iterations());
    if (chdir(old_dir) == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
}

void BM_update_account_blf_per_leg_change(benchmark::State& state)
{
    run_flips(state, false);
}

void BM_update_account_blf_answer_and_hangup(benchmark::State& state)
{
    run_flips(state, true);
}

}  // namespace

BENCHMARK(BM_update_account_blf_per_leg_change)->Arg(0)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_update_account_blf_answer_and_hangup)->Arg(20)->Unit(benchmark::kMicrosecond);
