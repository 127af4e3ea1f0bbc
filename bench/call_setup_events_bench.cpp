// Call set-up through the real call logic with the work a call makes for
// others: dialog state events to watchers, and call records delivered to a
// SOAP (HTTP) and a TCP destination. The harness of
// extension_call_setup_bench: the built daemon with extensions 201 and 202,
// 202 registered by a sipp phone and answered by sipp's built-in answerer,
// sipp calling as 201 (bench/scenarios/extension_call_uac.xml: challenge,
// 180, 200, ACK, 1 s, BYE; no media) at the rate of the argument, 250 calls
// (PBX_BENCH_CALLS sets another number).
//
// Rows, each on a daemon of its own in the same run:
// - plain: nothing watches, no delivery (the reference of this run);
// - dialog_watchers: 203 subscribes 20 times to the dialog state of 201 and
//   20 times to 202's before the calls (sipp,
//   bench/scenarios/dialog_watch_subscribe.xml, answering every NOTIFY);
//   `notifies_per_call`: the NOTIFYs the 40 watchers got per call placed;
// - cdr_delivery: the domain's `cdr_adr` is "http://127.0.0.1:P/cdr
//   cdr:127.0.0.1:Q", a recorder of this program answers the POSTs with 200
//   and a TCP sink reads the lines; `posts_per_call`, `tcp_lines_per_call`;
// - registrations/N: 202 registered N times, from N sipp phones; the first
//   answers at once (sipp's answerer), the others ring until they get the
//   CANCEL (bench/scenarios/ring_until_cancel_uas.xml); `cancels_per_call`:
//   the CANCELs they got per call placed.
// Counted: set-ups per second, the calls sipp saw fail, the daemon's CPU per
// set-up (utime + stime over the run per call offered), the row files it
// renamed into place per call (`row_writes_per_setup`, and per table folder
// written at least once in ten calls: `rows_<folder>`).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_extension_calls.h"
#include "bench/bench_row_writes.h"

namespace {

const int setup_calls = getenv("PBX_BENCH_CALLS") ? atoi(getenv("PBX_BENCH_CALLS")) : 250;
const int watchers_per_extension = 20;

const int call_setup_events_noted = (benchmark::AddCustomContext(
    "note",
    "Goal: at most 1 ms of daemon CPU per set-up (190 set-ups per second, none failed) with the work a call makes "
    "for others. Extension 201 (Digest) calls 202 (registered, sipp's answerer) through the daemon's own call "
    "logic; 250 calls offered at 10 per second (the name's number; the machine is shared), 1 s each, no media. "
    "Rows of this run: `plain` (reference: nothing watches, no delivery); `dialog_watchers`: 20 dialog "
    "subscriptions of 203 to 201 and 20 to 202 (sipp answering every NOTIFY), `notifies_per_call` the NOTIFYs the "
    "40 got per call; `cdr_delivery`: the domain's cdr_adr names a SOAP recorder (HTTP, answered 200) and a TCP "
    "sink, `posts_per_call` and `tcp_lines_per_call` what they got per call; `registrations/N` (second number): 202 "
    "registered by N sipp phones, the first answering at once, the others ringing until cancelled, "
    "`cancels_per_call` the CANCELs they got per call. `failed`: calls sipp saw fail; `cpu_ms_per_setup`: the "
    "daemon's utime + stime over the run per call offered; `row_writes_per_setup`: row files renamed into the "
    "working directory per call, `rows_<folder>` those of one table folder (shown when at least one in ten calls)."),
                                           0);

enum setup_extra { extra_none, extra_dialog_watchers, extra_cdr_delivery, extra_registrations };

// A SOAP recorder (HTTP: each request read whole, answered 200, the
// connection closed) and a TCP sink (lines counted), served by one thread
// until stopped.
struct cdr_receivers {
    int http_listener = -1, tcp_listener = -1;
    int http_port = 0, tcp_port = 0;
    std::atomic<bool> stop{false};
    std::atomic<long> posts{0}, lines{0};
    std::thread server;

