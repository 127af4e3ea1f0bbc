// The housekeeping pass and the status dump. A midnight pass over 100
// domains of 100 extensions each, every extension with do-not-disturb on
// and the domain's reset switched on: each reset is a write of the
// extension's row and a status email request (a no-op here), followed by a
// pause in which ctrl_run_mutex is let go. Reported: the longest stretch the
// pass held the lock between two pauses (or from its start to the first
// one), and the whole pass without the pauses' sleeps. The dump
// (format_object_counts) runs over the 512 legs of bench/listed_calls.h.
// And the pass of a running daemon's midnight in one domain of five
// extensions with do-not-disturb on: five real status emails into the spool,
// each followed by the real one-second pause; reported: the whole pass's
// wall time, the work besides the pauses and the longest lock stretch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "accounts/extension_fields.h"
#include "accounts/timezones.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "email/account_notices.h"
#include "bench/listed_calls.h"
#include "frame/housekeeping.h"
#include "frame/object_counts.h"
#include "runtime/timeout.h"
#include "runtime/mutex.h"
#include "tests/common/email_wiring.h"

namespace {

using housekeeping_bench_clock = std::chrono::steady_clock;

housekeeping_bench_clock::time_point stretch_start;
double longest_stretch = 0;
int pauses = 0;

// The pause's sleep: ends the stretch that ran since the last one.
void note_pause(int)
{
    housekeeping_bench_clock::time_point now = housekeeping_bench_clock::now();
    longest_stretch = std::max(longest_stretch, std::chrono::duration<double>(now - stretch_start).count());
    pauses++;
    stretch_start = housekeeping_bench_clock::now();
}

void no_status_email(int) {}

std::vector<int> extension_accounts;

// The 512 legs in a fresh working directory, made once for all benchmarks.
listed_calls& working_calls()
{
    static listed_calls calls;
    return calls;
}

void make_domains_once()
{
    working_calls();
    static bool made = false;
    mutexes_disabled = false;
    if (made)
        return;
    made = true;
    read_timezones(str());     // GMT alone
    for (int d = 0; d < 100; d++) {
        int domain = domains.new_row(false);
        domains.set(domain, "name", str::format("d%d.test", d), false, false);
        domains.set(domain, "reset_dnd", "true", false, false);
        for (int e = 0; e < 100; e++) {
            int ext = extensions.new_row(false);
            int account = users.new_row(false);
            users.set(account, "domain", str(domain, 0), false, false);
            users.set(account, "type", "extensions", false, false);
            users.set(account, "id", str(ext, 0), false, false);
            extension_accounts.push_back(account);
        }
    }
}

void BM_housekeeping_midnight_pass_100_domains_100_extensions(benchmark::State& state)
{
    make_domains_once();
    housekeeping_sleep = note_pause;
    housekeeping_status_email = no_status_email;
    // 00:00:30 GMT on a day; the last pass at the quarter hour before.
    walltime now((uint64_t)1796947230 * 1000), last(now.ms - 15 * 60 * 1000);
    for (auto _ : state) {
        state.PauseTiming();
        ctrl_run_mutex.lock();
        for (int account : extension_accounts)
            extensions.set(users.get(account, "id").to_int(), "dnd", "true", false, false);
        ctrl_run_mutex.unlock();
        longest_stretch = 0;
        pauses = 0;
        state.ResumeTiming();
        housekeeping_bench_clock::time_point start = housekeeping_bench_clock::now();
        stretch_start = start;
        run_daily_jobs(last, now);
        housekeeping_bench_clock::time_point end = housekeeping_bench_clock::now();
        longest_stretch = std::max(longest_stretch, std::chrono::duration<double>(end - stretch_start).count());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["longest_lock_us"] = longest_stretch * 1e6;
    state.counters["pauses"] = pauses;
}

void BM_format_object_counts_512_legs(benchmark::State& state)
{
    make_domains_once();
    str out;
    for (auto _ : state) {
        ctrl_run_mutex.lock();
        format_object_counts(out);
        ctrl_run_mutex.unlock();
        benchmark::DoNotOptimize(out);
    }
    state.counters["legs"] = legs.row_count();
    state.counters["bytes"] = out.length();
}

// The pause as the daemon takes it (a real one-second sleep), ending a
// stretch; the sleeps' total is kept to tell the work from the waiting.
double slept = 0;

void note_real_pause(int seconds)
{
    housekeeping_bench_clock::time_point now = housekeeping_bench_clock::now();
    longest_stretch = std::max(longest_stretch, std::chrono::duration<double>(now - stretch_start).count());
    pauses++;
    sleep((unsigned)seconds);
    housekeeping_bench_clock::time_point woke = housekeeping_bench_clock::now();
    slept += std::chrono::duration<double>(woke - now).count();
    stretch_start = woke;
}

std::vector<int> mailed_accounts;

// One domain "five.test" of five extensions with addresses; the domains of
// the large pass (when it ran first) get their reset switched off, so that
// this pass sees the five alone. The mail goes to spool/ of the working
// directory.
void make_five_extensions_once()
{
    working_calls();    // a fresh working directory with the tables
    static bool made = false;
    mutexes_disabled = false;
    if (made)
        return;
    made = true;
    read_timezones(str());
    web_pages::init();
    load_dictionary();
    wire_email_notices();
    wire_email_templates();
    for (int domain : domains.list_rows(1000000, 0, false))
        domains.set(domain, "reset_dnd", "", false, false);
    int domain = domains.new_row(false);
    domains.set(domain, "name", "five.test", false, false);
    domains.set(domain, "reset_dnd", "true", false, false);
    for (int e = 0; e < 5; e++) {
        int ext = extensions.new_row(false);
        extensions.set(ext, "email_address", str::format("user%d@five.test", e), false, false);
        int account = users.new_row(false);
        users.set(account, "domain", str(domain, 0), false, false);
        users.set(account, "type", "extensions", false, false);
        users.set(account, "id", str(ext, 0), false, false);
        mailed_accounts.push_back(account);
    }
}

void BM_housekeeping_midnight_pass_5_status_emails(benchmark::State& state)
{
    make_five_extensions_once();
    housekeeping_sleep = note_real_pause;
    housekeeping_status_email = send_extension_status_email;
    walltime now((uint64_t)1796947230 * 1000), last(now.ms - 15 * 60 * 1000);
    double work = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ctrl_run_mutex.lock();
        for (int account : mailed_accounts)
            extensions.set(users.get(account, "id").to_int(), "dnd", "true", false, false);
        ctrl_run_mutex.unlock();
        longest_stretch = 0;
        pauses = 0;
        slept = 0;
        state.ResumeTiming();
        housekeeping_bench_clock::time_point start = housekeeping_bench_clock::now();
        stretch_start = start;
        run_daily_jobs(last, now);
        housekeeping_bench_clock::time_point end = housekeeping_bench_clock::now();
        longest_stretch = std::max(longest_stretch, std::chrono::duration<double>(end - stretch_start).count());
        double whole = std::chrono::duration<double>(end - start).count();
        work = std::max(work, whole - slept);
        state.SetIterationTime(whole);
    }
    state.counters["longest_lock_us"] = longest_stretch * 1e6;
    state.counters["work_besides_pauses_ms"] = work * 1e3;
    state.counters["pauses"] = pauses;
}

}

BENCHMARK(BM_housekeeping_midnight_pass_100_domains_100_extensions)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_format_object_counts_512_legs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_housekeeping_midnight_pass_5_status_emails)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);
