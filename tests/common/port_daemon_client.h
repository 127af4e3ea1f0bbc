// tests/common/port_daemon_client.h -- a test of media_port_daemon (see
// tests/common/port_daemon/port_daemon_main.cpp): starts it with settings,
// sends its hook commands over TCP and reads the answer lines.
#pragma once

#include <cstdio>
#include <string>

#include "tests/common/line_daemon_client.h"

class port_daemon_test : public line_daemon_test {
protected:
    pid_t daemon = -1;

    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("media_port_daemon", "PBX_PORT_DAEMON_PORT");
    }

    // Starts the daemon with these settings, after ending the one before.
    void start_with(const std::string& settings)
    {
        close_control();
        if (daemon > 0)
            stop(daemon);
        write_settings(settings);
        daemon = start(foreground_args());
        connect_control(20);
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
