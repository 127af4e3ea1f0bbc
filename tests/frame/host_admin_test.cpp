// Host actions outside appliance mode: recorded in host-actions.log and the
// log, never carried out (this test runs as root in CI: a real reboot would
// end it).
#include <sys/stat.h>

#include <algorithm>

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

TEST_F(host_admin, reboot_is_recorded_and_reports_failure)
{
    reboot_system();
    EXPECT_NE(slurp("host-actions.log").find(" reboot\n"), std::string::npos);
    std::vector<std::string> lines = logged();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Reboot failed"), lines.end());
}

TEST_F(host_admin, unwritable_record_is_reported)
{
    ASSERT_EQ(mkdir("host-actions.log", 0700), 0);     // a directory in its place
    EXPECT_FALSE(host_action("reboot", str()));
}

TEST(default_app_text, branding_ids_only)
{
    for (int id = 183; id <= 188; id++)
        EXPECT_FALSE(get_default_app_text(id).empty()) << id;
    EXPECT_TRUE(get_default_app_text(182).empty());
    EXPECT_TRUE(get_default_app_text(189).empty());
    EXPECT_TRUE(get_default_app_text(184) == get_default_app_text(184));
}

}
