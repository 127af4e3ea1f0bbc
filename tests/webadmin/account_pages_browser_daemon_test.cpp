// The account pages of a started pbx in headless Chromium
// (account_pages_browser.py): a domain administrator creates "301/carol" with
// a SIP password on dom_acclist.htm, which then registers with sipsak; on
// dom_ext.htm the new extension gets a forwarding number, do-not-disturb
// unticked and a picture, all stored in its rows; no field lacks a label and
// no page shows the password.
#include <map>

#include "tests/common/chromium_page.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace account_pages_browser_daemon_test {

class account_pages_browser_daemon : public login_daemon_test::login_daemon {};

TEST_F(account_pages_browser_daemon, a_domain_administrator_creates_and_edits_an_extension)
{
    // The address sipsak registers at names domain a.test too.
    write_row_file(dir, "domain_alias", 3, {{"domain", "1"}, {"name", "127.0.0.1"}});
    start_web();
    // The fixture's accounts end at 21: the new one is 22.
    ASSERT_EQ(slurp_file(dir + "/users/index.txt"), "22");
    std::string picture = dir + "/../face.bmp";
    std::string picture_bytes = "BM" + std::string(60, '\x7f');
    write_text_file(picture, picture_bytes);
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output(
        "/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/webadmin/account_pages_browser.py' --base '" +
        base + "' --account 100@a.test --password pw100 --names 301/carol --sip-password c-secret --id 22 --cfa 202" +
        " --picture '" + picture + "' --screenshot '" + test_output_directory() + "/dom_ext.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["created url"], base + "/dom_acclist.htm") << output;
    EXPECT_EQ(lines["acclist unlabelled"], "") << output;
    EXPECT_EQ(lines["names"], "301 carol") << output;
    EXPECT_EQ(lines["dnd before"], "false") << output;
    EXPECT_EQ(lines["password shown"], "********") << output;
    EXPECT_EQ(lines["ext unlabelled"], "") << output;
    EXPECT_EQ(lines["saved url"], base + "/dom_ext.htm") << output;
    EXPECT_EQ(lines["cfa after"], "202") << output;
    EXPECT_EQ(lines["dnd after"], "false") << output;
    std::string shot = slurp_file(lines["screenshot"]);
    ASSERT_GT(shot.size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    std::string user_row = slurp_file(dir + "/users/22.xml");
    int row = std::stoi(user_row.substr(user_row.find("<id>") + 4));
    EXPECT_EQ(extension_cell(row, "password"), "c-secret");
    EXPECT_EQ(extension_cell(row, "cfa"), "202");
    EXPECT_EQ(extension_cell(row, "dnd"), "false");
    EXPECT_EQ(extension_cell(row, "picture"), "http://{x-pre-http}/images/picture22.bmp");
    EXPECT_EQ(slurp_file(dir + "/recordings/picture22.bmp"), picture_bytes);
    EXPECT_EQ(log_text().find("c-secret"), std::string::npos);

    std::string registered = command_output("timeout 20 sipsak -U -i -vvv -x 60 -u 301 -a c-secret -s sip:301@127.0.0.1:" +
                                            std::to_string(sip_port) + " 2>&1; echo exit=$?");
    EXPECT_NE(registered.find("exit=0"), std::string::npos) << registered;
}

}  // namespace account_pages_browser_daemon_test
