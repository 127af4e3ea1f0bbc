// The personal assistant console of a started pbx in headless Chromium
// (pac_browser.py): 201 logs in on login.htm as "personal assistant
// console" and lands on pac_user.htm; 202, whose console watches 201, logs
// in too. 201 reaches the do-not-disturb button with Tab and presses Enter:
// the button and 201's tile show it, the state answer reads "true", and
// 202's page shows it within 2 s; Enter again restores it. 201's first name
// holds markup and shows as text. The Call button of a watched tile sends a
// MakeCall that the server runs and refuses, as 201 has no phone to ring:
// the notice says that the request failed.
#include "tests/common/chromium_page.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"

namespace pac_browser_daemon_test {

class pac_browser_daemon : public daemon_test {};

TEST_F(pac_browser_daemon, the_do_not_disturb_button_reaches_a_watching_console)
{
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 201, 1, "extensions", "201",
                       {{"web_pass", "pw201"}, {"pacusers", "2*"}, {"first_name", "<b>Ann</b> & Co"}, {"dnd", "false"}});
    write_account_rows(dir, 202, 1, "extensions", "202", {{"web_pass", "pw202"}, {"pacusers", "201"}});
    write_account_rows(dir, 203, 1, "extensions", "203", {{"first_name", "Bob"}});
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();

    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webcontent/pac_browser.py' --base '" + base +
                                        "' --account 201@localhost --password pw201 --watcher 202@localhost"
                                        " --watcher-password pw202 --screenshot '" +
                                        test_output_directory() + "/pac_user.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["login url"], base + "/pac_user.htm") << output;
    EXPECT_EQ(lines["own tile"], "201 offline") << output;
    EXPECT_EQ(lines["watcher before"], "offline") << output;
    EXPECT_NE(lines["tab reached"], "no") << output;
    EXPECT_EQ(lines["focus outline"], "solid 3px") << output;
    EXPECT_EQ(lines["pressed"], "true") << output;
    EXPECT_EQ(lines["own tile after"], "dnd") << output;
    EXPECT_EQ(lines["dnd answer"], "true") << output;
    EXPECT_EQ(lines["watcher after"], "dnd") << output;
    EXPECT_LE(std::stod("0" + lines["watcher seconds"]), 2.0) << output;
    EXPECT_EQ(lines["name text"], "<b>Ann</b> & Co") << output;
    EXPECT_EQ(lines["pressed again"], "false") << output;
    EXPECT_EQ(lines["dnd answer again"], "false") << output;
    EXPECT_EQ(lines["watcher again"], "offline") << output;
    EXPECT_EQ(lines["call notice"], "The request failed.") << output;
    EXPECT_TRUE(wait_log("c2d: create call failed", 5)) << log_text();
    EXPECT_EQ(lines["search call"], "201 201") << output;
    for (const char* shot : {"screenshot", "watcher screenshot"}) {
        std::string png = slurp_file(lines[shot]);
        ASSERT_GT(png.size(), 100u) << output;
        EXPECT_EQ(png.substr(1, 3), "PNG");
        printf("%s: %s\n", shot, lines[shot].c_str());
    }
}

}  // namespace pac_browser_daemon_test
