// From outside: click_to_dial_daemon (pbx with a line command that starts
// click-to-dial calls as the web dispatcher will). An extension with no
// registration and no cell phone for click-to-dial cannot be rung: both
// kinds answer failure and log "c2d: create call failed" or "c2d2: create
// call failed"; a malformed command starts nothing.
#include <gtest/gtest.h>

#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"

namespace click_to_dial_daemon_test {

class click_to_dial_daemon : public line_daemon_test {
protected:
    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("click_to_dial_daemon", "PBX_CLICK_TO_DIAL_DAEMON_PORT");
        write_domain_rows(dir, 1, "localhost", {{"camp_enabled", "false"}});
        write_account_rows(dir, 41, 1, "extensions", "41", {{"password", "pw41"}});
        write_settings("<log_level>9</log_level>");
        start(foreground_args());
        connect_control(30);
    }
};

TEST_F(click_to_dial_daemon, an_extension_that_cannot_be_rung_gives_failure_and_the_log_line)
{
    struct start_case {
        const char* command;
        const char* logged;
    } cases[] = {
        {"c2d 41 41 202", "c2d: create call failed"},
        {"c2d2 41 41 +15550100", "c2d2: create call failed"},
    };
    for (const start_case& c : cases) {
        EXPECT_EQ(ask(c.command), "failed") << c.command;
        EXPECT_TRUE(wait_log(c.logged, 20)) << c.command << "\n" << log_text();
    }
    EXPECT_EQ(ask("c2d 41 41"), "error");
    EXPECT_EQ(ask("c2d x 41 202"), "error");
}

}  // namespace click_to_dial_daemon_test
