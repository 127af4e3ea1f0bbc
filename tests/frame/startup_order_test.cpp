// A foreground start: "Starting up" and the echoed log on standard error, the
// start-up lines and the threads in their order in the log file, the RTP
// thread's scheduling answer, and --log.
#include <sched.h>

#include <cstring>
#include <map>

#include "tests/common/daemon_runner.h"

namespace {

using startup_order = daemon_test;

// Start lines in the order the log must show them. The order test searches for each from the place
// of the one before, so other lines may stand between two entries but a swapped pair fails. The
// last entry, run_audio_io, is also the line the tests wait for before they read the log.
const char* const thread_order[] = {
    "Starting thread rtp_thread",       "Starting thread sip_thread",
    "Starting thread sip_queue_thread", "Starting thread run_http_thread_queue",
    "Starting thread email_client_thread", "Starting thread web_client_thread",
    "Starting thread housekeeping_thread", "Starting thread log_thread",
    "Starting thread run_audio_io",
};

TEST_F(startup_order, foreground_writes_starting_up_and_echoes_the_log)
{
    write_settings();
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    ASSERT_TRUE(wait_stderr("Starting thread run_audio_io", 20));
    std::string e = err();
    // rfind with position 0 matches only at the very start, so nothing may be written before this
    // line. The newline keeps "Starting up version " from passing for it.
    EXPECT_EQ(e.rfind("Starting up\n", 0), 0u) << e;
    EXPECT_NE(e.find("Starting up version "), std::string::npos);
}

TEST_F(startup_order, threads_start_in_their_order_after_the_start_up_lines)
{
    write_settings();
    start(foreground_args());
    // The log is copied once below, so the last thread's line must be there first, or entries
    // still to come would look missing.
    ASSERT_TRUE(wait_log("Starting thread run_audio_io", 20)) << log_text();
    std::string log = log_text();
    size_t at = log.find("Starting up version ");
    ASSERT_NE(at, std::string::npos);
    size_t wd = log.find("Working Directory is ");
    // A missing line gives npos, the largest size_t, which passes here but then fails the later
    // check that "Starting threads" comes after it.
    EXPECT_GT(wd, at);
    at = log.find("Starting threads", at);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(at, wd);
    for (const char* line : thread_order) {
        size_t next = log.find(line, at);
        ASSERT_NE(next, std::string::npos) << line << "\n" << log;
        at = next;
    }
}

TEST_F(startup_order, rtp_thread_is_granted_real_time_scheduling_or_says_it_was_refused)
{
    write_settings();
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
    bool granted = false, refused = false;
    // Polls for up to 10 seconds (500 times 20 ms) and ends at the first outcome seen.
    for (int i = 0; i < 500 && !granted && !refused; i++) {
        std::string log = log_text();
        granted = log.find("Set scheduling priority to ") != std::string::npos;
        refused = log.find("Could not set scheduling priority") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Exactly one of the two lines must be there: neither after the wait fails, and so do both.
    EXPECT_TRUE(granted != refused) << log_text();
    // Either way the process goes on serving.
    EXPECT_NE(http_exchange(http_port, "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n").find(" 302 "), std::string::npos);
}

// Each thread's name and the CPUs it may run on ("0-7", "3"), from /proc.
std::map<std::string, std::string> thread_cpus(pid_t pid)
{
    std::map<std::string, std::string> out;
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    // A process already gone leaves d null, and the map comes back empty.
    while (dirent* e = d ? readdir(d) : nullptr) {
        if (e->d_name[0] == '.')
            continue;
        std::string task = tasks + "/" + e->d_name;
        std::string name = slurp_file(task + "/comm");
        std::string status = slurp_file(task + "/status");
        // A thread can end while the directory is being read; one without a readable name or CPU
        // list is skipped.
        size_t at = status.find("Cpus_allowed_list:");
        if (name.empty() || at == std::string::npos)
            continue;
        at = status.find_first_not_of(" \t", at + strlen("Cpus_allowed_list:"));
        // The name loses its closing newline, and "Cpus_allowed_list:\t0-7\n" becomes "0-7".
        // Threads of the same name share one entry, which keeps the last one read.
        out[name.substr(0, name.find('\n'))] = status.substr(at, status.find('\n', at) - at);
    }
    if (d)
        closedir(d);
    return out;
}

TEST_F(startup_order, the_threads_that_take_turns_with_the_rtp_thread_share_its_cpus)
{
    // The last CPU this test may use, so the setting, not a default, places them.
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    int cpu = -1;
    // Stops at 32 because the mask is built with 1u << cpu. The highest allowed CPU wins: with
    // CPUs 0 to 7, cpu is 7, the setting is 128 and the list expected in /proc is "7".
    for (int i = 0; i < 32; i++)
        if (CPU_ISSET(i, &own))
            cpu = i;
    ASSERT_GE(cpu, 0);
    write_settings("<affinity_mask>" + std::to_string(1u << cpu) + "</affinity_mask>");
    pid_t pid = start(foreground_args());
    ASSERT_TRUE(wait_log("Set process affinity to " + std::to_string(1u << cpu), 20)) << log_text();
    std::map<std::string, std::string> cpus;
    // The affinity line can precede the threads, so this polls up to 5 seconds for http_queue to
    // show the CPU. Indexing an absent name yields an empty string, which counts as not there yet.
    for (int i = 0; i < 250 && cpus["http_queue"] != std::to_string(cpu); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cpus = thread_cpus(pid);
    }
    for (const char* name : {"rtp", "sip", "sip_queue", "http_queue"})
        EXPECT_EQ(cpus[name], std::to_string(cpu)) << name;
    // The others keep every CPU the process may use.
    if (CPU_COUNT(&own) > 1) {
        EXPECT_NE(cpus["log"], std::to_string(cpu));
    }
    EXPECT_EQ(log_text().find("affinity to " + std::to_string(1u << cpu) + " failed"), std::string::npos);
}

// Tests run many daemons at once: the settings every test writes
// (tests/common/pbx_settings.h) let the core threads use every CPU the test
// may, instead of the default CPU 0.
TEST_F(startup_order, test_settings_spread_the_core_threads_over_the_tests_cpus)
{
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    // One bit for each allowed CPU below 32: CPUs 0 to 3 give 15.
    unsigned mask = 0;
    for (int i = 0; i < 32; i++)
        if (CPU_ISSET(i, &own))
            mask |= 1u << i;
    // The expected list is taken from the kernel's own text for this process, so both sides have
    // the same form, such as "0-3".
    std::string status = slurp_file("/proc/self/status");
    size_t at = status.find("Cpus_allowed_list:");
    ASSERT_NE(at, std::string::npos);
    at = status.find_first_not_of(" \t", at + strlen("Cpus_allowed_list:"));
    std::string own_list = status.substr(at, status.find('\n', at) - at);
    write_settings();
    pid_t pid = start(foreground_args());
    ASSERT_TRUE(wait_log("Set process affinity to " + std::to_string(mask), 20)) << log_text();
    // The thread has its name once its creator gave it.
    std::map<std::string, std::string> cpus = thread_cpus(pid);
    for (int i = 0; i < 250 && cpus["rtp"].empty(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cpus = thread_cpus(pid);
    }
    EXPECT_EQ(cpus["rtp"], own_list);
}

TEST_F(startup_order, log_option_overrides_the_settings_level)
{
    struct row {
        const char* log;             // --log argument, or null
        bool detail_lines;           // level 8 lines expected
    };
    // The file setting stays at 5 in each round, so only the argument can make the detail line
    // appear.
    const row rows[] = {{nullptr, false}, {"9", true}, {"-1", false}};
    for (const row& r : rows) {
        write_settings("<log_level>5</log_level>");
        std::vector<std::string> args = foreground_args();
        if (r.log) {
            args.push_back("--log");
            args.push_back(r.log);
        }
        pid_t pid = start(args);
        ASSERT_TRUE(wait_log("Starting thread run_audio_io", 20));
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
        stop(pid);
        bool detail = log_text().find("Scheduler precision is ") != std::string::npos;
        EXPECT_EQ(detail, r.detail_lines) << (r.log ? r.log : "none");
        // Each round needs an empty log: the detail line left by "9" would otherwise be found
        // again in the "-1" round.
        std::string cmd = "rm -f " + dir + "/log-*";
        ASSERT_EQ(system(cmd.c_str()), 0);
        // The next round's daemon gets new ports instead of those the stopped one has just used.
        http_port = free_tcp_udp_port();
        https_port = free_tcp_udp_port();
    }
}

TEST_F(startup_order, interrupt_stops_the_foreground_daemon)
{
    // An ignored signal stays ignored across exec, so the daemon must end on SIGINT whichever way
    // it was started.
    for (bool inherited_ignore : {false, true}) {
        write_settings();
        pid_t pid = start(foreground_args(), inherited_ignore);
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20));
        kill(pid, SIGINT);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 500 && ended == 0; i++) {
            // WNOHANG gives 0 while the daemon runs, its pid once it has ended and -1 on an error,
            // which also ends the loop and fails the check below.
            ended = waitpid(pid, &status, WNOHANG);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_EQ(ended, pid) << inherited_ignore;
        // The daemon must die of the signal itself; a normal exit, even with code 0, does not
        // pass.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << inherited_ignore;
        http_port = free_tcp_udp_port();
        https_port = free_tcp_udp_port();
    }
}

}
