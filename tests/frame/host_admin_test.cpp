// Host actions outside appliance mode: recorded in host-actions.log and the
// log, never carried out (this test runs as root in CI: a real reboot would
// end it).
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "../runtime/test_dir.h"
#include "frame/host_admin.h"
#include "frame/process.h"

namespace {

using host_admin = temp_dir_test;

TEST_F(host_admin, this_build_is_no_appliance)
{
    EXPECT_FALSE(host_appliance_mode());
}

TEST_F(host_admin, actions_are_appended_one_line_each)
{
    // The searches below include the blank before the action and the line end after it, so an
    // action with an empty argument must leave no trailing blank.
    EXPECT_TRUE(host_action("restart-service", "dhcp"));
    EXPECT_TRUE(host_action("poweroff", str()));
    std::string file = slurp("host-actions.log");
    size_t first = file.find(" restart-service dhcp\n");
    size_t second = file.find(" poweroff\n");
    ASSERT_NE(first, std::string::npos) << file;
    ASSERT_NE(second, std::string::npos) << file;
    EXPECT_LT(first, second);
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2);
    std::vector<std::string> lines = logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Host action requested: poweroff"), lines.end());
}

TEST_F(host_admin, machine_and_script_operations_are_recorded_and_logged)
{
    struct operation_case {
        void (*run)();
        // Compared with the tail of the file, because the start of each line varies.
        const char* recorded;   // the end of its host-actions.log line
        const char* logged;
    } cases[] = {
        {reboot_system, " reboot\n", "Reboot failed"},
        {power_off_system, " poweroff\n", "Reboot failed"},
        {stop_pbx_service, " pbx-stop /etc/init.d/calyx stop\n", "Stopping PBX"},
        {restart_pbx_service, " pbx-restart /etc/init.d/calyx restart\n", "Restaring PBX"},
        {upgrade_pbx, " pbx-upgrade /usr/local/calyx/util/upgrade.sh\n", "Upgrading PBX"},
        {restart_system_services, " services-restart /usr/local/calyx/util/restart_services.sh\n",
         "Restarting the system services"},
    };
    size_t lines_before = 0;
    for (const operation_case& c : cases) {
        c.run();
        std::string file = slurp("host-actions.log");
        // The search starts before the final line end and so finds the end of the previous line.
        // The last line must be 19 characters plus the recorded part: 27 for " reboot\n". In a
        // one-line file the search gives npos, and the unsigned sum still comes out as the whole
        // file's size.
        EXPECT_EQ(file.size() - file.rfind('\n', file.size() - 2) - 1 - 19, strlen(c.recorded)) << file;
        EXPECT_EQ(file.substr(file.size() - strlen(c.recorded)), c.recorded);
        std::vector<std::string> lines = logged();
        EXPECT_GT(lines.size(), lines_before);
        // Only lines logged since the previous case count, because the reboot and the power-off
        // log the same text and each must log it once.
        EXPECT_EQ(std::count(lines.begin() + (long)lines_before, lines.end(), c.logged), 1) << c.recorded;
        lines_before = lines.size();
    }
}

TEST_F(host_admin, unwritable_record_is_reported)
{
    // A directory cannot be opened for writing even by root, whereas removed permission bits would
    // not stop root.
    ASSERT_EQ(mkdir("host-actions.log", 0700), 0);     // a directory in its place
    EXPECT_FALSE(host_action("reboot", str()));
}

TEST(default_app_text, branding_ids_only)
{
    // Both ends of the range are checked, and then the neighbours 182 and 189, which must give an
    // empty text.
    for (int id = 183; id <= 188; id++)
        EXPECT_FALSE(get_default_app_text(id).empty()) << id;
    EXPECT_TRUE(get_default_app_text(182).empty());
    EXPECT_TRUE(get_default_app_text(189).empty());
    EXPECT_TRUE(get_default_app_text(184) == get_default_app_text(184));
}

}
