// The daily jobs on doc/features.xml: the daemon runs on a wall clock
// started half a minute before midnight GMT (the document names no time
// zone), with 202 in do-not-disturb and 203 and 204 logged in to queue 500
// (cells added to the document). The housekeeping's first pass after
// midnight does what the domain's reset_dnd and midnight_logout say: 202's
// do-not-disturb is off and the queue has no agent left.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/common/features_scenario.h"
#include "tests/common/utc_time.h"

namespace features_midnight_daemon_test {

class features_midnight : public features_scenario_test {};

TEST_F(features_midnight, the_first_pass_after_midnight_resets_do_not_disturb_and_logs_the_agents_out)
{
    std::string clock = std::string(PBX_BIN_DIR) + "/fixed_wall_clock.so";
    ASSERT_EQ(access(clock.c_str(), R_OK), 0) << clock;
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    setenv("LD_PRELOAD", clock.c_str(), 1);
    setenv("PBX_FIXED_WALL_CLOCK", std::to_string(utc_seconds(2026, 12, 11, 23, 59, 30)).c_str(), 1);
    bool started_up = start_features("<log_level>9</log_level>",
                                     {{"<Column name=\"mb_pin\">2022</Column>",
                                       "<Column name=\"mb_pin\">2022</Column><Column name=\"dnd\">true</Column>"},
                                      {"<Column name=\"all_agents\">203 204</Column>",
                                       "<Column name=\"all_agents\">203 204</Column>"
                                       "<Column name=\"agents\">203 204</Column>"}});
    unsetenv("LD_PRELOAD");
    unsetenv("PBX_FIXED_WALL_CLOCK");
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ASSERT_TRUE(started_up) << err() << log_text();
    ASSERT_NE(slurp_file(dir + "/extensions/2.xml").find("<dnd>true</dnd>"), std::string::npos);
    ASSERT_NE(slurp_file(dir + "/acds/8.xml").find("<agents>203 204</agents>"), std::string::npos);

    // The first pass comes at the first quarter hour after the load,
    // 00:00 and some seconds.
    bool reset = false, logged_out = false;
    for (int i = 0; i < 1500 && !(reset && logged_out); i++) {
        reset = slurp_file(dir + "/extensions/2.xml").find("<dnd>true</dnd>") == std::string::npos;
        logged_out = slurp_file(dir + "/acds/8.xml").find("<agents>") == std::string::npos;
        if (!(reset && logged_out))
            usleep(100000);
    }
    EXPECT_TRUE(reset) << slurp_file(dir + "/extensions/2.xml") << log_text();
    EXPECT_TRUE(logged_out) << slurp_file(dir + "/acds/8.xml") << log_text();
}

}  // namespace features_midnight_daemon_test
