// The system administrator's settings pages in headless Chromium
// (admin_settings_browser.py): the log level set on reg_logging.htm reaches
// pbx.xml, the password set on reg_settings.htm logs in and the empty one no
// longer does, a value with markup shows as text in its field, and saving
// every settings page as the browser shows it leaves pbx.xml byte for byte
// as it was, both passwords included. Screenshots go to the test's output
// folder.
#include "tests/common/chromium_page.h"
#include "tests/webadmin/login_daemon_fixture.h"
#include "tests/webadmin/settings_pages.h"

namespace admin_settings_browser_daemon_test {

class admin_settings_browser_daemon : public login_daemon_test::login_daemon {
protected:
    std::string stored(const std::string& key) { return settings_file_value(dir, key); }
};

TEST_F(admin_settings_browser_daemon, the_administrator_sets_the_log_level_and_the_password_and_saves_every_page)
{
    // The web ports of the command line are this run's only: pbx.xml keeps
    // its own, which saving the ports page as shown must not move.
    start_web("<email_pass>smtp-secret-9</email_pass><sys_name>&lt;/x&gt;&amp;&quot;</sys_name>"
              "<languages_web>en de</languages_web>",
              false);
    std::string pages;
    for (const settings_page& page : settings_pages())
        pages += (pages.empty() ? "" : ",") + page.page;
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/admin_settings_browser.py' --base '" + url("") +
                                        "' --dir '" + dir + "' --shots '" + test_output_directory() +
                                        "' --pages '" + pages + "' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["log_level"], "7") << output;
    EXPECT_EQ(stored("log_level"), "7");
    EXPECT_EQ(stored("pw_pass"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(stored("email_pass"), "smtp-secret-9");
    EXPECT_EQ(lines["sys_name"], "</x>&\"") << output;
    EXPECT_EQ(stored("sys_name"), "</x>&\"");
    EXPECT_EQ(lines["login abc"], url("/reg_index.htm")) << output;
    EXPECT_EQ(lines["login empty"], "refused") << output;
    EXPECT_EQ(lines["saved"], std::regex_replace(pages, std::regex(","), " ")) << output;
    EXPECT_EQ(lines["changed"], "") << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    EXPECT_EQ(lines["titles"], "") << output;
    std::string shot = slurp_file(lines["screenshot"]);
    ASSERT_GT(shot.size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());
}

}  // namespace admin_settings_browser_daemon_test
