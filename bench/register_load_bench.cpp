// Registrations through the running daemon: sipp registers a new user per
// call (bench/scenarios/register_digest_uac.xml: REGISTER, 401, REGISTER with
// Digest, 200) at a fixed rate. The daemon holds the domain localhost with one
// extension per user (password "secret"), written before its start. Counted:
// registrations per second, the ones sipp saw fail, the daemon's CPU per
// registration (/proc utime + stime) and the resident memory each one adds.
//
// Three ways of keeping the binding: the daemon's own registration processing
// with `save_registration` "true" (persisted: the `registrations` row and its
// file) and "false" (in_memory: the row only); and core_only, where a small
// client on the daemon's HTTP worker plays the application (the policy, the
// grant) and keeps no row at all: the core's record alone, which splits the
// memory per registration between the core and the row.
//
// The peer is kamailio as a registrar on the same load, with usrloc writing
// each binding to sqlite (db_mode 1, peer of persisted) or keeping it in
// memory (db_mode 0, peer of in_memory); one worker process for UDP.
//
// PBX_BENCH_USERS and PBX_BENCH_RATE set other numbers (20 000 at 3 000 per
// second); PBX_BENCH_BATCHES 1 runs one batch of users in place of two (the
// second, of new users, once the first batch's transactions ended); PBX_BENCH_TRANSPORT another sipp transport mode ("un": each
// registration from a socket of its own; default one socket for all, as
// from a proxy); PBX_BENCH_LOG keeps sipp's errors in /tmp/register_load_errors.txt.
// PBX_BENCH_CALLGRIND, for a run under valgrind --tool=callgrind: the daemon
// writes out the instructions it ran from sipp's start until it is done (a
// count that the machine's load does not blur, for comparing two builds).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_daemon.h"
#include "bench/bench_sipp.h"
#include "corebus/bus_envelope.h"
#include "corebus/corebus.h"
#include "net/udp_ring.h"
#include "runtime/str_block.h"
#include "tests/common/command_output.h"
#include "tests/common/registration_row.h"
#include "tests/common/row_files.h"

