// A peer program (dnsmasq, a python3 server) run beside a test: started with
// posix_spawn, its standard output readable line by line, ended by its own
// process id when the test is done.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "net/udp.h"
#include "tests/common/ports.h"

extern char** environ;

class peer_process {
public:
    pid_t pid = -1;
    int out_fd = -1;

    bool start(const std::vector<std::string>& argv)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_fd = fds[0];
        if (rc != 0)
            pid = -1;
        return rc == 0;
    }

    // One line of its output without the line end; empty after ms without one.
    std::string read_line(int ms)
    {
        std::string line;
        char c;
        pollfd p = {out_fd, POLLIN, 0};
        while (poll(&p, 1, ms) == 1 && read(out_fd, &c, 1) == 1) {
            if (c == '\n')
                return line;
            line += c;
        }
        return line;
    }

    ~peer_process()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (out_fd >= 0)
            close(out_fd);
    }
};

// A free UDP port of 127.0.0.1, drawn below the kernel's ephemeral range so
// that no socket of another test bound to port 0 takes it before the peer
// binds it.
inline int free_udp_port()
{
    return free_port(SOCK_DGRAM);
}



