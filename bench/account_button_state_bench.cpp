// The state a phone key shows of the account it watches
// (account_button_state), computed for every key watching an account at each
// change of one of its legs: an extension with (nearly) all 512 legs, an ACD
// queue with 256 call objects (half of them waiting) and an extension with 2
// legs, all in a call table of 512 legs and 256 call objects, in the short
// and the long form. And the recount of a mailbox of 1 000 messages
// (update_mwi_state) that changes nothing, as each repeated recount does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "accounts/alias_index.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "registrar/button_state.h"
#include "registrar/message_waiting.h"
#include "runtime/files.h"
#include "settings/settings.h"

namespace {

void set_cells(table& t, int row, std::initializer_list<std::pair<const char*, const char*>> cells)
{
    for (auto& cell : cells)
        t.set(row, cell.first, cell.second, false, false);
}

// Enters a fresh working directory with the schema loaded; false on failure.
bool enter_directory(benchmark::State& state, std::string& out_dir)
{
    char dir[] = "/tmp/account_button_state_bench.XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) {
        state.SkipWithError("no working directory");
        return false;
    }
    out_dir = dir;
    load_settings();
    load_table_schema();
    set_cells(domains, 1, {{"name", "localhost"}, {"code_connect", "*77"}, {"mb_prefix", "7"}});
    set_cells(domain_alias, 1, {{"domain", "1"}, {"name", "localhost"}});
    set_cells(users, 1, {{"alias", "1"}, {"domain", "1"}, {"type", "extensions"}, {"id", "1"}});
    set_cells(user_alias, 1, {{"user", "1"}, {"domain", "1"}, {"name", "41"}});
    set_cells(users, 2, {{"alias", "2"}, {"domain", "1"}, {"type", "acds"}, {"id", "1"}});
    set_cells(user_alias, 2, {{"user", "2"}, {"domain", "1"}, {"name", "queue"}});
    set_cells(users, 3, {{"alias", "3"}, {"domain", "1"}, {"type", "extensions"}, {"id", "2"}});
    set_cells(user_alias, 3, {{"user", "3"}, {"domain", "1"}, {"name", "43"}});
    set_cells(extensions, 1, {{"first_name", "Ann"}, {"vm_indicator", "2/5 (0/0)"}, {"cfb", "42"}});
    rebuild_all_domain_indexes();
    return true;
}

void leave_directory(const std::string& dir)
{
    if (chdir("/") == 0)
        std::filesystem::remove_all(dir);
}

// 256 queue calls of account 2 (every other one waiting, the rest connected),
// each with two legs of extension 1 (connected, and the last one on hold),
// except the first call's two legs, which are extension 43's.
void make_call_table()
{
    const char* const legs_states[] = {"connected", "ringback", "holding", "connected"};
    for (int call = 1; call <= 256; call++) {
        int row = cobjs.new_row(false);
        set_cells(cobjs, row, {{"type", "acd"}, {"iu", "2"}, {"state", "connected"},
                               {"from", "\"Caller\" <sip:0301234@localhost>;tag=1"}, {"to", "<sip:queue@localhost>"}});
        cobjs.set(row, "is", call % 2 ? "waiting" : "connected", false, false);
        cobjs.set(row, "ss", str::format("%d.5", 1797204600 - call), false, false);
        for (int n = 0; n < 2; n++) {
            int leg = legs.new_row(false);
            set_cells(legs, leg, {{"ext", call == 1 ? "3" : "1"}, {"inbound", "true"}});
            legs.set(leg, "to", "<sip:0301234@localhost>", false, false);
            legs.set(leg, "ref", str(row, 0), false, false);
            legs.set(leg, "state", legs_states[(leg + n) % 4], false, false);
            if (n == 0)
                cobjs.set(row, "leg", str(leg, 0), false, false);
        }
    }
    legs.set(legs.last_row_id(), "state", "onhold", false, false);
}

void BM_account_button_state(benchmark::State& state)
{
    std::string dir;
    if (!enter_directory(state, dir))
        return;
    make_call_table();
    int account = (int)state.range(0);
    bool long_form = state.range(1) != 0;
    for (auto _ : state) {
        button_state s;
        account_button_state(account, s, long_form);
        benchmark::DoNotOptimize(s.c);
    }
    state.SetItemsProcessed(state.iterations());
    cobjs.clear();
    legs.clear();
    leave_directory(dir);
}
// Account 1: the extension with 510 of the legs; 2: the queue; 3: an
// extension with 2 legs in the same table. Second argument: the long form.
BENCHMARK(BM_account_button_state)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({3, 0})
    ->Args({3, 1});

void BM_update_mwi_state_unchanged(benchmark::State& state)
{
    std::string dir;
    if (!enter_directory(state, dir))
        return;
    make_directories("recordings");
    str start = str::format("%d.0", (int)time(nullptr));
    for (int i = 0; i < state.range(0); i++) {
        int row = messages.new_row(false);
        str file = str::format("recordings/msg%d.wav", row);
        set_cells(messages, row, {{"user", "1"}});
        messages.set(row, "new", i % 3 ? "false" : "true", false, false);
        messages.set(row, "urgent", i % 10 ? "" : "urgent", false, false);
        messages.set(row, "filename", file, false, false);
        messages.set(row, "start", start, false, false);
        write_file("RIFF....WAVE", file);
    }
    update_mwi_state(1);
    for (auto _ : state)
        update_mwi_state(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    messages.clear();
    leave_directory(dir);
}
BENCHMARK(BM_update_mwi_state_unchanged)->Arg(1000);

}  // namespace