namespace {

const int users = getenv("PBX_BENCH_USERS") ? atoi(getenv("PBX_BENCH_USERS")) : 20000;
const int rate = getenv("PBX_BENCH_RATE") ? atoi(getenv("PBX_BENCH_RATE")) : 3000;
const char* const transport = getenv("PBX_BENCH_TRANSPORT") ? getenv("PBX_BENCH_TRANSPORT") : "u1";
const int first_user = 100000;
// 2 (the default): after the first batch's transactions have ended, a second
// batch of as many new users, to see whether the first batch's freed records
// are reused; 1: the first batch alone.
const int batches = getenv("PBX_BENCH_BATCHES") ? atoi(getenv("PBX_BENCH_BATCHES")) : 2;
// How long the finished transactions' records are kept (32 s), and a margin
// for the sweep that ends them.
const int transaction_seconds = 35;
const char* password = "secret";

const int register_load_noted = (benchmark::AddCustomContext(
    "note",
    "Goal: 3 000 registrations per second, none failed, at most 0.25 ms of daemon CPU and 4 kB of memory each right after, 2.5 kB once the "
    "transactions' records ended. "
    "`failed`: registrations sipp saw fail; `cpu_ms_per_registration`: the daemon's utime + stime per registration "
    "offered; `bytes_per_registration`: its resident growth per registration (core_only is the core's alone: its "
    "record and the transactions' records of the 401 and the 200, which live 32 s, longer than the run; "
    "in_memory less core_only the application's row; registration_persist_bench splits both by the allocator's "
    "blocks in use: the core's binding without and with the transactions' records, the row's texts, cell array, "
    "map node and each index); `lasting_bytes_per_registration`: the growth once those transactions' records "
    "ended (35 s later; the same as right after while the freed blocks stay with the allocator); "
    "`second_batch_bytes_per_registration`: what a second batch of as many new users added, once its records ended "
    "too: the bindings alone when the first batch's freed records served the second's; "
    "`two_batches_bytes_per_registration`: the growth of both batches per registration; `blocks_<size>`: the "
    "allocator's blocks of that class made during the first batch, bytes per registration with their headers "
    "(`second_batch_blocks_<size>` during the second); `row_files`: row files of the registrations table "
    "after the run. persisted and in_memory run the daemon's own registration processing (save_registration "
    "true / false); core_only a client on the bus that grants without a row. Peer: kamailio with usrloc on "
    "sqlite (db_mode 1) or in memory (db_mode 0), one UDP worker; `rows`: its location rows after the run. "
    "Profile of what remains (perf per thread, DWARF call graphs, persisted, 3 s at 3 000/s offered, 20 000 "
    "rows): the application's worker 45% of the daemon's samples, the SIP thread 28%, the SIP worker (bus "
    "commands) 27%. By kind: the kernel's interrupt enabling inside the scheduler and futex calls 21%, the str "
    "allocator's lock about 9%, the tables' ordered maps (str::operator<) 10%, clearing fresh pages 3%. By path: "
    "the row file 15% (its temporary file created 6.6%, renamed 3.9%), the new row 8.3% (its seven index entries "
    "3.5%), the account look-ups of GetRegisterPolicy and RegisterRequest 5.8%, sending the 401 and the 200 6%, "
    "the commands sent back by the application 4%, the bus texts' XML cut and read 1.6% (about 10% before "
    "they were read in place), packet parsing 1.6%. Each registration crosses the bus four times "
    "(GetRegisterPolicy, SetRegisterPolicy, RegisterRequest, RegisterResponse), and a fifth (BlackListAdr) when "
    "its source address had requests counted before the 200. PBX_BENCH_CALLGRIND counts the daemon's "
    "instructions per registration under callgrind, apart from the machine's load."), 0);

enum class row_keeping { core_only, in_memory, persisted };

// The raw content of the event's element, "" when the event is another.
str register_load_content(const str& event, const char* name)
{
    str open = str::format("<sns:%s>", name);
    int at = event.find(open);
    if (at < 0)
        return str();
    str rest = event.substr(at + open.length());
    int to = rest.find(str::format("</sns:%s>", name));
    return to < 0 ? str() : rest.left(to);
}

void register_load_command(const std::string& body)
{
    queue_srv_message(bus_command_envelope(str(body.data(), (int)body.size())));
}

std::string register_load_text(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

// The user part of a From text ("<sip:100001@localhost>;tag=...").
std::string register_load_user(const str& from)
{
    std::string text = register_load_text(from);
    size_t at = text.find("sip:");
    size_t end = text.find('@');
    return at == std::string::npos || end == std::string::npos || end < at ? "" : text.substr(at + 4, end - at - 4);
}

// core_only's application, on the daemon's HTTP worker: every user found,
// with the password; every binding granted, no row kept.
void register_load_application(const str& event)
{
    str asked = register_load_content(event, "GetRegisterPolicy");
    if (!asked.empty()) {
        register_load_command("<sns:SetRegisterPolicy><CallID>" +
                              register_load_text(registration_row_field(asked, "Call-ID")) +
                              "</CallID><Found>true</Found><Realm>localhost</Realm><Username>" +
                              register_load_user(registration_row_field(asked, "From")) + "</Username><Password>" +
                              password + "</Password></sns:SetRegisterPolicy>");
        return;
    }
    str reported = register_load_content(event, "RegisterRequest");
    if (reported.empty())
        return;
    register_load_command("<sns:RegisterResponse><CallID>" +
                          register_load_text(registration_row_field(reported, "Call-ID")) + "</CallID><CSeq>" +
                          register_load_text(registration_row_field(reported, "CSeq")) + "</CSeq><Expires>" +
                          register_load_text(registration_row_field(reported, "Expires")) +
                          "</Expires></sns:RegisterResponse>");
}

const bool counting_instructions = getenv("PBX_BENCH_CALLGRIND") != nullptr;

void start_counting(int)
{
    CALLGRIND_ZERO_STATS;
}

void stop_counting(int)
{
    CALLGRIND_DUMP_STATS;
}

// In the daemon: SIGUSR1 starts the count, SIGUSR2 writes it out. valgrind
// does not run io_uring's shared rings, so the daemon sends and receives
// through plain socket calls while counted.
void prepare_counting()
{
    if (!counting_instructions)
        return;
    udp_ring_refuse_setup = true;
    signal(SIGUSR1, start_counting);
    signal(SIGUSR2, stop_counting);
}

// The block allocator's blocks made in each class, asked of the daemon by a
// signal: a thread of its own waits for it (the signal is blocked in every
// thread, so no handler runs inside the allocator's lock) and writes
// dump_everything's line into the working directory.
std::string daemon_dir;
const int classes_signal = SIGRTMAX - 1;

void write_block_classes()
{
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, classes_signal);
    for (;;) {
        int got = 0;
        if (sigwait(&wanted, &got) != 0)
            return;
        str line;
        dump_everything(line);
        std::string path = daemon_dir + "/block_classes.txt";
        std::ofstream(path + ".new") << std::string(line.data(), (size_t)line.length());
        rename((path + ".new").c_str(), path.c_str());
    }
}

void prepare_block_classes()
{
    sigset_t wanted;
    sigemptyset(&wanted);
    sigaddset(&wanted, classes_signal);
    pthread_sigmask(SIG_BLOCK, &wanted, nullptr);
    std::thread(write_block_classes).detach();
}

// Blocks made per class (data size, count), read from the daemon; empty
// when it did not answer within 10 s.
std::vector<std::pair<long, long>> daemon_block_classes(const bench_daemon& d)
{
    std::string path = d.dir + "/block_classes.txt";
    unlink(path.c_str());
    kill(d.pid, classes_signal);
    std::vector<std::pair<long, long>> out;
    for (int i = 0; i < 1000 && access(path.c_str(), R_OK) != 0; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(path);
    std::string word;
    in >> word;  // the total
    while (in >> word) {
        size_t slash = word.find('/');
        if (slash != std::string::npos)
            out.emplace_back(atol(word.c_str()), atol(word.c_str() + slash + 1));
    }
    return out;
}

// Bytes per registration of the blocks made between two reads, each class
// apart ("blocks_<data size>", headers included), for the classes that grew.
void report_block_classes(benchmark::State& state, const std::vector<std::pair<long, long>>& before,
                          const std::vector<std::pair<long, long>>& after, const char* prefix, int count)
{
    if (before.size() != after.size())
        return;
    for (size_t k = 0; k < after.size(); k++) {
        long grown = after[k].second - before[k].second;
        if (grown > count / 100)
            state.counters[prefix + std::to_string(after[k].first)] =
                (double)grown * (double)(after[k].first + (long)sizeof(str_block)) / count;
    }
}

void install_register_load_application()
{
    prepare_counting();
    prepare_block_classes();
    ctrl_event_tap = register_load_application;
}

// The daemon's own application: nothing to install.
void keep_own_application()
{
    prepare_counting();
    prepare_block_classes();
}

// One user a line with its credentials, each registered once: the users of
// batch 0, 1, ...
std::string write_users(const std::string& dir, int batch)
{
    std::string path = dir + "/users.csv";
    std::ofstream out(path);
    out << "SEQUENTIAL\n";
    for (int i = batch * users; i < (batch + 1) * users; i++)
        out << first_user + i << ";[authentication username=" << first_user + i << " password=" << password
            << "]\n";
    return path;
}

// The domain localhost and an extension for each user of every batch, all
// with the password.
void write_accounts(const std::string& dir)
{
    write_domain_rows(dir, 1, "localhost");
    for (int i = 0; i < users * batches; i++)
        write_account_rows(dir, i + 1, 1, "extensions", std::to_string(first_user + i), {{"password", password}});
}

// sipp registers every user at the rate; the calls that failed, -1 when
// its statistics could not be read. Registrations left hanging are cut off
// 30 s after the last should have started.
int register_users(int target_port, const std::string& dir, int batch = 0)
{
    std::string scenario = std::string(PBX_SOURCE_DIR) + "/bench/scenarios/register_digest_uac.xml";
    std::string stats = dir + "/register_stats.csv";
    std::vector<std::string> args = {"sipp", "-sf", scenario, "127.0.0.1:" + std::to_string(target_port), "-i",
                                     "127.0.0.1", "-p", std::to_string(free_port(SOCK_DGRAM)), "-inf",
                                     write_users(dir, batch), "-r", std::to_string(rate),
                                     "-m", std::to_string(users), "-t", transport,
                                     // A cap below the descriptor limit, which sipp checks at start.
                                     "-max_socket", "10000", "-nostdin"};
    for (const std::string& a : bench_sipp_stat_args(stats))
        args.push_back(a);
    if (getenv("PBX_BENCH_LOG"))
        args.insert(args.end(), {"-trace_err", "-error_file", "/tmp/register_load_errors.txt", "-trace_msg",
                                 "-message_file", "/tmp/register_load_messages.txt"});
    bench_wait_or_kill(bench_spawn(args), users / rate + 30);
    return bench_sipp_failed(stats, users);
}

int row_files(const std::string& folder)
{
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                n++;
        }
        closedir(d);
    }
    return n;
}

