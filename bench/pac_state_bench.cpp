// The personal assistant console's state answer ("pacusers", and "paccalls"
// once its wait ends): the own extension and 50 watched ones, with 20
// connected calls between watched extensions, built as one web thread builds
// it under ctrl_run_mutex. The argument is the number of other accounts the
// domain holds beside the 51 (0 and 1 000 and 10 000): every watched
// extension walks the domain's calls and its accounts (for the queues it is
// an agent of), so the answer grows with the domain as well as with the
// watched list. The figure is the daemon's CPU for one answer.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "accounts/alias_index.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "webcontent/pac_state.h"

namespace {

const int own_account = 1;
const int watched_count = 50;
const int call_count = 20;

// The row of that id, made with new_row when it is missing: the call tables
// create no row on a write.
void ensure_row(table& t, int id)
{
    if (t.has_row(id))
        return;
    int saved = t.next_id;
    t.next_id = id;
    t.new_row(false);
    t.next_id = saved > id + 1 ? saved : id + 1;
}

// An extension of domain 1 whose account, alias and detail rows share the id.
void add_extension(int id, const str& name, const str& pacusers)
{
    for (table* t : {&users, &user_alias, &extensions})
        ensure_row(*t, id);
    str account(id, 0);
    users.set(id, column::alias, account, false, false);
    users.set(id, column::domain, "1", false, false);
    users.set(id, column::type, "extensions", false, false);
    users.set(id, column::id, account, false, false);
    user_alias.set(id, column::user, account, false, false);
    user_alias.set(id, column::domain, "1", false, false);
    user_alias.set(id, column::name, name, false, false);
    extensions.set(id, column::dnd, "false", false, false);
    extensions.set(id, column::first_name, "First " + name, false, false);
    extensions.set(id, column::display_name, "Display " + name, false, false);
    if (!pacusers.empty())
        extensions.set(id, column::pacusers, pacusers, false, false);
}

// A connected call from watched extension a to watched extension b, with a
// leg on each.
void add_call(int call, int a, int b)
{
    ensure_row(cobjs, call);
    str from = users.get(a, column::alias), to = users.get(b, column::alias);
    str from_name = user_alias.get(from.to_int(), column::name), to_name = user_alias.get(to.to_int(), column::name);
    cobjs.set(call, column::domain, "1", false, false);
    cobjs.set(call, column::type, "call", false, false);
    cobjs.set(call, column::state, "connected", false, false);
    cobjs.set(call, column::from, "<sip:" + from_name + "@localhost>", false, false);
    cobjs.set(call, column::to, "<sip:" + to_name + "@localhost>", false, false);
    cobjs.set(call, column::ss, "2026-12-17 03:00:00", false, false);
    for (int side = 0; side < 2; side++) {
        int leg = call * 2 + side;
        ensure_row(legs, leg);
        legs.set(leg, column::ref, str(call, 0), false, false);
        legs.set(leg, column::ext, str(side == 0 ? a : b, 0), false, false);
        legs.set(leg, column::id, str::format("leg-%d-%d", call, side), false, false);
        legs.set(leg, column::state, "connected", false, false);
        legs.set(leg, column::inbound, side == 0 ? "false" : "true", false, false);
    }
    cobjs.set(call, column::leg, str(call * 2, 0), false, false);
}

struct console_tables {
    std::string dir;
    int others = 0;
    console_tables()
    {
        char name[] = "/tmp/pbx-pac-bench-XXXXXX";
        dir = mkdtemp(name);
        if (chdir(dir.c_str()) != 0)
            abort();
        load_table_schema();
        // Rows in memory only: no index or row files whose writing would run
        // on while the answers are timed.
        for (table* t : {&users, &user_alias, &extensions, &cobjs, &legs})
            t->persistent = false;
        add_extension(own_account, "100", "2*");
        for (int i = 0; i < watched_count; i++)
            add_extension(2 + i, str::format("2%02d", i), "");
        for (int i = 0; i < call_count; i++)
            add_call(1 + i, 2 + 2 * i, 3 + 2 * i);
        update_domain_alias_index(1);
    }
    ~console_tables()
    {
        if (chdir("/") == 0)
            std::filesystem::remove_all(dir);
    }
    // Other accounts of the domain (names 5xxxx, watched by nobody) up to n.
    void grow_to(int n)
    {
        for (; others < n; others++)
            add_extension(1000 + others, str::format("5%05d", others), "");
        update_domain_alias_index(1);
    }
};

console_tables& tables()
{
    static console_tables t;
    return t;
}

int count_of(const str& answer, const char* element)
{
    int n = 0;
    std::string text(answer.data(), answer.length());
    for (size_t at = text.find(element); at != std::string::npos; at = text.find(element, at + 1))
        n++;
    return n;
}

void BM_pac_state_answer(benchmark::State& state)
{
    tables().grow_to((int)state.range(0));
    str answer;
    for (auto _ : state) {
        answer.clear();
        build_user_portal_state_xml(answer, own_account, "1", "t0123456789abcdefghi");
        benchmark::DoNotOptimize(answer);
    }
    state.counters["Answers a second"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["Watched"] = (double)count_of(answer, "<Ex>");
    state.counters["Call blocks"] = (double)count_of(answer, "<Calls>");
    state.counters["Answer bytes"] = (double)answer.length();
}

}  // namespace

// Growing order: the tables only grow between the arguments.
BENCHMARK(BM_pac_state_answer)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
