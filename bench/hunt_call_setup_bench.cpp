// Call set-up to a hunt group through the real call logic: the built daemon
// holds the domain localhost (camp-on off) with hunt group 400, whose one
// stage rings extensions 202, 203 and 204, each registered by a sipp phone
// (Digest): 202's sipp answers at once, 203's and 204's ring until they are
// cancelled (bench/scenarios/ring_until_cancel_uas.xml). sipp calls as 201
// (bench/scenarios/group_call_uac.xml: INVITE, the policy's challenge, INVITE
// with Digest, the ringing, 200, ACK, 1 s, BYE; no media) at the rate.
// Beside it in the same run, the same daemon set-up with 201 calling
// extension 202 alone (the call of bench/extension_call_setup_bench.cpp).
// Counted as there: set-ups per second, the calls sipp saw fail, the daemon's
// CPU per set-up and the row files it wrote per set-up. Figures, no pass mark.
//
// The argument is the rate; bench/call_setup_runs.h names the variables
// that change the numbers.
#include "bench/call_setup_runs.h"

namespace {

const int hunt_call_setup_noted = (benchmark::AddCustomContext(
    "hunt note",
    "Hunt group 400 rings 202 (answers at once), 203 and 204 (ring until cancelled), all sipp phones registered with "
    "Digest; 201 calls 400 at 50 per second (the name's number), 1 s each, no media; `_extension` is 201 calling 202 "
    "alone on the same daemon set-up in the same run. `failed`: calls sipp saw fail; `cpu_ms_per_setup`: the "
    "daemon's utime + stime over the run per call offered; `row_writes_per_setup`: row files renamed into the "
    "working directory per call."), 0);

const char* member_password = "bench-member";

void write_group_rows(const std::string& dir)
{
    write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
    for (const char* member : {"202", "203", "204"})
        write_account_rows(dir, std::atoi(member), 1, "extensions", member, {{"password", member_password}});
    write_account_rows(dir, 400, 1, "hunts", "400", {{"st1_ext", "202 203 204"}, {"st1_dur", "30"}});
}

// The member registers a binding at the port; false when it did not.
bool register_member(const bench_daemon& d, const std::string& member, int port)
{
    std::string scenarios = std::string(PBX_SOURCE_DIR) + "/bench/scenarios/";
    pid_t registering = bench_spawn({"sipp", "-sf", scenarios + "register_extension.xml",
                                     "127.0.0.1:" + std::to_string(d.sip), "-i", "127.0.0.1", "-p",
                                     std::to_string(port), "-key", "user", member, "-au", member, "-ap",
                                     member_password, "-m", "1", "-nostdin"});
    return bench_wait_or_kill(registering, 20);
}

// The daemon with the group, its members' phones (202 answering, the others
// ringing), one timed run of 201's calls to the callee, then everything
// stopped.
void run_group_daemon(benchmark::State& state, const std::string& callee, const std::string& scenario)
{
    call_setup_load load = call_setup_load_of(state);
    bench_daemon d = bench_daemon_dir();
    if (!call_setup_daemon_start(state, d, write_group_rows)) {
        bench_daemon_stop(d);
        return;
    }
    std::vector<pid_t> phones;
    const char* members[] = {"202", "203", "204"};
    for (const char* member : members) {
        int port = free_port(SOCK_DGRAM);
        if (!register_member(d, member, port)) {
            state.SkipWithError("a member did not register");
            for (pid_t p : phones)
                bench_stop(p);
            bench_daemon_stop(d);
            return;
        }
        if (phones.empty())
            phones.push_back(call_setup_start_answerer(port));
        else
            phones.push_back(bench_spawn({"sipp", "-sf",
                                          std::string(PBX_SOURCE_DIR) + "/bench/scenarios/ring_until_cancel_uas.xml",
                                          "-i", "127.0.0.1", "-p", std::to_string(port), "-nostdin"}));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (auto _ : state)
        call_setup_run_through_daemon(state, load, d, callee, scenario);
    for (pid_t p : phones)
        bench_stop(p);
    call_setup_keep_log(d);
    bench_daemon_stop(d);
}

void BM_call_setup_hunt(benchmark::State& state)
{
    run_group_daemon(state, "400", "group_call_uac.xml");
}
BENCHMARK(BM_call_setup_hunt)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_hunt_extension(benchmark::State& state)
{
    run_group_daemon(state, "202", "extension_call_uac.xml");
}
BENCHMARK(BM_call_setup_hunt_extension)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