// The time is the whole run's; the rate counts only the registrations that
// succeeded (a run whose registrations hang ends 30 s after the last began).
void report(benchmark::State& state, double seconds, int failed, double cpu_seconds)
{
    int succeeded = failed < 0 ? 0 : users - failed;
    state.SetIterationTime(seconds);
    state.SetItemsProcessed(succeeded);
    state.counters["failed"] = failed;
    state.counters["cpu_ms_per_registration"] = cpu_seconds * 1e3 / users;
}

void register_through_the_daemon(benchmark::State& state, row_keeping how)
{
    bench_daemon d = bench_daemon_dir();
    {
        std::string path = d.dir + "/pbx.xml";
        std::ifstream in(path);
        std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        xml.insert(xml.rfind("</pbx-config>"),
                   std::string("<log_level>1</log_level><max_regs>1000000</max_regs><save_registration>") +
                       (how == row_keeping::persisted ? "true" : "false") + "</save_registration>");
        std::ofstream(path) << xml;
    }
    if (how != row_keeping::core_only)
        write_accounts(d.dir);
    daemon_dir = d.dir;
    bench_daemon_start(d, how == row_keeping::core_only ? install_register_load_application : keep_own_application);
    // The rows of 20 000 accounts take longer to load than one wait's 30 s.
    bool listening = false;
    for (int waits = 0; waits < 10 && !listening; waits++)
        listening = bench_daemon_wait(d);
    if (!listening) {
        state.SkipWithError("the daemon did not open its listeners");
        bench_daemon_stop(d);
        return;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (auto _ : state) {
        auto classes_before = daemon_block_classes(d);
        long resident_before = bench_resident_kb(d.pid);
        double cpu_before = bench_cpu_seconds(d.pid);
        if (counting_instructions)
            kill(d.pid, SIGUSR1);
        auto start = std::chrono::steady_clock::now();
        int failed = register_users(d.sip, d.dir);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The last answers may still be on their way to the application.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        if (counting_instructions) {
            kill(d.pid, SIGUSR2);
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        report(state, seconds, failed, bench_cpu_seconds(d.pid) - cpu_before);
        state.counters["bytes_per_registration"] =
            (double)(bench_resident_kb(d.pid) - resident_before) * 1024.0 / users;
        state.counters["row_files"] = row_files(d.dir + "/registrations");
        report_block_classes(state, classes_before, daemon_block_classes(d), "blocks_", users);
        // What stays once the transactions' records have ended: the
        // bindings (core record and row) alone.
        std::this_thread::sleep_for(std::chrono::seconds(transaction_seconds));
        long lasting_kb = bench_resident_kb(d.pid) - resident_before;
        state.counters["lasting_bytes_per_registration"] = (double)lasting_kb * 1024.0 / users;
        auto classes_lasting = daemon_block_classes(d);
        if (batches < 2)
            continue;
        // A second batch of new users once the first batch's transactions
        // ended: their records' memory should serve the second batch's, so the
        // two batches together grow by twice the lasting figure.
        state.counters["failed_second_batch"] = register_users(d.sip, d.dir, 1);
        std::this_thread::sleep_for(std::chrono::seconds(transaction_seconds));
        long both_kb = bench_resident_kb(d.pid) - resident_before;
        state.counters["two_batches_bytes_per_registration"] = (double)both_kb * 1024.0 / (2.0 * users);
        // What the second batch added: its bindings, once the first batch's
        // freed records served its transactions.
        state.counters["second_batch_bytes_per_registration"] = (double)(both_kb - lasting_kb) * 1024.0 / users;
        // Blocks the second batch made beyond the first's: none when it
        // reused what the first batch's transactions gave back.
        report_block_classes(state, classes_lasting, daemon_block_classes(d), "second_batch_blocks_", users);
    }
    bench_daemon_stop(d);
}

void BM_register_load(benchmark::State& state, row_keeping how)
{
    register_through_the_daemon(state, how);
}
BENCHMARK_CAPTURE(BM_register_load, persisted, row_keeping::persisted)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_register_load, in_memory, row_keeping::in_memory)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_register_load, core_only, row_keeping::core_only)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// kamailio as the registrar on the same load: usrloc's db_mode (1: every
// binding written to sqlite at once, 0: in memory only).
void register_through_the_peer(benchmark::State& state, int db_mode)
{
    std::string dir = bench_temp_dir();
    std::string database = dir + "/registrar.sqlite";
    std::string made = command_output(
        "python3 -c \"import sqlite3, sys; db = sqlite3.connect(sys.argv[1]); "
        "[db.executescript(open('/usr/share/kamailio/db_sqlite/' + f).read()) "
        "for f in ('standard-create.sql', 'usrloc-create.sql')]; db.commit()\" '" + database + "' 2>&1");
    int port = free_port(SOCK_DGRAM);
    std::ofstream(dir + "/registrar.cfg")
        << "#!KAMAILIO\ndebug=1\nlog_stderror=yes\nchildren=1\nlisten=udp:127.0.0.1:" << port << "\n"
        << "mpath=\"/usr/lib/x86_64-linux-gnu/kamailio/modules/\"\n"
        << "loadmodule \"tm.so\"\nloadmodule \"sl.so\"\nloadmodule \"pv.so\"\nloadmodule \"maxfwd.so\"\n"
        << "loadmodule \"siputils.so\"\nloadmodule \"textops.so\"\nloadmodule \"auth.so\"\n"
        << "loadmodule \"db_sqlite.so\"\nloadmodule \"usrloc.so\"\nloadmodule \"registrar.so\"\n"
        << "modparam(\"usrloc\", \"db_mode\", " << db_mode << ")\n"
        << "modparam(\"usrloc\", \"db_url\", \"sqlite://" << database << "\")\n"
        << "request_route {\n"
        << "    if (!pv_www_authenticate(\"$td\", \"secret\", \"0\")) {\n"
        << "        www_challenge(\"$td\", \"0\");\n        exit;\n    }\n"
        << "    save(\"location\");\n}\n";
    pid_t registrar = made.empty() ? bench_spawn({"kamailio", "-DD", "-E", "-f", dir + "/registrar.cfg", "-P",
                                                  dir + "/registrar.pid"})
                                   : -1;
    bool listening = registrar > 0 && bench_wait_udp_bound(port);
    if (!listening) {
        state.SkipWithError(made.empty() ? "kamailio did not listen" : "no sqlite database for kamailio");
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (auto _ : state) {
            double cpu_before = bench_tree_cpu_seconds(registrar);
            auto start = std::chrono::steady_clock::now();
            int failed = register_users(port, dir);
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::this_thread::sleep_for(std::chrono::seconds(1));
            report(state, seconds, failed, bench_tree_cpu_seconds(registrar) - cpu_before);
            if (db_mode == 1)
                state.counters["rows"] = atof(command_output("python3 -c \"import sqlite3, sys; print(sqlite3."
                                                             "connect(sys.argv[1]).execute('select count(*) from "
                                                             "location').fetchone()[0])\" '" + database + "'")
                                                  .c_str());
        }
    }
    if (registrar > 0)
        bench_stop(registrar);
    bench_remove_dir(dir);
}

void BM_register_load_peer(benchmark::State& state, int db_mode)
{
    register_through_the_peer(state, db_mode);
}
BENCHMARK_CAPTURE(BM_register_load_peer, persisted, 1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_register_load_peer, in_memory, 0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
