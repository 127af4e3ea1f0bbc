// The user portal's start page of a started daemon: a user whose web language
// is German logs in through the login page in headless Chromium
// (portal_browser.py) and lands on usr_index.htm in the portal frame, with
// the main menu entry marked, German labels, the sub-menu entries of the
// agent's queues and without the watch list, a hostile first name shown as
// text, and every link reached by Tab. The watch-list entry with its setting
// on is seen with curl.
#include <sstream>

#include "tests/common/chromium_page.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"

namespace portal_browser_daemon_test {

const char* const hostile_name = "<img src=x onerror=alert(1)>";

class portal_browser_daemon : public daemon_test {
protected:
    std::string base() { return "http://127.0.0.1:" + std::to_string(http_port); }

    // a.test with the user 201 (German, do not disturb, agent of the queues
    // 501 and 502, which its showacd column names as 502 501 501).
    void start_portal(const std::string& settings)
    {
        write_domain_rows(dir, 1, "a.test");
        write_account_rows(dir, 11, 1, "extensions", "201",
                           {{"web_pass", "pw201"}, {"lang_web", "de"}, {"first_name", hostile_name},
                            {"display_name", "Muster"}, {"dnd", "true"}, {"showacd", "502 501 501"}});
        write_account_rows(dir, 31, 1, "acds", "501", {{"agents", "201"}});
        write_account_rows(dir, 32, 1, "acds", "502", {{"agents", "201"}});
        write_settings("<log_level>9</log_level>" + settings);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    // The start page's body after a login with curl.
    std::string start_page_with_curl()
    {
        std::string jar = dir + "/cookies.txt";
        command_output("curl -s -o /dev/null -c '" + jar + "' -b '" + jar + "' -L '" + base() + "/'");
        return command_output("curl -s -c '" + jar + "' -b '" + jar +
                              "' -L -d 'login_account=201@a.test&login_password=pw201&login_type=auto&login=1' '" +
                              base() + "/login.htm'");
    }
};

TEST_F(portal_browser_daemon, a_german_user_lands_on_the_start_page_in_the_portal_frame)
{
    start_portal("<usr_change_watch></usr_change_watch>");
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webcontent/portal_browser.py' --base '" + base() +
                                        "' --account 201@a.test --password pw201 --screenshot '" +
                                        test_output_directory() + "/usr_index.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["alert"], "none") << "the name's markup ran: " << output;
    EXPECT_EQ(lines["login url"], base() + "/usr_index.htm") << output;
    EXPECT_EQ(lines["selected"], "Start") << output;
    EXPECT_EQ(lines["main menu"], "Start|Einstellungen|Listen|Status") << output;
    EXPECT_EQ(lines["sub menu"],
              "usr_redirection.htm=Umleitung|usr_mailbox.htm=Mailbox|usr_email.htm=E-Mail|usr_adrbook.htm=Adressbuch|"
              "usr_acd.htm?sq=501=501|usr_acd.htm?sq=502=502")
        << "no watch list while its setting is empty: " << output;
    EXPECT_EQ(lines["name"], std::string(hostile_name) + " Muster") << output;
    EXPECT_EQ(lines["numbers"], "201") << output;
    EXPECT_EQ(lines["dnd"], "dnd-on") << output;

    std::string reached = " " + lines["tab links"] + " ";
    std::istringstream links(lines["links"]);
    int count = 0;
    for (std::string link; links >> link; count++)
        EXPECT_NE(reached.find(" " + link + " "), std::string::npos) << "Tab does not reach " << link << ": " << output;
    EXPECT_GT(count, 20) << output;

    std::string shot = slurp_file(lines["screenshot"]);
    ASSERT_GT(shot.size(), 100u) << output;
    EXPECT_EQ(shot.substr(1, 3), "PNG");
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    std::string source = start_page_with_curl();
    EXPECT_NE(source.find("&#60;img src=x onerror=alert(1)&#62; Muster"), std::string::npos) << source;
    EXPECT_EQ(source.find("<img src=x"), std::string::npos) << source;
}

TEST_F(portal_browser_daemon, the_watch_list_entry_shows_when_its_setting_is_true)
{
    start_portal("<usr_change_watch>true</usr_change_watch>");
    std::string source = start_page_with_curl();
    EXPECT_NE(source.find("<a class=\"subnav\" href=\"usr_lists.htm\"><img src=\"img/pointer.png\" height=\"8\" "
                          "width=\"7\" />Beobachtete Nebenstellen</a>"),
              std::string::npos)
        << source;
}

}
