// Call set-up to a trunk through the real call logic: the built daemon, with
// its own application end, holds the domain localhost (country 49, area 030,
// dial plan 1) with extension 201 and the gateway trunk "prov", whose
// provider is a sipp answerer on a port of its own; the dial plan sends "0*"
// to it. sipp calls as 201 (bench/scenarios/extension_call_uac.xml: INVITE,
// the policy's challenge, INVITE with Digest, 100, 180 or 183, 200, ACK,
// 1 s, BYE; no media) to 0401234567 at the rate. Counted as in
// extension_call_setup_bench: set-ups per second, the calls sipp saw fail,
// the daemon's CPU and its row files per set-up.
//
// Peers in the same run, between a sipp caller and a sipp answerer of their
// own: kamailio as a stateful proxy, and sipp calling sipp directly, the
// floor (bench/call_setup_runs.h).
#include "bench/call_setup_runs.h"

namespace {

const int trunk_call_setup_noted = (benchmark::AddCustomContext(
    "note",
    "Goal: 190 set-ups per second, none failed, at most 1 ms of daemon CPU each. Extension 201 (Digest) dials "
    "0401234567, which the domain's dial plan sends to the gateway trunk \"prov\" whose provider is a sipp answerer; "
    "2 000 calls offered at 200 per second (the name's number), 1 s each, no media; the second row of ours offers 50 "
    "per second. Figures and peers as in extension_call_setup_bench. Profile (perf, 50 set-ups per second, none "
    "failed): the application's thread 44% (row files 22%: the cdrt, cdre and cdri rows with their index.txt "
    "rewrites and 201's active_calls up and down; update_account_blf 12%); the SIP thread 21%; the command drain 18% "
    "(SetDialogState 8%, StartDialog 6%, mostly the SIP messages they send); the same 5 ms StartDialog pause bounds "
    "the rate below 200 per second. Against the goal (run of 2026-12-14): 11 ms of CPU a set-up at 50 per second; "
    "8.8 set-ups per second at 200 offered against 190 (kamailio 173, sipp alone 180), failing as in "
    "extension_call_setup_bench."), 0);

int provider_port = 0;

// The domain with its dial plan and the trunk to the provider.
void write_trunk_rows(const std::string& dir)
{
    write_domain_rows(dir, 1, "localhost", {{"country_code", "49"}, {"area_code", "030"}, {"default_dialplan", "1"}});
    write_row_file(dir, "trunks", 1,
                   {{"name", "prov"},
                    {"type", "gateway"},
                    {"domain", "1"},
                    {"reg_registrar", "127.0.0.1:" + std::to_string(provider_port)},
                    {"glob", "noplus"}});
    write_row_file(dir, "dial_plan", 1, {{"name", "Out"}, {"domain", "1"}});
    // "0*" puts back the 0 that the pattern takes: the whole number leaves.
    write_row_file(dir, "dial_plan_entry", 1,
                   {{"id", "1"}, {"preference", "10"}, {"trunk", "1"}, {"pattern", "0*"}, {"replacement", "0*"}});
}

void BM_call_setup_trunk(benchmark::State& state)
{
    call_setup_load load = call_setup_load_of(state);
    provider_port = free_port(SOCK_DGRAM);
    pid_t provider = call_setup_start_answerer(provider_port);
    bench_daemon d = bench_daemon_dir();
    if (call_setup_daemon_start(state, d, write_trunk_rows)) {
        for (auto _ : state)
            call_setup_run_through_daemon(state, load, d, "0401234567");
    }
    bench_stop(provider);
    call_setup_keep_log(d);
    bench_daemon_stop(d);
}
BENCHMARK(BM_call_setup_trunk)->Arg(200)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_trunk_peer(benchmark::State& state)
{
    call_setup_run_kamailio(state, call_setup_load_of(state));
}
BENCHMARK(BM_call_setup_trunk_peer)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_call_setup_trunk_direct(benchmark::State& state)
{
    call_setup_run_direct(state, call_setup_load_of(state));
}
BENCHMARK(BM_call_setup_trunk_direct)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
