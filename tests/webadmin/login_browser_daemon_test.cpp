// The login page of a started pbx in headless Chromium (login_browser.py):
// every field has a label and Tab reaches each with a visible outline; a
// wrong password shows the error line; the administrator's name and password
// with Enter land on the system administrator's start page.
#include <map>
#include <sstream>

#include "tests/common/chromium_page.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/row_files.h"

namespace login_browser_daemon_test {

class login_browser_daemon : public daemon_test {};

TEST_F(login_browser_daemon, a_person_logs_in_with_keyboard_and_enter)
{
    // With a single domain an administrator's "auto" login lands on dom_index.htm, so two domains
    // keep reg_index.htm the expected page for that type too.
    write_domain_rows(dir, 1, "a.test");
    write_domain_rows(dir, 2, "b.test");
    // printf adds no line break, which would change the digest; md5sum prints a file name after
    // the 32 hex digits, hence the cut.
    std::string md5 = command_output("printf pw | md5sum").substr(0, 32);
    write_settings("<log_level>9</log_level><pw_pass>" + md5 + "</pw_pass>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();

    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/login_browser.py' --base '" + base +
                                        "' --account admin --password pw --wrong nope --screenshot '" +
                                        test_output_directory() + "/login.png' 2>&1");
    std::map<std::string, std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        size_t colon = line.find(": ");
        if (colon != std::string::npos)
            lines[line.substr(0, colon)] = line.substr(colon + 2);
        else if (!line.empty() && line.back() == ':')
            lines[line.substr(0, line.size() - 1)] = "";
    }
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["start url"], base + "/login.htm") << output;
    EXPECT_EQ(lines["fields"], "login_account login_password login_type lang login_cookie") << output;
    // The count comes first because lines[] inserts an empty value for a missing name, which would
    // let the next check pass without any report.
    EXPECT_EQ(lines.count("unlabelled"), 1u) << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    // Blanks around the list and the id match whole ids only. Each id has to be present; their
    // sequence is not checked.
    std::string order = " " + lines["tab order"] + " ";
    for (const char* id : {"login_account", "login_password", "login_type", "lang", "login_cookie", "login_submit"})
        EXPECT_NE(order.find(std::string(" ") + id + " "), std::string::npos) << id << ": " << output;
    EXPECT_EQ(lines["focus outline"], "solid 3px") << output;
    std::string shot = slurp_file(lines["screenshot"]);
    // The size is asserted first since substr(1, 3) throws on an empty string. A PNG file has
    // these letters after its first byte.
    ASSERT_GT(shot.size(), 100u) << output;
    EXPECT_EQ(shot.substr(1, 3), "PNG");
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    EXPECT_EQ(lines["wrong url"], base + "/login.htm") << output;
    EXPECT_EQ(lines["error text"], "Wrong account or password.") << output;
    EXPECT_EQ(lines["login url"], base + "/reg_index.htm") << output;
    EXPECT_NE(log_text().find("Login attempt with wrong password"), std::string::npos);
}

}
