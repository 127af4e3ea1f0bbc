// tests/common/bus_call_daemon.h -- a daemon test of calls: pbx_test_bus
// plays the application on a bus port of its own, and sipp plays the far
// end of the call on a free port.
#pragma once

#include <cstdlib>
#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"

class bus_call_daemon_test : public daemon_test {
protected:
    int bus_port = 0;
    int callee_port = 0;
    pid_t sipp = -1;

    // pbx.xml elements of the test, beside log level 9.
    virtual std::string extra_settings() const { return ""; }
    // Files the daemon finds in its directory at start (rows, rules).
    virtual void prepare_directory() {}

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        callee_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level>" + extra_settings());
        prepare_directory();
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20));
        // Commands queued at start-up run before the SIP ports open: a test
        // that sends its own datagram once a command's line shows (no
        // retransmission, as a phone would make) waits for the port first.
        ASSERT_TRUE(wait_log("UDP: Opening socket on 0.0.0.0:" + std::to_string(sip_port), 20)) << log_text();
    }
    void TearDown() override
    {
        if (sipp > 0)
            stop(sipp);
        daemon_test::TearDown();
    }

    // sipp's files go beside the daemon's directory.
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }
    // sipp on 127.0.0.1:callee_port for one call of the scenario.
    void start_callee(const std::string& scenario) { sipp = sipp_start(scenario, callee_port, folder()); }
    std::string callee_messages() const { return sipp_messages(folder()); }
    // sipp's own output, for a failure's message: why it stopped, if it did.
    std::string callee_output() const { return slurp_file(folder() + "/sipp.txt"); }
};
