// bench/bench_sipp.h -- peer programs of a benchmark (sipp, a registrar to
// compare with): started with their output going nowhere, waited for with a
// deadline, and the calls sipp saw fail read from its statistics file.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Starts the program (found on PATH) with the arguments, argv[0] included.
inline pid_t bench_spawn(const std::vector<std::string>& args)
{
    pid_t pid = fork();
    if (pid != 0)
        return pid;
    std::vector<std::string> own = args;
    std::vector<char*> argv;
    for (std::string& a : own)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
        _exit(126);
    execvp(argv[0], argv.data());
    _exit(127);
}

// Waits until the program ends, or kills it once seconds have passed (a
// second later, so sipp writes one more statistics line). True when it ended
// by itself.
inline bool bench_wait_or_kill(pid_t pid, int seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

inline void bench_stop(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The arguments that make sipp write its statistics to the file every second.
inline std::vector<std::string> bench_sipp_stat_args(const std::string& stats)
{
    return {"-trace_stat", "-stf", stats, "-fd", "1"};
}

// The last line of a sipp CSV file (statistics, counts) as column name ->
// value; empty when it cannot be read.
inline std::vector<std::pair<std::string, std::string>> bench_sipp_csv_last(const std::string& path)
{
    std::ifstream in(path);
    std::string header, line, last;
    std::getline(in, header);
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    std::vector<std::string> names, values;
    for (std::stringstream h(header); std::getline(h, line, ';');)
        names.push_back(line);
    for (std::stringstream v(last); std::getline(v, line, ';');)
        values.push_back(line);
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i < names.size() && i < values.size(); i++)
        out.emplace_back(names[i], values[i]);
    return out;
}

// The calls of the run that did not succeed: calls less the last
// SuccessfulCall(C) of sipp's statistics file; -1 when it cannot be read.
inline int bench_sipp_failed(const std::string& stats, int calls)
{
    for (const auto& [name, value] : bench_sipp_csv_last(stats))
        if (name == "SuccessfulCall(C)")
            return calls - std::stoi(value);
    return -1;
}
