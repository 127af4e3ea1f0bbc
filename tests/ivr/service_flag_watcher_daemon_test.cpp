// From outside, a clock service flag (account 60, domain localhost without a
// zone of its own, so the system's GMT) whose hours end at a coming minute:
// a Net::SIP watcher of the flag's dialog state gets the first NOTIFY
// without a dialog (off), then one NOTIFY with the flag's dialog once the
// edge has passed, within the 15 seconds of the job's period; the stored
// `state` and `last` follow, written once: the job's runs after the edge
// leave the row file alone. A clock flag (61) without hours, on all day,
// whose `state` was set off by hand while its `last` is on keeps both: a run
// whose result equals `last` writes nothing. The daemon runs on a wall clock
// started 25 s before the edge (tests/common/wall_clock_preload.h).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"
#include "tests/common/utc_time.h"
#include "tests/common/wall_clock_preload.h"

namespace service_flag_watcher_daemon_test {

using service_flag_watcher = startup_daemon_test;

TEST_F(service_flag_watcher, the_watcher_hears_the_schedule_edge_once)
{
    // The edge: a minute boundary 25 s after the daemon's start (and not
    // midnight, where hours ending at 24:00 have no edge).
    const time_t clock_start = utc_seconds(2026, 12, 11, 10, 59, 35);
    const time_t edge_on_clock = clock_start + 25;
    int minute_of_day = (int)(edge_on_clock % 86400) / 60;
    std::string hours = "0:00-" + std::to_string(minute_of_day / 60) + ":" + std::to_string(minute_of_day % 60);

    write_settings("<log_level>9</log_level>");
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 41, 1, "extensions", "41", {{"password", "pw41"}});
    row_cells flag = {{"mode", "clock"}, {"state", "false"}, {"last", "false"}};
    for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
        flag.push_back({day, hours});
    write_account_rows(dir, 60, 1, "srvflags", "60", flag);
    write_account_rows(dir, 61, 1, "srvflags", "61", {{"mode", "clock"}, {"state", "false"}, {"last", "true"}});
    // The edge by this process's clock: the daemon's reads at most the
    // start's fraction of a second behind.
    time_t edge = time(nullptr) + (edge_on_clock - clock_start);
    {
        wall_clock_preload clock(clock_start);
        ASSERT_TRUE(clock.ready);
        start_and_wait();
    }
    const std::string hand_set_row = dir + "/srvflags/61.xml";
    std::string hand_set_text = slurp_file(hand_set_row);
    struct stat hand_set_before = {};
    ASSERT_EQ(stat(hand_set_row.c_str(), &hand_set_before), 0);

    std::string folder = dir + "/watcher";
    mkdir(folder.c_str(), 0700);
    int seconds = (int)(edge - time(nullptr)) + 25;
    // Every argument is the test's own number or word: nothing from outside reaches the shell.
    std::string out = command_output("perl " + std::string(PBX_SOURCE_DIR) +
                                     "/tests/registrar/scripts/sip_watcher.pl " +
                                     std::to_string(free_tcp_udp_port()) + " " + std::to_string(sip_port) +
                                     " 41 pw41 60 dialog orva-test '' 3 " + std::to_string(seconds) + " " + folder +
                                     " 2>&1");
    time_t ended = time(nullptr);
    EXPECT_EQ(out, "");
    std::string first = slurp_file(folder + "/notify-1.txt");
    std::string second = slurp_file(folder + "/notify-2.txt");
    ASSERT_NE(first, "") << log_text();
    EXPECT_EQ(first.find("<dialog "), std::string::npos) << first;
    ASSERT_NE(second, "") << log_text();
    EXPECT_NE(second.find("<dialog "), std::string::npos) << second;
    EXPECT_EQ(slurp_file(folder + "/notify-3.txt"), "") << "one NOTIFY for the edge";
    struct stat st = {};
    ASSERT_EQ(stat((folder + "/notify-2.txt").c_str(), &st), 0);
    EXPECT_GE(st.st_mtime, edge);
    EXPECT_LE(st.st_mtime, edge + 16);
    EXPECT_GE(ended, edge);
    EXPECT_EQ(cell("srvflags", 60, "state"), "true");
    EXPECT_EQ(cell("srvflags", 60, "last"), "true");

    // One more run of the job at least (every 15 s) after the row was
    // written: the file keeps its time and its text.
    const std::string row = dir + "/srvflags/60.xml";
    struct stat written = {};
    ASSERT_EQ(stat(row.c_str(), &written), 0);
    std::string written_text = slurp_file(row);
    while (time(nullptr) < written.st_mtime + 17)
        sleep(1);
    struct stat later = {};
    ASSERT_EQ(stat(row.c_str(), &later), 0);
    EXPECT_EQ(later.st_mtim.tv_sec, written.st_mtim.tv_sec);
    EXPECT_EQ(later.st_mtim.tv_nsec, written.st_mtim.tv_nsec);
    EXPECT_EQ(slurp_file(row), written_text);

    struct stat hand_set_after = {};
    ASSERT_EQ(stat(hand_set_row.c_str(), &hand_set_after), 0);
    EXPECT_EQ(hand_set_after.st_mtim.tv_sec, hand_set_before.st_mtim.tv_sec);
    EXPECT_EQ(hand_set_after.st_mtim.tv_nsec, hand_set_before.st_mtim.tv_nsec);
    EXPECT_EQ(slurp_file(hand_set_row), hand_set_text);
    EXPECT_EQ(cell("srvflags", 61, "state"), "false");
    EXPECT_EQ(cell("srvflags", 61, "last"), "true");
}

}  // namespace service_flag_watcher_daemon_test
