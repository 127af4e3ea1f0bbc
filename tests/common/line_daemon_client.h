// tests/common/line_daemon_client.h -- a test of a daemon with a line hook
// (media_port_daemon, config_tar_daemon): the hook's TCP port in the
// environment variable the daemon reads, a connection to it, and one answer
// line per command.
#pragma once

#include <sys/socket.h>

#include <cstdlib>
#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"

class line_daemon_test : public daemon_test {
protected:
    int control_port = 0;
    int control = -1;

    // Runs program (a file of the build's bin directory) in place of pbx, its
    // hook on a free port handed over in port_variable.
    void use_line_daemon(const char* name, const char* port_variable)
    {
        program = std::string(PBX_BIN_DIR) + "/" + name;
        control_port = free_tcp_udp_port();
        setenv(port_variable, std::to_string(control_port).c_str(), 1);
    }

    void TearDown() override
    {
        close_control();
        daemon_test::TearDown();
    }

    void close_control()
    {
        if (control >= 0)
            close(control);
        control = -1;
    }

    // Waits for the hook's port and connects; answers time out after seconds.
    void connect_control(int seconds)
    {
        ASSERT_TRUE(wait_connect("127.0.0.1", control_port, 20)) << err();
        control = loopback_tcp_connect(control_port);
        ASSERT_GE(control, 0);
        timeval limit = {seconds, 0};
        setsockopt(control, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }

    // The daemon's answer line to one command.
    std::string ask(const std::string& command)
    {
        send_all(control, command + "\n");
        std::string out;
        char c;
        while (recv(control, &c, 1, 0) == 1 && c != '\n')
            out += c;
        return out;
    }
};
