// The suggestion lists as a keystroke asks for them: the extensions whose name
// begins with "2" and every account whose name, first name or display begins
// with "a", in domains of 1 000, 10 000 and 50 000 accounts (nine in ten
// extensions with first and display names, one in ten hunt groups), beside two
// domains of 1 000 accounts each that every answer must pass over. Each list
// walks all accounts of the domain, so the time grows with the domain; the
// figure per answer is the daemon's CPU for one suggestion (it runs on one web
// thread under ctrl_run_mutex).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "webcontent/search_suggestions.h"

namespace {

const char* const first_names[] = {"Anna", "Bert", "Carla", "Dirk", "Alex", "Eva", "Frank", "Gina", "Hans", "Ines",
                                   "Jan", "Amy", "Karl", "Lena", "Max", "Nina", "Otto", "Paula", "Rolf", "Sara"};

void add_account(int domain_id, int i)
{
    bool hunt = i % 10 == 9;
    int account = users.new_row(false);
    int alias = user_alias.new_row(false);
    table& details = hunt ? hunts : extensions;
    int row = details.new_row(false);
    str domain(domain_id, 0);
    users.set(account, column::alias, str(alias, 0), false, false);
    users.set(account, column::domain, domain, false, false);
    users.set(account, column::type, hunt ? "hunts" : "extensions", false, false);
    users.set(account, column::id, str(row, 0), false, false);
    str name = str::format("%d%04d", 1 + i % 9, i / 9);
    user_alias.set(alias, column::user, str(account, 0), false, false);
    user_alias.set(alias, column::domain, domain, false, false);
    user_alias.set(alias, column::name, name, false, false);
    user_alias.set(alias, column::display, name, false, false);
    str first = first_names[i % 20];
    if (hunt) {
        hunts.set(row, column::display, first + " group", false, false);
    } else {
        extensions.set(row, column::first_name, first, false, false);
        extensions.set(row, column::display_name, first + str::format(" %d", i), false, false);
    }
}

// Domain d holds sizes[d - 1] accounts; 4 and 5 are the neighbours.
const int sizes[] = {1000, 10000, 50000, 1000, 1000};

struct suggestion_tables {
    std::string dir;
    suggestion_tables()
    {
        char name[] = "/tmp/pbx-suggest-bench-XXXXXX";
        dir = mkdtemp(name);
        if (chdir(dir.c_str()) != 0)
            abort();
        load_table_schema();
        for (int d = 1; d <= 5; d++)
            for (int i = 0; i < sizes[d - 1]; i++)
                add_account(d, i);
    }
    ~suggestion_tables()
    {
        if (chdir("/") == 0)
            std::filesystem::remove_all(dir);
    }
};

suggestion_tables& tables()
{
    static suggestion_tables t;
    return t;
}

int domain_of_size(int64_t accounts)
{
    for (int d = 1; d <= 3; d++)
        if (sizes[d - 1] == accounts)
            return d;
    return 0;
}

void report(benchmark::State& state, int64_t bytes, int64_t hits)
{
    state.counters["Answers a second"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["Hits"] = (double)hits;
    state.counters["Answer bytes"] = (double)bytes;
}

int hit_count(const str& answer)
{
    int n = 0;
    for (int at = answer.find("<L>"); at >= 0; n++) {
        str rest = answer.substr(at + 3);
        int next = rest.find("<L>");
        at = next < 0 ? -1 : at + 3 + next;
    }
    return n;
}

void BM_search_suggest_extension_2(benchmark::State& state)
{
    tables();
    int domain = domain_of_size(state.range(0));
    str answer;
    for (auto _ : state) {
        answer = ajax_extension_list("2", domain);
        benchmark::DoNotOptimize(answer);
    }
    report(state, answer.length(), hit_count(answer));
}

void BM_search_suggest_accounts_a(benchmark::State& state)
{
    tables();
    int domain = domain_of_size(state.range(0));
    str answer;
    for (auto _ : state) {
        answer = ajax_search_accounts("a", domain);
        benchmark::DoNotOptimize(answer);
    }
    report(state, answer.length(), hit_count(answer));
}

}  // namespace

BENCHMARK(BM_search_suggest_extension_2)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_search_suggest_accounts_a)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);
