// Call set-up through the running daemon: a sipp caller calls, the daemon
// asks the application (a small client inside the daemon's process) for the
// policy and the state, the application starts a second leg to a sipp callee
// and answers the first leg once the second is answered; the caller hangs up
// and the application ends the second leg. Counted: set-ups per second (over
// the whole run, and the rate kept while calls were offered), the calls sipp
// saw fail, and the daemon's own CPU, thread wake-ups and page
// faults per call (from /proc), and what the command dispatch cost in the
// daemon: each StartDialog's, the other commands' (mean wall time, and thread
// CPU time of a sample), all of it per StartDialog, the mean interval between two
// StartDialog dispatches, the drain's own gaps while texts wait (from the
// pause's end to the next dispatch, and from one text to the next), and the
// drain's cycle made of these, with the StartDialogs a second it allows and
// the pause's share of it. Beside them the machine's pace: a fixed piece of
// work timed on the daemon's CPUs before and after the run, the mean.
//
// Two ways of answering: through the bus, as the application does (every
// command queued and drained, with the drain's 5 ms pause after each
// StartDialog), and in process, where the client calls the same command
// handlers directly under the core's lock: the SIP and call port work alone.
// The peers, the same sipp calls at the same rate in the same run: kamailio
// as a stateful proxy in front of a sipp callee (`_kamailio`, its CPU beside
// the daemon's), and sipp calling sipp directly (`_peer`, the harness's
// floor).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bench_daemon.h"
#include "bench/call_setup_runs.h"
#include "bench/machine_reference.h"
#include "corebus/bus_envelope.h"
#include "corebus/command_dispatch.h"
#include "corebus/corebus.h"
#include "runtime/timeout.h"

namespace {

// Each run offers its argument in calls per second for 10 s (190: the goal);
// bench/call_setup_runs.h names the variables that change the numbers.
const int run_seconds = 10;

// sipp's built-in caller hangs up at once once answered: no -d.
const std::vector<std::string> caller_args = {};

int callee_port = 0;

// The application's side of each call, on the daemon's HTTP worker: the
// second leg of each first leg, by its slot and by its own Call-ID (each call
// gets a new one, so a reused slot never repeats a Call-ID).
struct second_leg {
    std::string call_id;
    int slot = -1;      // until UpdateCID
};
std::map<int, second_leg> second_leg_of;   // first leg slot -> second leg
std::map<std::string, int> first_leg_of;   // second leg Call-ID -> first leg slot
int second_legs_started = 0;

std::string field(const std::string& text, const std::string& name)
{
    std::string open = "<" + name + ">";
    size_t at = text.find(open);
    if (at == std::string::npos)
        return "";
    at += open.size();
    return text.substr(at, text.find("</", at) - at);
}

bool is_event(const std::string& text, const char* name)
{
    return text.find(std::string("<sns:") + name + ">") != std::string::npos;
}

bool in_process = false;

// What the dispatch of the command texts cost, summed in the daemon (a
// forked child) in memory shared with the benchmark: wall time of each
// dispatch, the StartDialog texts apart from the others, and the thread CPU
// time of a sample of them (see cpu_sample_every).
struct dispatch_costs {
    std::atomic<int64_t> start_dialogs{0}, start_dialog_wall_ns{0};
    std::atomic<int64_t> others{0}, other_wall_ns{0};
    // Thread CPU of the sampled dispatches, and how many were sampled.
    std::atomic<int64_t> start_dialog_cpu_samples{0}, start_dialog_cpu_ns{0}, other_cpu_samples{0}, other_cpu_ns{0};
    // When the first and the last StartDialog dispatch of the run began.
    std::atomic<int64_t> first_start_dialog_ns{0}, last_start_dialog_ns{0};
    // The drain's own gaps while texts wait: from the pause's end to the next
    // dispatch (a text waiting when the StartDialog's dispatch ended), and
    // from one other text's dispatch end to the next (a text waiting then).
    std::atomic<int64_t> pause_gaps{0}, pause_gap_ns{0}, text_gaps{0}, text_gap_ns{0};
    // The other commands one by one (sampled count, thread CPU):
    // SetDialogPolicy, SetDialogState 200 (the first leg's answer),
    // SetDialogState 486 (the second leg's end).
    std::atomic<int64_t> policies{0}, policy_cpu_ns{0}, answers{0}, answer_cpu_ns{0}, ends{0}, end_cpu_ns{0};
    // Events the application got. The runs of its drain that brought them
    // are the HTTP worker's wake-ups (wakeups_http_queue): counting them
    // here took a system call an event, charged to the daemon's CPU.
    std::atomic<int64_t> events{0};

