// Thousands of phones registering from one address and port (a proxy or a
// session border controller in front of the daemon forwards them all from
// one socket): sipp registers 3 000 new users with Digest from its one
// socket (each From user its own, one account's credentials for all), one registration at a time, in three runs on that socket (the
// first thousand, the middle, the last thousand). None may fail, and the
// daemon's CPU (utime + stime of /proc/<pid>/stat) for the last thousand
// may be at most twice that of the first: a registration must not cost more
// the more phones share its source. A ratio within one run, not a speed.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/register_rules.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"

namespace register_one_source_daemon_test {

const int first_user = 100000;
const int users = 3000;
const int measured = 1000;   // the first and the last registrations compared

// The process's utime + stime in clock ticks; -1 when unreadable.
long cpu_ticks(pid_t pid)
{
    std::string stat = slurp_file("/proc/" + std::to_string(pid) + "/stat");
    size_t end = stat.rfind(')');
    if (end == std::string::npos)
        return -1;
    // After the command's closing parenthesis: state (field 3) ... utime (14), stime (15).
    std::istringstream rest(stat.substr(end + 2));
    std::string field;
    long utime = -1, stime = -1;
    for (int i = 3; i <= 15 && rest >> field; i++) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime < 0 || stime < 0 ? -1 : utime + stime;
}

class register_one_source : public daemon_test {
protected:
    pid_t daemon = -1;
    int phone_port = 0;
    int runs = 0;

    // The test bus plays the application (every user found as alice, every
    // binding granted), so that no account rows need writing and loading:
    // the cost measured is the core's, where the bindings are kept.
    void SetUp() override
    {
        daemon_test::SetUp();
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        int bus_port = free_tcp_udp_port();
        setenv("PBX_TEST_BUS_PORT", std::to_string(bus_port).c_str(), 1);
        write_text_file(dir + "/test-bus-rules.txt",
                        std::string(register_rules::found_policy_rule) + register_rules::grant_asked_rule);
        // One source sends thousands of challenged requests: not an attack here.
        write_settings("<log_level>1</log_level><blacklist_attempts>1000000</blacklist_attempts>"
                       "<max_regs>1000000</max_regs>");
        daemon = start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", bus_port, 20));
        ASSERT_TRUE(wait_sip_ports(sip_port, 20));
        phone_port = free_tcp_udp_port();
    }

    // sipp registers the users [from, to) from the phone's port, at most 5
    // registrations outstanding; sipp's exit code (0: none failed).
    int register_users(int from, int to)
    {
        std::string out = dir + "/../sipp-" + std::to_string(runs++);
        mkdir(out.c_str(), 0700);
        std::ofstream list(out + "/users.csv");
        list << "SEQUENTIAL\n";
        for (int i = from; i < to; i++)
            list << first_user + i << ";[authentication username=alice password=alice-secret]\n";
        list.close();
        std::vector<std::string> args = {"sipp", "-sf",
                                         std::string(PBX_SOURCE_DIR) + "/tests/registrar/scenarios/register_listed_users.xml",
                                         "-i", "127.0.0.1", "-p", std::to_string(phone_port), "-inf",
                                         out + "/users.csv", "-m", std::to_string(to - from), "-l", "5", "-r",
                                         "100000", "-nostdin", "-timeout", "300s", "-timeout_error",
                                         "-trace_err", "-error_file", out + "/sipp-errors.txt",
                                         "127.0.0.1:" + std::to_string(sip_port)};
        pid_t p = sipp_spawn(args, phone_port, out);
        int code = sipp_exit_code(p, 300);
        EXPECT_EQ(code, 0) << "users " << from << " to " << to << "\n"
                           << slurp_file(out + "/sipp.txt") << slurp_file(out + "/sipp-errors.txt");
        return code;
    }

    // The daemon's CPU ticks for registering the users [from, to).
    long ticks_for(int from, int to)
    {
        long before = cpu_ticks(daemon);
        if (register_users(from, to) != 0)
            return -1;
        long after = cpu_ticks(daemon);
        return before < 0 || after < 0 ? -1 : after - before;
    }
};

TEST_F(register_one_source, the_last_thousand_cost_no_more_than_twice_the_first)
{
    long first = ticks_for(0, measured);
    ASSERT_GT(first, 0);
    ASSERT_GE(ticks_for(measured, users - measured), 0);
    long last = ticks_for(users - measured, users);
    ASSERT_GT(last, 0);
    EXPECT_LE(last, 2 * first) << "CPU ticks of the first " << measured << ": " << first << ", of the last: " << last;
}

} // namespace register_one_source_daemon_test