    static int listen_on(int& port)
    {
        port = free_port(SOCK_STREAM);
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a = loopback_address(port);
        if (bind(fd, (sockaddr*)&a, sizeof a) != 0 || listen(fd, 256) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    }

    bool start()
    {
        http_listener = listen_on(http_port);
        tcp_listener = listen_on(tcp_port);
        if (http_listener < 0 || tcp_listener < 0)
            return false;
        server = std::thread([this] { run(); });
        return true;
    }

    // True when the request in text is whole (headers and Content-Length body).
    static bool request_complete(const std::string& text)
    {
        size_t end = text.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        size_t length = 0;
        for (const char* name : {"Content-Length:", "content-length:", "Content-length:"}) {
            size_t at = text.find(name);
            if (at != std::string::npos && at < end)
                length = (size_t)atol(text.c_str() + at + strlen(name));
        }
        return text.size() >= end + 4 + length;
    }

    void run()
    {
        struct peer {
            bool http;
            std::string text;
        };
        std::map<int, peer> peers;
        while (!stop) {
            std::vector<pollfd> fds = {{http_listener, POLLIN, 0}, {tcp_listener, POLLIN, 0}};
            for (auto& [fd, p] : peers)
                fds.push_back({fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            for (int i = 0; i < 2; i++)
                if (fds[i].revents & POLLIN) {
                    int fd = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
                    if (fd >= 0)
                        peers[fd] = peer{i == 0, ""};
                }
            for (size_t i = 2; i < fds.size(); i++) {
                if (!fds[i].revents)
                    continue;
                int fd = fds[i].fd;
                peer& p = peers[fd];
                char buffer[8192];
                ssize_t n = read(fd, buffer, sizeof buffer);
                if (n > 0) {
                    p.text.append(buffer, (size_t)n);
                    if (!p.http) {
                        for (ssize_t k = 0; k < n; k++)
                            lines += buffer[k] == '\n';
                        continue;
                    }
                    if (!request_complete(p.text))
                        continue;
                    if (p.text.compare(0, 5, "POST ") == 0)
                        posts++;
                    static const char answer[] =
                        "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    if (write(fd, answer, sizeof answer - 1) < 0)
                        fprintf(stderr, "recorder: no answer sent\n");
                }
                close(fd);
                peers.erase(fd);
            }
        }
        for (auto& [fd, p] : peers)
            close(fd);
    }

    void finish()
    {
        stop = true;
        if (server.joinable())
            server.join();
        if (http_listener >= 0)
            close(http_listener);
        if (tcp_listener >= 0)
            close(tcp_listener);
    }
};

// The requests of the method a sipp running the scenario got so far: the
// last line of its counts file (<scenario>_<pid>_counts.csv in dir), column
// <n>_<method>_Recv.
long requests_received(const std::string& dir, const std::string& scenario, pid_t sipp, const std::string& method)
{
    std::string column = "_" + method + "_Recv";
    for (const auto& [name, value] :
         bench_sipp_csv_last(dir + "/" + scenario + "_" + std::to_string(sipp) + "_counts.csv"))
        if (name.size() > column.size() && name.compare(name.size() - column.size(), column.size(), column) == 0)
            return atol(value.c_str());
    return -1;
}

long notifies_received(const std::string& dir, pid_t watcher)
{
    return requests_received(dir, "dialog_watch_subscribe", watcher, "NOTIFY");
}

long cancels_received(const std::string& dir, const std::vector<pid_t>& ringers)
{
    long cancels = 0;
    for (pid_t r : ringers)
        cancels += std::max(0L, requests_received(dir, "ring_until_cancel_uas", r, "CANCEL"));
    return cancels;
}

// A sipp in dir holding watchers_per_extension dialog subscriptions of 203
// to the extension.
pid_t start_watcher(const bench_daemon& d, const std::string& watched)
{
    return bench_spawn_in(d.dir, {"sipp", "-sf", bench_scenario("dialog_watch_subscribe.xml"),
                                  "127.0.0.1:" + std::to_string(d.sip), "-key", "watched", watched, "-au", "203",
                                  "-ap", bench_watcher_password, "-i", "127.0.0.1", "-p",
                                  std::to_string(free_port(SOCK_DGRAM)), "-r", "20", "-m",
                                  std::to_string(watchers_per_extension), "-l",
                                  std::to_string(watchers_per_extension), "-trace_counts", "-fd", "1", "-nostdin"});
}

// Row files per call placed: in all, and per table folder written at least
// once in ten calls.
void count_row_writes(benchmark::State& state, row_write_counter& rows)
{
    state.counters["row_writes_per_setup"] = (double)rows.writes / setup_calls;
    for (const auto& [folder, writes] : rows.per_table())
        if (writes * 10 >= setup_calls)
            state.counters["rows_" + folder] = (double)writes / setup_calls;
}

// registrations: the phones registered as 202 (the first answers, the
// others ring until cancelled).
void call_setup_with(benchmark::State& state, setup_extra extra, int registrations = 1)
{
    int rate = (int)state.range(0);
    bench_daemon d = bench_daemon_dir();
    bench_add_settings(d.dir, "<log_level>1</log_level><max_udp_invite>0</max_udp_invite><ring180>true</ring180>");
    cdr_receivers receivers;
    if (extra == extra_cdr_delivery && !receivers.start()) {
        state.SkipWithError("no recorder ports");
        bench_remove_dir(d.dir);
        return;
    }
    row_cells domain_extra;
    if (extra == extra_cdr_delivery)
        domain_extra = {{"cdr_adr", "http://127.0.0.1:" + std::to_string(receivers.http_port) + "/cdr cdr:127.0.0.1:" +
                                        std::to_string(receivers.tcp_port)}};
    bench_write_extension_rows(d.dir, domain_extra);
    bench_daemon_start(d, nullptr);
    std::vector<int> callee_ports;
    for (int i = 0; i < registrations; i++)
        callee_ports.push_back(free_port(SOCK_DGRAM));
    std::vector<pid_t> watchers;
    const char* failure = nullptr;
    if (!bench_daemon_wait(d))
        failure = "the daemon did not open its listeners";
    // The housekeeping thread reads the call record tables once after the
    // start; calls placed during that read would pay for it.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    for (int port : callee_ports)
        if (!failure && !bench_register_callee(d, port))
            failure = "202 did not register";
    if (!failure && extra == extra_dialog_watchers) {
        watchers = {start_watcher(d, "201"), start_watcher(d, "202")};
        // Every subscription's first NOTIFY, within 20 s.
        failure = "the watchers did not get their first NOTIFYs";
        for (int i = 0; i < 100 && failure; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (notifies_received(d.dir, watchers[0]) >= watchers_per_extension &&
                notifies_received(d.dir, watchers[1]) >= watchers_per_extension)
                failure = nullptr;
        }
    }
    if (failure) {
        state.SkipWithError(failure);
        for (pid_t w : watchers)
            bench_stop(w);
        receivers.finish();
        bench_daemon_stop(d);
        return;
    }
    pid_t callee =
        bench_spawn({"sipp", "-sn", "uas", "-i", "127.0.0.1", "-p", std::to_string(callee_ports[0]), "-nostdin"});
    std::vector<pid_t> ringers;
    for (size_t i = 1; i < callee_ports.size(); i++)
        ringers.push_back(bench_spawn_in(d.dir, {"sipp", "-sf", bench_scenario("ring_until_cancel_uas.xml"), "-i",
                                                 "127.0.0.1", "-p", std::to_string(callee_ports[i]), "-trace_counts",
                                                 "-fd", "1", "-nostdin"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state) {
        row_write_counter rows;
        rows.start(d.dir);
        long notifies_before = 0;
        for (pid_t w : watchers)
            notifies_before += notifies_received(d.dir, w);
        std::string stats = d.dir + "/caller_stats.csv";
        double cpu_before = bench_cpu_seconds(d.pid);
        auto start = std::chrono::steady_clock::now();
        bench_wait_or_kill(bench_spawn(bench_extension_caller_args(d, bench_scenario("extension_call_uac.xml"), rate,
                                                                   setup_calls, setup_calls, stats)),
                           setup_calls / rate + 30);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The last calls' records and notifications may still be on their way.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        double cpu = bench_cpu_seconds(d.pid) - cpu_before;
        rows.finish();
        count_row_writes(state, rows);
        int failed = bench_sipp_failed(stats, setup_calls);
        state.SetIterationTime(seconds);
        state.SetItemsProcessed(failed < 0 ? 0 : setup_calls - failed);
        state.counters["failed"] = failed;
        state.counters["cpu_ms_per_setup"] = cpu * 1e3 / setup_calls;
        if (extra == extra_dialog_watchers) {
            long notifies = -notifies_before;
            for (pid_t w : watchers)
                notifies += notifies_received(d.dir, w);
            state.counters["notifies_per_call"] = (double)notifies / setup_calls;
        }
        if (extra == extra_cdr_delivery) {
            state.counters["posts_per_call"] = (double)receivers.posts / setup_calls;
            state.counters["tcp_lines_per_call"] = (double)receivers.lines / setup_calls;
        }
        if (extra == extra_registrations)
            state.counters["cancels_per_call"] = (double)cancels_received(d.dir, ringers) / setup_calls;
    }
    bench_stop(callee);
    for (pid_t r : ringers)
        bench_stop(r);
    for (pid_t w : watchers)
        bench_stop(w);
    receivers.finish();
    bench_daemon_stop(d);
}

void BM_call_setup_plain(benchmark::State& state)
{
    call_setup_with(state, extra_none);
}
BENCHMARK(BM_call_setup_plain)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_dialog_watchers(benchmark::State& state)
{
    call_setup_with(state, extra_dialog_watchers);
}
BENCHMARK(BM_call_setup_dialog_watchers)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_cdr_delivery(benchmark::State& state)
{
    call_setup_with(state, extra_cdr_delivery);
}
BENCHMARK(BM_call_setup_cdr_delivery)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_registrations(benchmark::State& state)
{
    call_setup_with(state, extra_registrations, (int)state.range(1));
}
BENCHMARK(BM_call_setup_registrations)
    ->Args({10, 1})
    ->Args({10, 3})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
