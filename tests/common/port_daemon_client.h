// tests/common/port_daemon_client.h -- a test of media_port_daemon (see
// tests/common/port_daemon/port_daemon_main.cpp): starts it with settings,
// sends its hook commands over TCP and reads the answer lines.
#pragma once

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/common/daemon_runner.h"

class port_daemon_test : public daemon_test {
protected:
    int control_port = 0;
    int control = -1;
    pid_t daemon = -1;

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/media_port_daemon";
        control_port = free_tcp_udp_port();
        setenv("PBX_PORT_DAEMON_PORT", std::to_string(control_port).c_str(), 1);
    }

    void TearDown() override
    {
        if (control >= 0)
            close(control);
        daemon_test::TearDown();
    }

    // Starts the daemon with these settings, after ending the one before.
    void start_with(const std::string& settings)
    {
        if (control >= 0)
            close(control);
        control = -1;
        if (daemon > 0)
            stop(daemon);
        write_settings(settings);
        daemon = start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", control_port, 20)) << err();
        control = loopback_tcp_connect(control_port);
        ASSERT_GE(control, 0);
        timeval limit = {20, 0};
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

    // Allocates a port: its slot and RTP port (0: no media sockets).
    void alloc(const std::string& call_id, int& out_slot, int& out_rtp)
    {
        std::string answer = ask("alloc " + call_id + " tag-" + call_id);
        out_slot = out_rtp = -1;
        ASSERT_EQ(sscanf(answer.c_str(), "slot %d rtp %d", &out_slot, &out_rtp), 2) << answer;
        ASSERT_GE(out_slot, 0) << answer;
    }
};