    void clear()
    {
        for (std::atomic<int64_t>* f :
             {&start_dialogs, &start_dialog_wall_ns, &others, &other_wall_ns, &start_dialog_cpu_samples,
              &start_dialog_cpu_ns, &other_cpu_samples, &other_cpu_ns, &first_start_dialog_ns, &last_start_dialog_ns,
              &pause_gaps, &pause_gap_ns, &text_gaps, &text_gap_ns, &policies, &policy_cpu_ns, &answers,
              &answer_cpu_ns, &ends, &end_cpu_ns, &events})
            f->store(0);
    }
};

dispatch_costs* costs = nullptr;

// The command texts the figures tell apart.
enum text_kind { start_dialog_text, policy_text, answer_text, end_text, other_text, text_kinds };

// The kind of a command text, read in place: the element that opens the
// envelope's Body, and a SetDialogState's code.
text_kind kind_of(const str& text)
{
    std::string_view t(text.data(), (size_t)text.length());
    static constexpr std::string_view body = "<env:Body><sns:";
    size_t at = t.find(body);
    if (at == std::string_view::npos)
        return other_text;
    std::string_view name = t.substr(at + body.size());
    if (name.substr(0, 12) == "StartDialog>")
        return start_dialog_text;
    if (name.substr(0, 16) == "SetDialogPolicy>")
        return policy_text;
    if (name.substr(0, 15) != "SetDialogState>")
        return other_text;
    if (name.find("<StateCode>200<") != std::string_view::npos)
        return answer_text;
    if (name.find("<StateCode>486<") != std::string_view::npos)
        return end_text;
    return other_text;
}

// The one-by-one CPU counters of a kind (sampled count, thread CPU), null for
// none.
std::pair<std::atomic<int64_t>*, std::atomic<int64_t>*> kind_counters(text_kind kind)
{
    switch (kind) {
    case policy_text:
        return {&costs->policies, &costs->policy_cpu_ns};
    case answer_text:
        return {&costs->answers, &costs->answer_cpu_ns};
    case end_text:
        return {&costs->ends, &costs->end_cpu_ns};
    default:
        return {nullptr, nullptr};
    }
}

// The thread CPU clock is a system call here (some microseconds a read, two
// a dispatch), on the drain's path between the pause's end and the next
// StartDialog: it is read around one dispatch in so many of each kind, so
// the CPU figures are the means of that sample (some 240 of each kind in a
// run at 190 a second) and the wall figures take the clock's cost that much
// less often.
const int64_t cpu_sample_every = 8;
int64_t dispatches_of[text_kinds] = {};

// The end of the last dispatch when a text was waiting then (0 when none
// was), and whether it was a StartDialog's; only one thread at a time
// dispatches (the drain, or in process the caller), under srv_run_mutex.
int64_t previous_end_ns = 0;
bool previous_started = false;

// The daemon's own dispatcher, timed.
bool timed_dispatch(const str& text)
{
    text_kind kind = kind_of(text);
    bool sampled = dispatches_of[kind]++ % cpu_sample_every == 0;
    int64_t wall = clock_ns(CLOCK_MONOTONIC);
    int64_t cpu = sampled ? clock_ns(CLOCK_THREAD_CPUTIME_ID) : 0;
    if (costs && previous_end_ns != 0) {
        if (previous_started) {
            costs->pause_gaps += 1;
            costs->pause_gap_ns += wall - (previous_end_ns + (int64_t)start_dialog_pause_ms * 1000000);
        } else {
            costs->text_gaps += 1;
            costs->text_gap_ns += wall - previous_end_ns;
        }
    }
    bool started = dispatch_sns_command(text);
    int64_t end = clock_ns(CLOCK_MONOTONIC);
    if (sampled)
        cpu = clock_ns(CLOCK_THREAD_CPUTIME_ID) - cpu;
    previous_end_ns = srv_queue_length() > 0 ? end : 0;
    previous_started = started;
    if (costs) {
        if (started) {
            int64_t none = 0;
            costs->first_start_dialog_ns.compare_exchange_strong(none, wall);
            costs->last_start_dialog_ns.store(wall);
        }
        (started ? costs->start_dialogs : costs->others) += 1;
        (started ? costs->start_dialog_wall_ns : costs->other_wall_ns) += end - wall;
        if (sampled) {
            (started ? costs->start_dialog_cpu_samples : costs->other_cpu_samples) += 1;
            (started ? costs->start_dialog_cpu_ns : costs->other_cpu_ns) += cpu;
            auto counters = kind_counters(kind);
            if (!started && counters.first) {
                *counters.first += 1;
                *counters.second += cpu;
            }
        }
    }
    return started;
}

// Through the bus the text is queued for the drain; in process the same
// dispatcher runs at once under the core's lock.
void command(const std::string& body)
{
    str text = bus_command_envelope(str(body.data(), (int)body.size()));
    if (!in_process) {
        queue_srv_message(text);
        return;
    }
    srv_run_mutex.lock();
    timed_dispatch(text);
    srv_run_mutex.unlock();
}

void set_state(const std::string& leg, int code)
{
    command("<sns:SetDialogState><CallID>" + leg + "</CallID><StateCode>" + std::to_string(code) +
            "</StateCode></sns:SetDialogState>");
}

void count_event()
{
    if (costs)
        costs->events += 1;
}

void application(const str& event)
{
    count_event();
    std::string text(event.data(), (size_t)event.length());
    std::string leg = field(text, "Call-ID");
    if (is_event(text, "GetDialogPolicy")) {
        command("<sns:SetDialogPolicy><CallID>" + leg + "</CallID></sns:SetDialogPolicy>");
    } else if (is_event(text, "GetDialogState")) {
        std::string id = "second-" + std::to_string(++second_legs_started);
        second_leg_of[std::stoi(leg)] = second_leg{id, -1};
        first_leg_of[id] = std::stoi(leg);
        std::string callee = "sip:service@127.0.0.1:" + std::to_string(callee_port);
        command("<sns:StartDialog><CallID>" + id + "</CallID><URI>&lt;" + callee + "&gt;</URI><From>&lt;"
                "sip:caller@pbx.bench&gt;</From><To>&lt;" + callee + "&gt;</To><OtherSide>" + leg +
                "</OtherSide></sns:StartDialog>");
    } else if (is_event(text, "UpdateCID")) {
        auto it = first_leg_of.find(field(text, "Old"));
        if (it != first_leg_of.end()) {
            second_leg_of[it->second].slot = std::stoi(field(text, "New"));
            first_leg_of.erase(it);
        }
    } else if (is_event(text, "DialogResponse") && field(text, "Code") == "200") {
        for (const auto& [first, second] : second_leg_of)
            if (second.slot == std::stoi(leg))
                set_state(std::to_string(first), 200);
    } else if (is_event(text, "DialogHangup")) {
        // The caller hung up: the second leg ends too. The second leg's own
        // end finds its first leg gone.
        auto it = second_leg_of.find(std::stoi(leg));
        if (it != second_leg_of.end()) {
            set_state(it->second.call_id, 486);
            second_leg_of.erase(it);
        }
    }
}

void install_application()
{
    srv_command_dispatcher = timed_dispatch;
    ctrl_event_tap = application;
}

void install_application_in_process()
{
    in_process = true;
    ctrl_event_tap = application;
}

// The daemon's thread wake-ups so far: the voluntary context switches of all
// its threads (each is a sleep that ended in a wake-up), and its minor page
// faults (field 10 of /proc/<pid>/stat: the heap growing into new pages).
// The wake-ups also by thread name (the daemon names its long-lived threads).
struct daemon_counts {
    double wakeups = 0;
    double page_faults = 0;
    std::map<std::string, double> wakeups_of;
};

daemon_counts counts_of(pid_t pid)
{
    daemon_counts c;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* tasks = opendir(dir.c_str());
    if (tasks) {
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream status(dir + "/" + e->d_name + "/status");
            std::string line, name;
            while (std::getline(status, line)) {
                if (line.rfind("Name:", 0) == 0)
                    name = line.substr(line.find_first_not_of(" \t", 5));
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                    double n = std::stod(line.substr(line.find(':') + 1));
                    c.wakeups += n;
                    c.wakeups_of[name] += n;
                }
            }
        }
        closedir(tasks);
    }
    std::vector<std::string> f = bench_stat_fields(pid);
    if (f.size() > 7)
        c.page_faults = std::stod(f[7]);
    return c;
}

