// ACD agents in process: a domain of 200 queues, each listing the same
// 1 000 agents (names 4000..4999, `jump` "4*"); agent 4500 logs out of
// every queue and back in (acd_agent_logout_all, acd_agent_login_all), and
// switches do-not-disturb on and off (record_agent_login_all "logout" and
// "login"), each pair under ctrl_run_mutex as the application runs it. Each
// walks every queue and its `agents` list and writes a `login` row file per
// queue; the `agents` cells are written too at a login or logout. The wall
// clock moves on a day per iteration, so each pair's clean-up keeps its rows
// few.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "accounts/alias_index.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "distribution/acd_agents.h"
#include "distribution/agent_login_periods.h"
#include "runtime/time.h"
#include "runtime/timeout.h"
#include "settings/settings.h"

namespace {

const int acd_bench_queues = 200;
const int acd_bench_agents = 1000;
const int acd_bench_agent = 501;   // account of "4500"

void acd_bench_account(int id, const char* type, const str& name)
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

// Enters a fresh working directory with the domain; false on failure.
bool enter_acd_directory(benchmark::State& state, std::string& out_dir)
{
    char dir[] = "/tmp/acd_agents_bench.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return false;
    }
    out_dir = dir;
    load_settings();
    load_table_schema();
    domains.set(1, "name", "localhost", false, false);
    domain_alias.set(1, "domain", "1", false, false);
    domain_alias.set(1, "name", "localhost", false, false);
    str list;
    for (int i = 0; i < acd_bench_agents; i++) {
        str name(4000 + i, 0);
        acd_bench_account(1 + i, "extensions", name);
        list = list.empty() ? name : list + " " + name;
    }
    for (int q = 0; q < acd_bench_queues; q++) {
        int id = 10001 + q;
        acd_bench_account(id, "acds", str(500 + q, 0));
        acds.set(id, "jump", "4*", false, false);
        acds.set(id, "agents", list, false, false);
    }
    rebuild_all_domain_indexes();
    return true;
}

void leave_acd_directory(const std::string& dir)
{
    walltime_pin(0);
    for (table* t : {&users, &user_alias, &acds, &login, &domains, &domain_alias, &extensions})
        t->clear();
    if (chdir("/") == 0)
        std::filesystem::remove_all(dir);
}

void BM_acd_agent_logout_all_and_login_all(benchmark::State& state)
{
    std::string dir;
    if (!enter_acd_directory(state, dir))
        return;
    uint64_t day = 1797206400000ull;   // 2026-12-15 00:00 UTC
    int n = 0;
    for (auto _ : state) {
        walltime_pin(day + (uint64_t)(++n) * 86400000ull + 36000000ull);
        ctrl_run_mutex.lock();
        bool out = acd_agent_logout_all(acd_bench_agent);
        bool in = acd_agent_login_all(acd_bench_agent);
        ctrl_run_mutex.unlock();
        if (!out || !in) {
            state.SkipWithError("the agent did not log out and in");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * acd_bench_queues);
    leave_acd_directory(dir);
}
BENCHMARK(BM_acd_agent_logout_all_and_login_all)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_acd_dnd_on_and_off(benchmark::State& state)
{
    std::string dir;
    if (!enter_acd_directory(state, dir))
        return;
    uint64_t day = 1797206400000ull;
    int n = 0;
    for (auto _ : state) {
        walltime_pin(day + (uint64_t)(++n) * 86400000ull + 36000000ull);
        ctrl_run_mutex.lock();
        record_agent_login_all(acd_bench_agent, login_action_dnd, login_action_logout);
        record_agent_login_all(acd_bench_agent, login_action_dnd, login_action_login);
        ctrl_run_mutex.unlock();
    }
    state.SetItemsProcessed(state.iterations() * 2 * acd_bench_queues);
    leave_acd_directory(dir);
}
BENCHMARK(BM_acd_dnd_on_and_off)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
