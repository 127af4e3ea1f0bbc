// Call set-up through the real call logic: the built daemon, with its own
// application end, holds the domain localhost with extensions 201 and 202
// (rows written before the start). A sipp phone registers as 202 (Digest)
// and a sipp answering on the same port speaks for it; sipp calls as 201
// (bench/scenarios/extension_call_uac.xml: INVITE, the policy's challenge,
// INVITE with Digest, 100, 180, 200, ACK, 1 s, BYE; no media) at the rate.
// Counted: set-ups per second, the calls sipp saw fail, the daemon's CPU per
// set-up (/proc utime + stime over the run) and the row files it wrote per
// set-up (renames into the working directory, seen with inotify).
//
// Peers in the same run, between a sipp caller and a sipp answerer of their
// own: kamailio as a stateful proxy (tm, record-routing, so the ACK and the
// BYE pass it too; CPU of all its processes), and sipp calling sipp directly,
// the floor. Both run sipp's built-in caller with a 1 s call: no challenge.
//
// The argument is the rate; bench/call_setup_runs.h names the variables
// that change the numbers.
#include "bench/call_setup_runs.h"

namespace {

const int extension_call_setup_noted = (benchmark::AddCustomContext(
    "note",
    "Goal: 190 set-ups per second, none failed, at most 1 ms of daemon CPU each. Extension 201 (Digest) calls "
    "202, registered by a sipp phone, through the daemon's own call logic; 2 000 calls offered at 200 per second (the "
    "name's number), 1 s each, no media; the second row of ours offers 50 per second. `failed`: calls sipp saw fail; "
    "`cpu_ms_per_setup`: the daemon's utime + stime over the run per call offered; `row_writes_per_setup`: row files "
    "renamed into the working directory per call. Peer: kamailio as a stateful proxy (tm, record-route) between a "
    "sipp caller and a sipp answerer; `_direct`: sipp calling sipp, the floor. The peers' callers are not challenged. "
    "A call is 26 bus commands and 14 events (one StartDialog). Profile (perf, 50 set-ups per second, none failed): "
    "the application's thread 46% (the row files of the set-up, written and renamed: each extension's active_calls "
    "up and down, two cdre rows and a cdri row, each new row also rewriting its table's index.txt, 24% in all; "
    "update_account_blf 17%, 13 of it its active_calls write); the SIP thread 20% (receiving and routing); the "
    "command drain 19% (StartDialog and SetDialogState with the SIP messages they send, 14%); the allocator growing "
    "for the transaction records kept 32 s 11%; the kernel's scheduling of thread wake-ups 16%; the media clock 1.5% "
    "(silence and ringback between the answer and the bridge, as phones get them). Past 190 per second the drain's "
    "5 ms pause after every StartDialog alone fills 95% of the command thread's time, leaving 0.26 ms a call for "
    "the other 25 commands (about 2.4 ms today): the queue grows, calls hold their two ports longer and the 512 "
    "ports run out. Then (a short run of 600 calls at 200 per second) sipp's calls fail with 501 (no free port), "
    "486 Busy Here to some first INVITEs, the daemon's BYE or INVITE in the middle of a call sipp has aborted, and the ports of the "
    "aborted calls stay taken (the daemon's descriptors stayed at 300 ports' worth for more than 12 s after the "
    "last call): overload turns into collapse instead of a plateau. Against the goal (run of 2026-12-14): 12 ms "
    "of CPU a set-up at 50 per second, twelve times the 1 ms; 4.6 set-ups per second at 200 offered against 190 "
    "(kamailio 173, sipp alone 181); the one change of this run's code, the bus posting that arms a drain only for "
    "a text that finds its queue empty, took about 6% (13.6 to 12.8 ms at 50 per second, three runs each)."), 0);

const char* callee_password = "bench-202";

// The domain localhost with extension 202 beside the caller.
void write_extension_rows(const std::string& dir)
{
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 202, 1, "extensions", "202", {{"password", callee_password}});
}

void BM_call_setup_extension(benchmark::State& state)
{
    call_setup_load load = call_setup_load_of(state);
    bench_daemon d = bench_daemon_dir();
    if (!call_setup_daemon_start(state, d, write_extension_rows)) {
        bench_daemon_stop(d);
        return;
    }
    std::string scenarios = std::string(PBX_SOURCE_DIR) + "/bench/scenarios/";
    std::string target = "127.0.0.1:" + std::to_string(d.sip);
    int callee_port = free_port(SOCK_DGRAM);
    pid_t registering = bench_spawn({"sipp", "-sf", scenarios + "register_extension.xml", target, "-i", "127.0.0.1",
                                     "-p", std::to_string(callee_port), "-key", "user", "202", "-au", "202", "-ap",
                                     callee_password, "-m", "1", "-nostdin"});
    if (!bench_wait_or_kill(registering, 20)) {
        state.SkipWithError("202 did not register");
        bench_daemon_stop(d);
        return;
    }
    pid_t callee = call_setup_start_answerer(callee_port);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state)
        call_setup_run_through_daemon(state, load, d, "202");
    bench_stop(callee);
    call_setup_keep_log(d);
    bench_daemon_stop(d);
}
BENCHMARK(BM_call_setup_extension)->Arg(200)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_extension_peer(benchmark::State& state)
{
    call_setup_run_kamailio(state, call_setup_load_of(state));
}
BENCHMARK(BM_call_setup_extension_peer)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_extension_direct(benchmark::State& state)
{
    call_setup_run_direct(state, call_setup_load_of(state));
}
BENCHMARK(BM_call_setup_extension_direct)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
