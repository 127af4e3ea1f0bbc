// How long the call lists of the administration hold the application's lock
// and how long an account's full call log takes. The call lists build under
// ctrl_run_mutex: the rows of `call_list` (what reg_calls.htm shows, all the
// page's data) and one "call_list" answer's XML, each for 500 and 1 000 calls
// of two legs (one on a trunk); the time is from the lock taken to its
// release. The portal's `pac_allcalls` gives the lock up for 5 ms before
// each record, so its wall time for 1 000 and 2 000 records is mostly those
// pauses; `wall_beyond_pauses_ms` is what the wall time adds to them (the
// work under the lock and the sleeps' overshoot).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "calls/calls.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "db/schema_load.h"
#include "runtime/mutex.h"
#include "runtime/timeout.h"
#include "webadmin/call_record_lists.h"
#include "webcontent/active_call_list.h"

namespace {

using bench_clock = std::chrono::steady_clock;

double seconds_between(bench_clock::time_point from, bench_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The tables of a fresh working directory, once.
void fresh_tables_once()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    char dir[] = "/tmp/active_call_lists.XXXXXX";
    if (mkdtemp(dir) && chdir(dir) == 0) {
        load_table_schema();
        add_cdr_columns();
    }
    int trunk = trunks.new_row(false);
    trunks.set(trunk, column::name, "provider", false, false);
    mutexes_disabled = false;
}

// Exactly count calls, each with a leg of an extension and a leg on the trunk.
void have_calls(int count)
{
    fresh_tables_once();
    while (cobjs.row_count() > count) {
        int call = cobjs.last_row_id();
        for (int leg : legs.select_rows(column::ref, str(call, 0), 10, 0, false))
            legs.delete_row(leg);
        cobjs.delete_row(call);
    }
    while (cobjs.row_count() < count) {
        int call = cobjs.new_row(false);
        cobjs.set(call, column::domain, "1", false, false);
        cobjs.set(call, column::from, str::format("\"Caller %d\" <sip:%d@example.com>", call, 1000 + call), false,
                  false);
        cobjs.set(call, column::to, str::format("<sip:+4930%d@example.com;user=phone>", 5000 + call), false, false);
        cobjs.set(call, column::ss, "1700000000.250", false, false);
        cobjs.set(call, column::state, "connected", false, false);
        for (int k = 0; k < 2; k++) {
            int leg = new_leg(k == 0, str::format("%d", 2 * call + k), make_call_id(), "<sip:1@example.com>",
                              "<sip:2@example.com>", call, true);
            legs.set(leg, column::trunk, k == 0 ? str() : str("1"), false, false);
        }
    }
}

void have_records(int count)
{
    fresh_tables_once();
    while (cdre.row_count() < count) {
        int record = cdre.new_row(false);
        cdre.set(record, column::u, "1", false, false);
        cdre.set(record, column::f, str::format("\"Caller %d\" <sip:%d@example.com>", record, 1000 + record),
                 false, false);
        cdre.set(record, column::t, "<sip:41@example.com>", false, false);
        cdre.set(record, column::s, "1700000000.5", false, false);
        cdre.set(record, column::c, "1700000003", false, false);
        cdre.set(record, column::e, "1700000063", false, false);
    }
}

template <void (*build)(str&)>
void lock_held(benchmark::State& state)
{
    have_calls((int)state.range(0));
    int bytes = 0;
    for (auto _ : state) {
        str out;
        ctrl_run_mutex.lock();
        bench_clock::time_point taken = bench_clock::now();
        build(out);
        bench_clock::time_point done = bench_clock::now();
        ctrl_run_mutex.unlock();
        bytes = out.length();
        benchmark::DoNotOptimize(out);
        state.SetIterationTime(seconds_between(taken, done));
    }
    state.counters["bytes"] = bytes;
    state.counters["calls"] = cobjs.row_count();
}

void page_rows(str& out)
{
    emit_call_list(out, false, "reg_calls.htm", "1");
}

void poll_answer(str& out)
{
    ajax_call_list_xml(out, false, "1");
}

void BM_call_list_page_lock_held(benchmark::State& state)
{
    lock_held<page_rows>(state);
}

void BM_call_list_answer_lock_held(benchmark::State& state)
{
    lock_held<poll_answer>(state);
}

void BM_pac_allcalls_wall(benchmark::State& state)
{
    have_records((int)state.range(0));
    int rows = 0;
    double beyond = 0;
    for (auto _ : state) {
        str out;
        bench_clock::time_point begin = bench_clock::now();
        ctrl_run_mutex.lock();
        pac_html_missed(out, 1, true);
        ctrl_run_mutex.unlock();
        double wall = seconds_between(begin, bench_clock::now());
        state.SetIterationTime(wall);
        beyond = wall - 0.005 * (double)state.range(0);
        std::string text(out.data(), (size_t)out.length());
        rows = 0;
        for (size_t at = text.find("<tr>"); at != std::string::npos; at = text.find("<tr>", at + 1))
            rows++;
        benchmark::DoNotOptimize(out);
    }
    state.counters["rows"] = rows;
    state.counters["wall_beyond_pauses_ms"] = beyond * 1000;
}

}  // namespace

BENCHMARK(BM_call_list_page_lock_held)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_call_list_answer_lock_held)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pac_allcalls_wall)->Arg(1000)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
