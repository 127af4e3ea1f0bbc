// From outside, a clock service flag (account 60, domain localhost without a
// zone of its own, so the system's GMT) whose hours end at a coming minute:
// a Net::SIP watcher of the flag's dialog state gets the first NOTIFY
// without a dialog (off), then one NOTIFY with the flag's dialog once the
// edge has passed, within the 15 seconds of the job's period; the stored
// `state` and `last` follow.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/command_output.h"
#include "tests/common/test_paths.h"

namespace service_flag_watcher_daemon_test {

using service_flag_watcher = startup_daemon_test;

TEST_F(service_flag_watcher, the_watcher_hears_the_schedule_edge_once)
{
    // The edge: a minute boundary at least 25 s away (and not midnight, where
    // hours ending at 24:00 have no edge).
    time_t now = time(nullptr);
    time_t edge = now - now % 60 + 60;
    if (edge - now < 25)
        edge += 60;
    if (edge % 86400 == 0)
        edge += 60;
    int minute_of_day = (int)(edge % 86400) / 60;
    std::string hours = "0:00-" + std::to_string(minute_of_day / 60) + ":" + std::to_string(minute_of_day % 60);

    write_settings("<log_level>9</log_level>");
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 41, 1, "extensions", "41", {{"password", "pw41"}});
    row_cells flag = {{"mode", "clock"}, {"state", "false"}, {"last", "false"}};
    for (const char* day : {"sun", "mon", "tue", "wed", "thu", "fri", "sat"})
        flag.push_back({day, hours});
    write_account_rows(dir, 60, 1, "srvflags", "60", flag);
    start_and_wait();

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
}

}  // namespace service_flag_watcher_daemon_test
