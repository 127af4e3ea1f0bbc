// The trunk pages in headless Chromium (trunk_browser.py): a domain
// administrator creates the registering trunk "prov" with the keyboard; the
// provider's registrar (sipp) checks its Digest answer and grants it; the
// list shows the state and the REGISTER link, which registers it once more;
// the password is on no page and in no log line.
#include <map>

#include "tests/common/chromium_page.h"
#include "tests/webadmin/trunk_daemon_fixture.h"

namespace trunk_daemon_test {

TEST_F(trunk_daemon, a_domain_administrator_creates_a_registering_trunk_in_the_browser)
{
    start_trunks();
    start_registrar();
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output(
        "/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/webadmin/trunk_browser.py' --base '" + base +
        "' --account 100@a.test --password pw100 --registrar 127.0.0.1:" + std::to_string(registrar_port) +
        " --secret '" + trunk_password + "' --screenshot '" + test_output_directory() + "/dom_trunk_edit.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    int id = trunk_id("prov");
    ASSERT_GT(id, 0) << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    EXPECT_EQ(lines["trunk"], std::to_string(id)) << output;
    EXPECT_EQ(lines["pass"], "********") << output;
    EXPECT_EQ(lines["text"], "RegPass: ********") << output;
    EXPECT_NE(lines["state"].find("prov (" + std::to_string(id) + ") 4930555"), std::string::npos) << output;
    EXPECT_NE(lines["state"].find("200 OK (Refresh interval"), std::string::npos) << output;
    EXPECT_NE(lines["register"].find("dom_trunks.htm?trunkreg=" + std::to_string(id)), std::string::npos) << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    EXPECT_EQ(cell("trunks", id, "reg_pass"), trunk_password);
    EXPECT_TRUE(wait_log("Web interface triggered reregistration of trunk " + std::to_string(id), 10)) << output;
    EXPECT_TRUE(wait_until([&] { return granted() >= 2; }, 20)) << sipp_messages(dir);
    EXPECT_EQ(log_text().find(trunk_password), std::string::npos);
}

}  // namespace trunk_daemon_test
