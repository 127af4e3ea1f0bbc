// bench/bench_daemon.h -- a daemon for a benchmark: a fresh working directory
// with pbx.xml on free ports, this program forked into pbx_main (so the
// benchmark can prepare the daemon's state first) or the built pbx, waiting for
// its listeners, its CPU time and resident size from /proc, and the cleanup.
#pragma once

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "frame/process.h"
#include "tests/common/ports.h"

struct bench_daemon {
    std::string dir;
    int http = 0, https = 0, sip = 0;
    pid_t pid = -1;
};

// A fresh directory for a run's files, and its removal with everything in it.
inline std::string bench_temp_dir()
{
    char tmpl[] = "/tmp/pbx_bench_XXXXXX";
    return mkdtemp(tmpl);
}

inline void bench_remove_dir(const std::string& dir)
{
    std::string cmd = "rm -rf '" + dir + "'";
    if (system(cmd.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", dir.c_str());
}

// Waits up to 5 s until a peer holds the UDP port on 127.0.0.1.
inline bool bench_wait_udp_bound(int port)
{
    for (int i = 0; i < 250; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = loopback_address(port);
        bool taken = bind(s, (sockaddr*)&a, sizeof a) != 0;
        close(s);
        if (taken)
            return true;
    }
    return false;
}

// The daemon's affinity_mask element from PBX_BENCH_AFFINITY_MASK (the
// daemon's own default when unset: CPU 0), so that benchmarks run side by
// side can keep their daemons' core threads on CPUs of their own.
inline std::string bench_affinity_setting()
{
    const char* mask = getenv("PBX_BENCH_AFFINITY_MASK");
    return mask && *mask ? "<affinity_mask>" + std::string(mask) + "</affinity_mask>" : "";
}

// The CPUs that setting gives the daemon's core threads (bit i: CPU i; CPU 0
// when unset or not a number, as the daemon reads it).
inline cpu_set_t bench_daemon_cpus()
{
    const char* text = getenv("PBX_BENCH_AFFINITY_MASK");
    char* end = nullptr;
    unsigned long mask = text && *text ? strtoul(text, &end, 10) : 1;
    if (end && *end)
        mask = 1;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0; cpu < 32; cpu++)
        if (mask & (1ul << cpu))
            CPU_SET(cpu, &set);
    return set;
}

// A fresh working directory with pbx.xml on free ports.
inline bench_daemon bench_daemon_dir()
{
    bench_daemon d;
    d.dir = bench_temp_dir();
    d.http = free_port(SOCK_STREAM);
    d.https = free_port(SOCK_STREAM);
    d.sip = free_port(SOCK_STREAM);
    std::string xml = "<?xml version=\"1.0\"?>\r\n<pbx-config><ip_ldap_port>" +
                      std::to_string(free_port(SOCK_STREAM)) + "</ip_ldap_port><ip_snmp_port>" +
                      std::to_string(free_port(SOCK_DGRAM)) + "</ip_snmp_port><ip_tftp_port>" +
                      std::to_string(free_port(SOCK_DGRAM)) + "</ip_tftp_port><ip_sip_udp_port>" +
                      std::to_string(d.sip) + "</ip_sip_udp_port><ip_sip_tcp_port>" + std::to_string(d.sip) +
                      "</ip_sip_tcp_port><ip_sip_tls_port>" + std::to_string(free_port(SOCK_STREAM)) +
                      "</ip_sip_tls_port><blacklist_attempts>1000000</blacklist_attempts>" +
                      bench_affinity_setting() + "</pbx-config>";
    std::ofstream(d.dir + "/pbx.xml") << xml;
    return d;
}

// Starts the daemon in d.dir, its output going nowhere: the built pbx (or the
// binary given, e.g. an earlier build's, to compare with), or, with prepare
// set, this program forked into pbx_main after prepare ran in the child (no
// other thread runs there yet).
inline void bench_daemon_start(bench_daemon& d, void (*prepare)(), const std::string& binary = "")
{
    d.pid = fork();
    if (d.pid != 0)
        return;
    std::string bin = prepare ? "pbx" : !binary.empty() ? binary : std::string(PBX_BIN_DIR) + "/pbx";
    std::vector<std::string> args = {bin, "--no-daemon", "--dir", d.dir, "--http-port", std::to_string(d.http),
                                     "--https-port", std::to_string(d.https)};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
        _exit(126);
    if (!prepare) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    prepare();
    pbx_main((int)args.size(), argv.data());
    _exit(0);
}

// The daemon's web listener answers a connect.
inline bool bench_daemon_wait(const bench_daemon& d)
{
    for (int i = 0; i < 1500; i++) {
        int s = loopback_tcp_connect(d.http);
        if (s >= 0) {
            close(s);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

inline void bench_daemon_stop(bench_daemon& d)
{
    if (d.pid > 0) {
        kill(d.pid, SIGKILL);
        waitpid(d.pid, nullptr, 0);
    }
    bench_remove_dir(d.dir);
}

// VmRSS of a process in kB, 0 when it is gone.
inline long bench_resident_kb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return atol(line.c_str() + 6);
    return 0;
}

// The fields of /proc/<pid>/stat after the process's name, from the state
// (field 3) on; empty when the process is gone.
inline std::vector<std::string> bench_stat_fields(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> out;
    size_t close_paren = text.rfind(')');
    if (close_paren == std::string::npos)
        return out;
    std::istringstream fields(text.substr(close_paren + 2));
    for (std::string field; fields >> field;)
        out.push_back(field);
    return out;
}

// User plus system CPU of a process in seconds (all its threads).
inline double bench_cpu_seconds(pid_t pid)
{
    // utime and stime are fields 14 and 15.
    std::vector<std::string> f = bench_stat_fields(pid);
    if (f.size() < 13)
        return 0;
    return (double)(std::stoull(f[11]) + std::stoull(f[12])) / (double)sysconf(_SC_CLK_TCK);
}

// The parent of a process (field 4), 0 when it is gone.
inline pid_t bench_parent_of(pid_t pid)
{
    std::vector<std::string> f = bench_stat_fields(pid);
    return f.size() < 2 ? 0 : (pid_t)std::stol(f[1]);
}

// User plus system CPU of a process and every living process below it (a
// peer that forks its workers), in seconds.
inline double bench_tree_cpu_seconds(pid_t root)
{
    std::vector<std::pair<pid_t, pid_t>> parents;   // (process, its parent)
    if (DIR* proc = opendir("/proc")) {
        while (dirent* e = readdir(proc))
            if (e->d_name[0] >= '1' && e->d_name[0] <= '9') {
                pid_t p = (pid_t)atoi(e->d_name);
                parents.emplace_back(p, bench_parent_of(p));
            }
        closedir(proc);
    }
    std::vector<pid_t> tree = {root};
    for (size_t i = 0; i < tree.size(); i++)
        for (const auto& [p, parent] : parents)
            if (parent == tree[i])
                tree.push_back(p);
    double seconds = 0;
    for (pid_t p : tree)
        seconds += bench_cpu_seconds(p);
    return seconds;
}
