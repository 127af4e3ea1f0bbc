// The work behind one key at an auto attendant, per second with its CPU
// time: a dial-by-name key (a search of the domain's index of name key
// strings, built on the first key and kept while the account tables stand)
// over 1 000 and 10 000 extensions, and the menu's digit classification with ten options (literal,
// "#" and pattern inputs) before the automatic completion rule.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "accounts/alias_index.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "ivr/attendant.h"
#include "settings/settings.h"

namespace {

const char* const first_names[] = {"Anna", "Bob", "Carol", "Dave", "Eve", "Frank", "Gina", "Hugo", "Ida", "Jon"};

// A working directory of its own with the schema loaded, domain 1, the
// attendant (account 1, attendants row 1) and an attendant call object.
struct attendant_rows {
    char dir[64] = "/tmp/attendant_keys_bench.XXXXXX";
    char old_dir[4096] = {0};
    int call = 0;
    bool ready = false;

    explicit attendant_rows(int extension_count)
    {
        if (!mkdtemp(dir) || !getcwd(old_dir, sizeof old_dir) || chdir(dir) != 0)
            return;
        load_settings();
        load_table_schema();
        domains.set(1, "name", "localhost", false, false);
        add_account(1, "attendants", 1, "700");
        for (int i = 0; i < extension_count; i++) {
            int account = 10 + i;
            add_account(account, "extensions", account, str(1000 + i, 0));
            extensions.set(account, "first_name", str::format("%s%d", first_names[i % 10], i), false, false);
            extensions.set(account, "display_name", str::format("Staff %d", i), false, false);
        }
        rebuild_all_domain_indexes();
        call = cobjs.new_row(false);
        cobjs.set(call, "iu", "1", false, false);
        cobjs.set(call, "domain", "1", false, false);
        ready = true;
    }
    ~attendant_rows()
    {
        if (chdir(old_dir) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
    static void add_account(int account, const char* type, int detail, const str& name)
    {
        users.set(account, "domain", "1", false, false);
        users.set(account, "type", type, false, false);
        users.set(account, "id", str(detail, 0), false, false);
        users.set(account, "alias", str(account, 0), false, false);
        user_alias.set(account, "user", str(account, 0), false, false);
        user_alias.set(account, "domain", "1", false, false);
        user_alias.set(account, "name", name, false, false);
    }
};

void BM_dial_by_name_key(benchmark::State& state)
{
    attendant_rows rows((int)state.range(0));
    if (!rows.ready) {
        state.SkipWithError("no working directory");
        return;
    }
    attendant a(rows.call);
    a.call = 0;   // nothing is written back
    for (auto _ : state) {
        // "26": Anna..., Bob... and Carol... still match; more keys needed.
        a.input = "26";
        benchmark::DoNotOptimize(a.check_name_keys());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_dial_by_name_key)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_classify_digits_ten_options(benchmark::State& state)
{
    attendant_rows rows(100);
    if (!rows.ready) {
        state.SkipWithError("no working directory");
        return;
    }
    const char* const inputs[10] = {"0", "5", "12#", "7xx", "8[1-3]x", "99", "44|45", "3x", "61#", "2x2"};
    for (int i = 0; i < 10; i++) {
        attendants.set(1, str::format("input_%d", i), inputs[i], false, false);
        attendants.set(1, str::format("code_%d", i), str(2000 + i, 0), false, false);
    }
    attendant a(rows.call);
    a.call = 0;
    for (auto _ : state) {
        // "10": no option takes it, extensions 1000 to 1009 begin with it.
        a.number = "10";
        benchmark::DoNotOptimize(a.classify_digits("0"));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_classify_digits_ten_options)->Unit(benchmark::kMicrosecond);

}  // namespace
