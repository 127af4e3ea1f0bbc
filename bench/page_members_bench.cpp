// A live page to N members, from outside: the built daemon holds the domain
// localhost (camp-on off, empty passwords allowed) with extension 41 (the
// pager), N member extensions 1001.. and paging group 450 listing them;
// each member is a sipp phone registered at its own port that answers at
// once (tests/ivr/scenarios/uas_answering_callee_talking.xml, sending
// silence). 41 pages 450 (tests/distribution/scenarios/uac_page_talking.xml)
// and talks 700 Hz PCMA for 15 s, so the daemon fans one RTP stream out N
// times.
//
// Counted: the time from the pager's 200 to the last member's ACK (each
// member joined), from sipp's message time stamps; the daemon's CPU (utime +
// stime) over 5 s while the pager talks, as a percentage of one core and
// per member; the members whose sipp failed. Figures and their growth at
// 10, 25 and 50, no pass mark.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_extension_calls.h"
#include "tests/common/command_output.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"

namespace {

const int page_talk_ms = 15000;
const int page_window_seconds = 5;

const int page_members_noted = (benchmark::AddCustomContext(
    "page_members",
    "41 pages group 450 of N sipp members answering at once and talks 15 s of 700 Hz PCMA: `join_ms_last` "
    "(the pager's 200 to the last member's ACK, by sipp's time stamps), `cpu_pct_of_core` and "
    "`cpu_pct_per_member` over 5 s while the pager talks, `joined` (members that got their ACK), `failed` "
    "(members whose sipp failed)."), 0);

void write_page_rows(const std::string& dir, int members)
{
    write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
    write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}});
    std::string list;
    for (int m = 0; m < members; m++) {
        std::string name = std::to_string(1001 + m);
        write_account_rows(dir, 1001 + m, 1, "extensions", name, {{"mb_enable", "false"}});
        list += (list.empty() ? "" : " ") + name;
    }
    write_account_rows(dir, 450, 1, "hoots", "450", {{"ext", list}, {"perm", "*"}});
}

// The pager's capture: page_talk_ms of 700 Hz in A-law, made by sox.
bool write_pager_capture(const std::string& path, const std::string& scratch)
{
    command_output("sox -n -r 8000 -c 1 -t al '" + scratch + "' synth " + std::to_string(page_talk_ms / 1000) +
                   " sine 700 vol 0.5");
    std::ifstream in(scratch, std::ios::binary);
    std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (samples.size() != (size_t)page_talk_ms * 8)
        return false;
    return write_rtp_pcap_bytes(path, page_talk_ms / 20, 0x40,
                                [&](int i, int j) { return (unsigned char)samples[i * 160 + j]; });
}

void BM_page_members(benchmark::State& state)
{
    int members = (int)state.range(0);
    for (auto _ : state) {
        bench_daemon d = bench_daemon_dir();
        bench_add_settings(d.dir, "<log_level>1</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                                  "<codec_preference>8</codec_preference>");
        write_page_rows(d.dir, members);
        std::string copy = "cp -r '" + std::string(PBX_BIN_DIR) + "/../audio/.' '" + d.dir + "/'";
        if (system(copy.c_str()) != 0 || !write_pager_capture(d.dir + "/pager.pcap", d.dir + "/pager.al")) {
            state.SkipWithError("the audio or the pager's capture could not be made");
            bench_remove_dir(d.dir);
            return;
        }
        std::string silence = d.dir + "/member.pcap";
        write_rtp_pcap_bytes(silence, 50, 0xc0, [](int, int) { return (unsigned char)0xd5; });
        bench_daemon_start(d, nullptr);
        if (!bench_daemon_wait(d)) {
            state.SkipWithError("the daemon did not open its listeners");
            bench_daemon_stop(d);
            return;
        }
        std::vector<pid_t> phones;
        std::vector<std::string> folders;
        for (int m = 0; m < members; m++) {
            std::string folder = d.dir + "/phone" + std::to_string(m);
            mkdir(folder.c_str(), 0700);
            int port = free_tcp_udp_port();
            phones.push_back(sipp_start("tests/ivr/scenarios/uas_answering_callee_talking.xml", port, folder, 0,
                                        {"-key", "pcap", silence, "-mi", "127.0.0.1", "-mp",
                                         std::to_string(free_media_port()), "-d", "0", "-timeout", "120s"}));
            folders.push_back(folder);
            std::string register_folder = folder + "/register";
            mkdir(register_folder.c_str(), 0700);
            pid_t registering = sipp_start("tests/distribution/scenarios/uac_register_member.xml",
                                           free_tcp_udp_port(), register_folder, d.sip,
                                           {"-key", "phone_port", std::to_string(port), "-key", "user",
                                            std::to_string(1001 + m)});
            bench_wait_or_kill(registering, 20);
        }
        std::string pager_folder = d.dir + "/pager";
        mkdir(pager_folder.c_str(), 0700);
        pid_t pager = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", free_tcp_udp_port(),
                                 pager_folder, d.sip,
                                 {"-key", "to", "450", "-key", "pcap", d.dir + "/pager.pcap", "-mi", "127.0.0.1",
                                  "-mp", std::to_string(free_media_port()), "-d", std::to_string(page_talk_ms)});
        // Once every member has its ACK (or after 8 s), the window.
        for (int i = 0; i < 160; i++) {
            int joined = 0;
            for (const std::string& f : folders)
                joined += sipp_first_time(slurp_file(f + "/sipp-messages.txt"), true, "ACK") > 0 ? 1 : 0;
            if (joined == members)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        double before = bench_cpu_seconds(d.pid);
        std::this_thread::sleep_for(std::chrono::seconds(page_window_seconds));
        double cpu = bench_cpu_seconds(d.pid) - before;
        bench_wait_or_kill(pager, page_talk_ms / 1000 + 30);
        int failed = 0;
        for (pid_t phone : phones)
            failed += sipp_exit_code(phone, 30) == 0 ? 0 : 1;
        double answered = sipp_first_time(slurp_file(pager_folder + "/sipp-messages.txt"), true, "SIP/2.0 200");
        double last_join = 0;
        int joined = 0;
        for (const std::string& f : folders) {
            double ack = sipp_first_time(slurp_file(f + "/sipp-messages.txt"), true, "ACK");
            joined += ack > 0 ? 1 : 0;
            last_join = std::max(last_join, ack);
        }
        state.counters["join_ms_last"] = answered > 0 && last_join > 0 ? (last_join - answered) * 1000 : -1;
        state.counters["cpu_pct_of_core"] = cpu / page_window_seconds * 100;
        state.counters["cpu_pct_per_member"] = cpu / page_window_seconds * 100 / members;
        state.counters["failed"] = failed;
        state.counters["joined"] = joined;
        bench_daemon_stop(d);
    }
}

}  // namespace

BENCHMARK(BM_page_members)->Arg(10)->Arg(25)->Arg(50)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
