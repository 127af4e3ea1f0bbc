// tests/common/sipp_peer.h -- sipp as the SIP peer of a daemon test: one call
// of a scenario kept under tests/, on 127.0.0.1 and a port of the test's
// choice, with its output and the messages it traced in a folder.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"
#include "tests/common/wait_until.h"

// Runs sipp with the arguments (argv[0] included) in folder, its output to
// folder/sipp.txt, and waits until it has bound the port; -1 when the fork
// failed.
inline pid_t sipp_spawn(std::vector<std::string> args, int port, const std::string& folder)
{
    // sipp binds its media sockets at start, on 6000 unless told, and ends
    // at once (exit code 254) when that port is taken: every sipp of the
    // tests run side by side would share 6000, so one without a media port
    // of its own gets claimed free ports.
    if (std::find(args.begin(), args.end(), std::string("-mp")) == args.end()) {
        int media = free_media_port();
        if (media > 0) {
            args.insert(args.begin() + 1, std::to_string(media));
            args.insert(args.begin() + 1, "-mp");
        }
    }
    std::string out = folder + "/sipp.txt";
    // sipp wakes every millisecond while it waits; tests/common/sipp_poll
    // makes those waits 10 ms (a quarter of its CPU). The environment is
    // made before the fork: the child of a threaded test allocates nothing.
    std::vector<std::string> environment;
    std::string preload = std::string(PBX_BIN_DIR) + "/sipp_poll.so";
    bool preloading = access(preload.c_str(), R_OK) == 0;
    for (char** e = environ; *e != nullptr; e++) {
        std::string entry = *e;
        if (preloading && entry.rfind("LD_PRELOAD=", 0) == 0) {
            preload += " " + entry.substr(11);
            continue;
        }
        environment.push_back(entry);
    }
    if (preloading)
        environment.push_back("LD_PRELOAD=" + preload);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        execvpe("sipp", argv.data(), envp.data());
        _exit(127);
    }
    if (pid > 0)
        wait_until([&] { return udp_port_is_bound(port); }, 5);
    return pid;
}

// The arguments of one call of the scenario (a path below the source tree,
// or an absolute path to one a test wrote) on 127.0.0.1 and the port, the
// messages traced to sipp-messages.txt.
inline std::vector<std::string> sipp_call_args(const std::string& scenario, int port)
{
    std::string path = scenario.rfind('/', 0) == 0 ? scenario : std::string(PBX_SOURCE_DIR) + "/" + scenario;
    return {"sipp", "-sf", path, "-i", "127.0.0.1", "-p",
            std::to_string(port), "-m", "1", "-nostdin", "-timeout", "30s", "-trace_msg", "-message_file",
            "sipp-messages.txt"};
}

// Starts sipp for one call of the scenario and waits until it has bound the
// port; -1 when the fork failed. Its output goes to folder/sipp.txt, the
// messages to folder/sipp-messages.txt. With a remote port sipp calls
// 127.0.0.1 there, and fails its run when a wait of the scenario times out.
// The extra arguments go before the remote address (such as "-key", "name",
// "value" for a [name] of the scenario).
inline pid_t sipp_start(const std::string& scenario, int port, const std::string& folder, int remote_port = 0,
                        const std::vector<std::string>& extra = {})
{
    std::vector<std::string> args = sipp_call_args(scenario, port);
    if (remote_port > 0)
        for (const char* a : {"-l", "1", "-timeout_error", "-trace_err", "-error_file", "sipp-errors.txt"})
            args.push_back(a);
    args.insert(args.end(), extra.begin(), extra.end());
    if (remote_port > 0)
        args.push_back("127.0.0.1:" + std::to_string(remote_port));
    return sipp_spawn(args, port, folder);
}

// sipp for one call of the scenario with further arguments (a media port,
// -key values...), calling 127.0.0.1 at remote_port when it is set. Output
// and messages as sipp_start.
inline pid_t sipp_start_with(const std::string& scenario, int port, const std::string& folder, int remote_port,
                             const std::vector<std::string>& extra)
{
    std::vector<std::string> args = sipp_call_args(scenario, port);
    args.insert(args.end(), extra.begin(), extra.end());
    if (remote_port > 0)
        args.push_back("127.0.0.1:" + std::to_string(remote_port));
    return sipp_spawn(args, port, folder);
}

// What sipp sent and received so far.
inline std::string sipp_messages(const std::string& folder)
{
    return slurp_file(folder + "/sipp-messages.txt");
}

// sipp's exit code once it ends (0: its scenario passed); -1 when it has not
// ended within seconds or died by a signal.
inline int sipp_exit_code(pid_t pid, int seconds)
{
    int status = 0;
    if (!wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds))
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
