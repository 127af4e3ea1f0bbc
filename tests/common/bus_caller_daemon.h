// tests/common/bus_caller_daemon.h -- a daemon test of incoming calls:
// pbx_test_bus answers the application's questions by the test's rules, the
// test reads every event on a bus connection of its own, and sipp (or any
// other peer) calls the daemon's SIP port.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/bus_events.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"
#include "tests/common/test_paths.h"
#include "tests/common/wall_clock_preload.h"

class bus_caller_daemon_test : public daemon_test {
protected:
    int bus_port = 0;
    int sipp_port = 0;
    pid_t sipp = -1;
    bus_event_reader bus;
    // When set (seconds since 1970, by prepare_directory): the daemon's wall
    // clock starts there (tests/common/wall_clock_preload.h).
    long long wall_clock_start = -1;

    // The lines of test-bus-rules.txt.
    virtual const char* rules() const = 0;
    // pbx.xml elements beside log level 9 and open empty passwords.
    virtual std::string extra_settings() const { return "<codec_preference>0</codec_preference>"; }
    // Files the daemon finds in its directory at start (rows).
    virtual void prepare_directory() {}

    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        bus_port = free_tcp_udp_port();
        sipp_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>" +
                       extra_settings());
        write_text_file(dir + "/test-bus-rules.txt", rules());
        prepare_directory();
        if (wall_clock_start >= 0) {
            wall_clock_preload clock(wall_clock_start);
            ASSERT_TRUE(clock.ready);
            start(foreground_args());
        } else {
            start(foreground_args());
        }
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20)) << err();
        ASSERT_TRUE(bus.connect(bus_port));
        ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();
    }
    void TearDown() override
    {
        if (sipp > 0)
            stop(sipp);
        daemon_test::TearDown();
    }

    // sipp's files go beside the daemon's directory.
    std::string folder() const { return dir.substr(0, dir.rfind('/')); }
    // Starts sipp's one call of the scenario (a path below the source tree).
    void start_sipp(const std::string& scenario) { sipp = sipp_start(scenario, sipp_port, folder(), sip_port); }
    // sipp's exit code once it ended, -1 when it did not start or end in time.
    int sipp_result()
    {
        if (sipp <= 0)
            return -1;
        int code = sipp_exit_code(sipp, 60);
        if (code >= 0)
            sipp = -1;
        return code;
    }
    // Runs sipp's one call of the scenario to its end: its exit code.
    int run_sipp(const std::string& scenario)
    {
        start_sipp(scenario);
        return sipp_result();
    }
    // The messages sipp received.
    std::vector<std::string> received() const { return sipp_received_messages(sipp_messages(folder())); }
    // What explains a failed run: sipp's errors and output, the daemon's log.
    std::string failure_text() const
    {
        return slurp_file(folder() + "/sipp-errors.txt") + slurp_file(folder() + "/sipp.txt") + log_text();
    }
    // The slot of the one call: the policy question names it.
    std::string call_slot() { return bus_event_slot(bus.wait_for("<sns:GetDialogPolicy>", 10)); }
};
