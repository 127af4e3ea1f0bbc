// The account search and the shared form scripts of a started pbx in headless
// Chromium (lookup_pages_browser.py): the administrator of a.test types "ann"
// on dom_account_search.htm, sees Anna and the hunt group "Annex line" and
// opens Anna's page with the keyboard; on a test page that uses the scripts
// (tests/webcontent/data/script_fixture.htm, served from html/), suggestions
// come within a second and are picked by the arrow keys and Enter, a taken
// name is marked, a table sorts by mouse and by Enter, codecs move by button
// and by keyboard; a screenshot of that page.
#include "tests/common/chromium_page.h"
#include "tests/webcontent/lookup_daemon_fixture.h"

namespace lookup_pages_browser_daemon_test {

class lookup_pages_browser_daemon : public lookup_daemon_test::lookup_daemon {};

TEST_F(lookup_pages_browser_daemon, the_account_search_and_the_form_scripts_work_by_keyboard)
{
    command_output("mkdir -p '" + dir + "/html' && cp '" + std::string(PBX_SOURCE_DIR) +
                   "/tests/webcontent/data/script_fixture.htm' '" + dir + "/html/'");
    start_two_domains();
    std::string base = url("");
    std::string shot = test_output_directory() + "/script_fixture.png";
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webcontent/lookup_pages_browser.py' --base '" + base +
                                        "' --account 100@a.test --password pw100 --fixture script_fixture.htm"
                                        " --screenshot '" + shot + "' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;

    EXPECT_EQ(lines["search hits"], "201 \u2013 Anna D1 | 300 \u2013 Annex line") << output;
    EXPECT_EQ(lines["search live"], "Accounts found: 2") << output;
    EXPECT_EQ(lines["search expanded"], "true") << output;
    EXPECT_EQ(lines["opened url"], base + "/dom_ext.htm?id=14") << output;
    EXPECT_EQ(lines["opened names"], "201") << output;

    // The time is a figure under this machine's load, not a speed goal: only
    // a list that never comes while typing fails here.
    ASSERT_NE(lines["suggest seconds"], "") << output;
    EXPECT_LT(std::stod(lines["suggest seconds"]), 10.0) << output;
    printf("suggestions after %s s, taken name marked after %s s\n", lines["suggest seconds"].c_str(),
           lines["taken seconds"].c_str());
    EXPECT_EQ(lines["suggest hits"].rfind("20 \u2013 Twenty | 200 \u2013 F0 D0 | 201 \u2013 Anna D1 | ", 0), 0u) << output;
    EXPECT_EQ(lines["suggest live"], "Found: 11") << output;
    EXPECT_EQ(lines["picked"], "200") << output;
    EXPECT_EQ(lines["picked event"], "200/F0") << output;
    EXPECT_EQ(lines["escape hidden"], "true") << output;

    ASSERT_NE(lines["taken seconds"], "") << output;
    EXPECT_LT(std::stod(lines["taken seconds"]), 10.0) << output;
    EXPECT_EQ(lines["taken message"], "This name is taken") << output;
    EXPECT_EQ(lines["free invalid"], "None") << output;
    EXPECT_EQ(lines["flag invalid"], "true") << output;
    EXPECT_EQ(lines["agents message"], "No account 999") << output;

    EXPECT_EQ(lines["sort mouse"], "alice Bob Carol") << output;
    EXPECT_EQ(lines["sort enter"], "9 20 100") << output;
    EXPECT_EQ(lines["sort enter again"], "100 20 9") << output;
    EXPECT_EQ(lines["sort aria"], "None descending None") << output;

    EXPECT_EQ(lines["codecs button"], "pcmu pcma gsm") << output;
    EXPECT_EQ(lines["codecs keys"], "pcmu pcma gsm g722") << output;
    EXPECT_EQ(lines["codecs order"], "pcmu pcma g722 gsm") << output;
    EXPECT_EQ(lines["codecs value"], "pcmu pcma g722 gsm") << output;
    EXPECT_EQ(lines["select all"], "3") << output;
    EXPECT_EQ(lines["toggle"], "True true") << output;

    EXPECT_GT(slurp_file(lines["search screenshot"]).size(), 100u) << output;
    std::string png = slurp_file(lines["screenshot"]);
    ASSERT_GT(png.size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());
}

}  // namespace lookup_pages_browser_daemon_test
