// bench/bench_extension_calls.h -- calls between extensions of a benchmark's
// daemon: the domain localhost with extensions 201 and 202 (and 203, a
// watcher) written before the start, settings added to pbx.xml, 202
// registered by a sipp phone whose port a sipp answerer then takes, and sipp
// placing the calls of bench/scenarios/extension_call_uac.xml (or another
// caller scenario taking the same keys) with the statistics read back.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_daemon.h"
#include "bench/bench_sipp.h"
#include "tests/common/row_files.h"

const char* const bench_caller_password = "bench-201";
const char* const bench_callee_password = "bench-202";
const char* const bench_watcher_password = "bench-203";

inline std::string bench_scenario(const std::string& name)
{
    return std::string(PBX_SOURCE_DIR) + "/bench/scenarios/" + name;
}

// The domain localhost (with the extra cells) and extensions 201, 202, 203.
inline void bench_write_extension_rows(const std::string& dir, const row_cells& domain_extra = {})
{
    write_domain_rows(dir, 1, "localhost", domain_extra);
    write_account_rows(dir, 201, 1, "extensions", "201", {{"password", bench_caller_password}});
    write_account_rows(dir, 202, 1, "extensions", "202", {{"password", bench_callee_password}});
    write_account_rows(dir, 203, 1, "extensions", "203", {{"password", bench_watcher_password}});
}

// Settings (XML elements) added at the end of the directory's pbx.xml.
inline void bench_add_settings(const std::string& dir, const std::string& settings)
{
    std::string path = dir + "/pbx.xml";
    std::ifstream in(path);
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    xml.insert(xml.rfind("</pbx-config>"), settings);
    std::ofstream(path) << xml;
}

// 202 registers from callee_port for an hour (Digest); false when it did not.
inline bool bench_register_callee(const bench_daemon& d, int callee_port)
{
    pid_t registering = bench_spawn({"sipp", "-sf", bench_scenario("register_extension.xml"),
                                     "127.0.0.1:" + std::to_string(d.sip), "-i", "127.0.0.1", "-p",
                                     std::to_string(callee_port), "-key", "user", "202", "-au", "202", "-ap",
                                     bench_callee_password, "-m", "1", "-nostdin"});
    return bench_wait_or_kill(registering, 20);
}

// The arguments of sipp calling 202 as 201 through the daemon with the
// scenario, at the rate, calls in all, at most limit at once, statistics
// into stats (args: any more, e.g. -d).
inline std::vector<std::string> bench_extension_caller_args(const bench_daemon& d, const std::string& scenario,
                                                            int rate, int calls, int limit, const std::string& stats)
{
    std::string target = "127.0.0.1:" + std::to_string(d.sip);
    std::vector<std::string> args = {"sipp", "-sf", scenario, target, "-key", "caller", "201", "-key", "callee",
                                     "202", "-au", "201", "-ap", bench_caller_password,
                                     // sipp's Digest uri is the target's address unless told
                                     "-auth_uri", "202@" + target, "-i", "127.0.0.1", "-p",
                                     std::to_string(free_port(SOCK_DGRAM)), "-r", std::to_string(rate), "-m",
                                     std::to_string(calls), "-l", std::to_string(limit), "-nostdin"};
    for (const std::string& a : bench_sipp_stat_args(stats))
        args.push_back(a);
    return args;
}

// Starts sipp (or another program) with the arguments in dir: its scenarios
// play files of dir and its counts files land there.
inline pid_t bench_spawn_in(const std::string& dir, const std::vector<std::string>& args)
{
    char here[4096];
    if (!getcwd(here, sizeof here) || chdir(dir.c_str()) != 0)
        return -1;
    pid_t pid = bench_spawn(args);
    if (chdir(here) != 0)
        fprintf(stderr, "could not return to %s\n", here);
    return pid;
}