// The run's rate two ways: calls over the whole run's time (sipp's start and
// the last calls' delay included), and the rate kept while calls were offered.
void report(benchmark::State& state, const call_setup_load& load, double seconds, const call_setup_outcome& result)
{
    state.SetIterationTime(seconds);
    state.counters["setups_per_s"] = (double)load.calls / seconds;
    state.counters["steady_setups_per_s"] = result.steady_setups_per_s;
    state.counters["failed_calls"] = result.failed;
}

// The calls to the target port, sipp's built-in caller.
call_setup_outcome call(const call_setup_load& load, int target_port, const std::string& dir)
{
    std::vector<std::string> args = {"-sn", "uac", "127.0.0.1:" + std::to_string(target_port)};
    args.insert(args.end(), caller_args.begin(), caller_args.end());
    return call_setup_place_calls(load, dir, args);
}

// Mean milliseconds of a sum of nanoseconds over a count.
double mean_ms(int64_t ns, int64_t count)
{
    return count > 0 ? (double)ns / 1e6 / (double)count : 0;
}

void call_setup_through_the_daemon(benchmark::State& state, void (*install)())
{
    call_setup_load load = call_setup_load_of(state, run_seconds);
    const int calls = load.calls;
    if (!costs) {
        void* shared = mmap(nullptr, sizeof(dispatch_costs), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) {
            state.SkipWithError("no shared memory for the dispatch costs");
            return;
        }
        costs = new (shared) dispatch_costs();
    }

    bench_daemon d = bench_daemon_dir();
    {
        // The admission rate limit would refuse most of the offered calls; the
        // application gives the callers no password, which the daemon must
        // accept.
        std::string path = d.dir + "/pbx.xml";
        std::ifstream in(path);
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        xml.insert(xml.rfind("</pbx-config>"), getenv("PBX_BENCH_LOG") ? "<max_udp_invite>0</max_udp_invite><allow_empty_passwords>true</allow_empty_passwords><log_level>9</log_level>" : "<max_udp_invite>0</max_udp_invite><allow_empty_passwords>true</allow_empty_passwords><log_level>1</log_level>");
        std::ofstream(path) << xml;
    }
    callee_port = free_port(SOCK_DGRAM);
    bench_daemon_start(d, install);
    if (!bench_daemon_wait(d)) {
        state.SkipWithError("the daemon did not open its listeners");
        bench_daemon_stop(d);
        return;
    }
    pid_t callee = call_setup_start_answerer(callee_port);
    for (auto _ : state) {
        costs->clear();
        double reference_before = machine_reference_ms();
        double cpu_before = bench_cpu_seconds(d.pid);
        daemon_counts before = counts_of(d.pid);
        auto start = std::chrono::steady_clock::now();
        call_setup_outcome result = call(load, d.sip, d.dir);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        report(state, load, seconds, result);
        state.counters["daemon_cpu_ms_per_setup"] = (bench_cpu_seconds(d.pid) - cpu_before) * 1e3 / calls;
        // The machine's pace around the run, measured after the daemon's CPU.
        state.counters["machine_reference_ms"] = (reference_before + machine_reference_ms()) / 2;
        daemon_counts after = counts_of(d.pid);
        state.counters["wakeups_per_setup"] = (after.wakeups - before.wakeups) / calls;
        state.counters["page_faults_per_setup"] = (after.page_faults - before.page_faults) / calls;
        // By thread: those that sleep at least once in ten calls.
        for (const auto& [name, n] : after.wakeups_of) {
            double per_setup = (n - before.wakeups_of[name]) / calls;
            if (per_setup >= 0.1)
                state.counters["wakeups_" + name] = per_setup;
        }
        // StartDialog's dispatch: its own time in the drain (the 5 ms pause
        // follows it), the mean of the other commands beside it.
        state.counters["start_dialog_dispatch_ms"] = mean_ms(costs->start_dialog_wall_ns, costs->start_dialogs);
        state.counters["start_dialog_dispatch_cpu_ms"] =
            mean_ms(costs->start_dialog_cpu_ns, costs->start_dialog_cpu_samples);
        state.counters["other_dispatch_ms"] = mean_ms(costs->other_wall_ns, costs->others);
        state.counters["other_dispatch_cpu_ms"] = mean_ms(costs->other_cpu_ns, costs->other_cpu_samples);
        // The drain's cycle: all it dispatched per StartDialog, and the mean
        // time from one StartDialog's dispatch to the next (the offered
        // interval while the drain keeps up, its cycle when it does not).
        state.counters["drain_ms_per_start_dialog"] =
            mean_ms(costs->start_dialog_wall_ns + costs->other_wall_ns, costs->start_dialogs);
        state.counters["start_dialog_interval_ms"] =
            mean_ms(costs->last_start_dialog_ns - costs->first_start_dialog_ns, costs->start_dialogs - 1);
        // While texts wait: the pause's end to the next dispatch, and one
        // other text's end to the next one's start.
        state.counters["pause_end_to_dispatch_ms"] = mean_ms(costs->pause_gap_ns, costs->pause_gaps);
        state.counters["between_texts_ms"] = mean_ms(costs->text_gap_ns, costs->text_gaps);
        // The drain's cycle while texts wait, which bounds the StartDialogs it
        // can take a second: the pause, its end to the next dispatch, all the
        // texts' dispatch a StartDialog and the gaps between them. The
        // interval above is longer even while the drain keeps up: it also
        // holds the lag of the run's last calls behind its first (a call waits
        // out up to two pauses), spread over the run's StartDialogs.
        if (costs->pause_gaps > 0 && costs->start_dialogs > 0) {
            double texts_per_start = (double)costs->others / (double)costs->start_dialogs;
            double cycle = (double)start_dialog_pause_ms + state.counters["pause_end_to_dispatch_ms"] +
                           state.counters["drain_ms_per_start_dialog"] +
                           state.counters["between_texts_ms"] * texts_per_start;
            state.counters["drain_cycle_ms"] = cycle;
            state.counters["drain_start_dialogs_per_s"] = 1000 / cycle;
            state.counters["pause_share"] = (double)start_dialog_pause_ms / cycle;
        }
        // The other commands one by one (thread CPU, sampled).
        state.counters["policy_dispatch_cpu_ms"] = mean_ms(costs->policy_cpu_ns, costs->policies);
        state.counters["answer_dispatch_cpu_ms"] = mean_ms(costs->answer_cpu_ns, costs->answers);
        state.counters["end_dispatch_cpu_ms"] = mean_ms(costs->end_cpu_ns, costs->ends);
        // The application's events a set-up.
        state.counters["events_per_setup"] = (double)costs->events.load() / calls;
    }
    bench_stop(callee);
    bench_daemon_stop(d);
}
void BM_call_setup_through_the_daemon(benchmark::State& state)
{
    call_setup_through_the_daemon(state, install_application_in_process);
}
BENCHMARK(BM_call_setup_through_the_daemon)->Arg(50)->Arg(100)->Arg(190)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_through_the_daemon_and_bus(benchmark::State& state)
{
    call_setup_through_the_daemon(state, install_application);
}
BENCHMARK(BM_call_setup_through_the_daemon_and_bus)->Arg(50)->Arg(100)->Arg(190)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// kamailio relaying the same calls statefully; its CPU (all its processes)
// a set-up in cpu_ms_per_setup.
void BM_call_setup_through_the_daemon_kamailio(benchmark::State& state)
{
    call_setup_run_kamailio(state, call_setup_load_of(state, run_seconds), caller_args);
}
BENCHMARK(BM_call_setup_through_the_daemon_kamailio)->Arg(50)->Arg(100)->Arg(190)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_through_the_daemon_peer(benchmark::State& state)
{
    call_setup_load load = call_setup_load_of(state, run_seconds);
    std::string dir = bench_temp_dir();
    int port = free_port(SOCK_DGRAM);
    pid_t callee = call_setup_start_answerer(port);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        call_setup_outcome result = call(load, port, dir);
        report(state, load, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), result);
    }
    bench_stop(callee);
    bench_remove_dir(dir);
}
BENCHMARK(BM_call_setup_through_the_daemon_peer)->Arg(50)->Arg(100)->Arg(190)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
