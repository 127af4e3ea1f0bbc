// bench/bench_sipp.h -- peer programs of a benchmark (sipp, a registrar to
// compare with): started with their output going nowhere, waited for with a
// deadline, and the calls sipp saw fail read from its statistics file.
#pragma once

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

// Every line of a sipp CSV file (statistics, counts) after its header, each
// as column name -> value in the header's order; empty when it cannot be read.
using bench_sipp_csv_line = std::vector<std::pair<std::string, std::string>>;
inline std::vector<bench_sipp_csv_line> bench_sipp_csv_lines(const std::string& path)
{
    std::ifstream in(path);
    std::string header, line, field;
    std::getline(in, header);
    std::vector<std::string> names;
    for (std::stringstream h(header); std::getline(h, field, ';');)
        names.push_back(field);
    std::vector<bench_sipp_csv_line> out;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        bench_sipp_csv_line values;
        std::stringstream v(line);
        for (size_t i = 0; i < names.size() && std::getline(v, field, ';'); i++)
            values.emplace_back(names[i], field);
        out.push_back(values);
    }
    return out;
}

// The last line of a sipp CSV file; empty when it cannot be read.
inline bench_sipp_csv_line bench_sipp_csv_last(const std::string& path)
{
    std::vector<bench_sipp_csv_line> lines = bench_sipp_csv_lines(path);
    return lines.empty() ? bench_sipp_csv_line() : lines.back();
}

// A column's value in a line, "" when it has none.
inline std::string bench_sipp_csv_value(const bench_sipp_csv_line& line, const std::string& name)
{
    for (const auto& [column, value] : line)
        if (column == name)
            return value;
    return "";
}

// A time column of sipp's statistics ("date<TAB>time<TAB>seconds since 1970")
// in seconds; 0 when it has none.
inline double bench_sipp_stat_seconds(const bench_sipp_csv_line& line, const std::string& name)
{
    std::string value = bench_sipp_csv_value(line, name);
    size_t tab = value.rfind('\t');
    return value.empty() ? 0 : atof(value.c_str() + (tab == std::string::npos ? 0 : tab + 1));
}

// The calls that succeeded a second while sipp was starting calls at its
// rate: from its statistics line a second into the run to its last line
// before it had started all calls, over the time between the two. A whole
// run's mean (calls over the run's time) also holds sipp's start and the last
// calls' set-up after the offering ended, so it reads below the offered rate
// even for a peer that keeps up; this one reads the rate a peer keeps. -1
// when the run has no two such lines.
inline double bench_sipp_steady_rate(const std::string& stats, int calls)
{
    const bench_sipp_csv_line* first = nullptr;
    const bench_sipp_csv_line* last = nullptr;
    std::vector<bench_sipp_csv_line> lines = bench_sipp_csv_lines(stats);
    for (const bench_sipp_csv_line& line : lines) {
        double into_run = bench_sipp_stat_seconds(line, "CurrentTime") - bench_sipp_stat_seconds(line, "StartTime");
        if (atoi(bench_sipp_csv_value(line, "OutgoingCall(C)").c_str()) >= calls)
            break;
        if (into_run < 1)
            continue;
        if (!first)
            first = &line;
        last = &line;
    }
    if (!first || last == first)
        return -1;
    double seconds = bench_sipp_stat_seconds(*last, "CurrentTime") - bench_sipp_stat_seconds(*first, "CurrentTime");
    int succeeded = atoi(bench_sipp_csv_value(*last, "SuccessfulCall(C)").c_str()) -
                    atoi(bench_sipp_csv_value(*first, "SuccessfulCall(C)").c_str());
    return seconds > 0 ? succeeded / seconds : -1;
}

// The calls of the run that did not succeed: calls less the last
// SuccessfulCall(C) of sipp's statistics file; -1 when it cannot be read.
inline int bench_sipp_failed(const std::string& stats, int calls)
{
    std::string succeeded = bench_sipp_csv_value(bench_sipp_csv_last(stats), "SuccessfulCall(C)");
    return succeeded.empty() ? -1 : calls - std::stoi(succeeded);
}
