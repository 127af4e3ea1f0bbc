// The dial-plan pages in headless Chromium (dial_plan_browser.py) on a daemon
// started from doc/first.xml, with extension 202 made a domain
// administrator: 202 creates the plan "main" with the entry preference 10,
// trunk "provider", pattern "9*" and an empty replacement, and gives it to
// 201 on dom_ext.htm. Then 201 (sipp, Digest) dials 9123, and the provider
// (sipp on the trunk's address, the document's with a free port) gets one
// INVITE whose request-URI user is 123.
#include <map>
#include <regex>

#include "tests/common/chromium_page.h"
#include "tests/common/ports.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/sipp_trace.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace dial_plan_browser_daemon_test {

// Works from a whole start document instead of single row files: the text is edited before the pbx
// starts, and after the browser has saved, the tests look at the row files below dir.
class dial_plan_browser_daemon : public login_daemon_test::login_daemon {
protected:
    int provider_port = free_tcp_udp_port();    // the trunk's address, in place of the document's 5070

    // doc/first.xml with 202 as the domain's administrator (web password
    // pw202) and the provider on provider_port; the path of the copy.
    std::string first_document_with_administrator()
    {
        std::string document = slurp_file(std::string(PBX_SOURCE_DIR) + "/doc/first.xml");
        const std::string listed = "127.0.0.1:5070", ours = "127.0.0.1:" + std::to_string(provider_port);
        for (size_t at = document.find(listed); at != std::string::npos; at = document.find(listed, at))
            document.replace(at, listed.size(), ours);
        // The entry goes in before the last closing tag, so it stays inside the root element and
        // follows the document's own settings.
        size_t end = document.rfind("</Config>");
        EXPECT_NE(end, std::string::npos);
        document.insert(end, "  <SetEntry table=\"extensions\" row=\"2\">\n"
                             "    <Column name=\"admin\">true</Column>\n"
                             "    <Column name=\"web_pass\">pw202</Column>\n"
                             "  </SetEntry>\n");
        // The copy lies beside dir, not in it, which keeps it out of the tables the pbx stores
        // there.
        std::string path = dir + "/../first_with_admin.xml";
        write_text_file(path, document);
        return path;
    }

    // Raw text of the first such element, entities left encoded. An absent column and an empty one
    // both give "".
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        std::string text = slurp_file(dir + "/" + table + "/" + std::to_string(row) + ".xml");
        std::smatch m;
        return std::regex_search(text, m, std::regex("<" + column + ">([^<]*)</" + column + ">")) ? m[1].str()
                                                                                                  : "";
    }
};

TEST_F(dial_plan_browser_daemon, the_administrator_routes_9_through_main_to_the_provider)
{
    write_settings("<log_level>9</log_level><log_sip_dialog>true</log_sip_dialog><pw_pass>" + password_md5 +
                   "</pw_pass>");
    std::vector<std::string> args = foreground_args();
    args.insert(args.end(), {"--default", first_document_with_administrator()});
    start(args);
    // The open port only shows that the web server listens; the log line that follows shows that
    // the default document was taken up, which the browser's login as 202 depends on.
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    ASSERT_TRUE(wait_log("Restoring default configuration", 20)) << log_text();

    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/dial_plan_browser.py' --base '" + base +
                                        "' --account 202@pbx.example.org --password pw202 --screenshot '" +
                                        test_output_directory() + "/dom_dialplan_edit.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    // Checked first, because a script that stopped early leaves keys out, and operator[] turns a
    // missing key into "".
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["plans"], "Default main") << output;
    EXPECT_EQ(lines["rows"], "new 9*") << "the new row (preference 0 in the order) above preference 10\n" << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    // Preference, trunk name, cmc, pattern, replacement: the cmc and the replacement are empty.
    EXPECT_EQ(lines["csv"], "10;provider;;9*;|") << output;
    EXPECT_EQ(lines["chosen"], "main") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    std::string plans = command_output("grep -l '<name>main</name>' '" + dir + "'/dial_plan/*.xml");
    // A path ending in dial_plan/2.xml gives 2, since atoi stops at the dot. Without a match the
    // text is empty, rfind's npos plus 1 wraps to 0, and the result 0 fails the assertion.
    int plan = atoi(plans.substr(plans.rfind('/') + 1).c_str());
    ASSERT_GT(plan, 1) << plans;
    EXPECT_EQ(cell("users", 1, "dial_plan"), std::to_string(plan)) << "201's plan";

    std::string provider_folder = dir + "/../provider", phone_folder = dir + "/../phone";
    command_output("mkdir -p '" + provider_folder + "' '" + phone_folder + "'");
    // The provider is started before the phone, so that it is there when the call is routed.
    pid_t provider = sipp_start("tests/webadmin/scenarios/uas_provider_busy.xml", provider_port, provider_folder);
    ASSERT_GT(provider, 0);
    pid_t phone = sipp_start("tests/webadmin/scenarios/uac_201_dials_digest.xml", free_tcp_udp_port(), phone_folder,
                             sip_port, {"-key", "number", "9123", "-au", "201", "-ap", "Change-Me-201", "-auth_uri", "9123@localhost"});
    ASSERT_GT(phone, 0);
    // Both sipp processes are waited for before the trace is read, so the provider's messages are
    // complete by then.
    EXPECT_EQ(sipp_exit_code(phone, 40), 0) << sipp_messages(phone_folder) << log_text();
    EXPECT_EQ(sipp_exit_code(provider, 20), 0) << slurp_file(provider_folder + "/sipp.txt") << log_text();
    std::string trace = sipp_messages(provider_folder);
    EXPECT_EQ(sipp_received_requests(trace, "INVITE"), 1) << trace;
    std::string invite;
    for (const std::string& m : sipp_received_messages(trace))
        if (m.rfind("INVITE ", 0) == 0)
            invite = m;
    std::smatch user;
    std::string line = sip_first_line(invite);
    ASSERT_TRUE(std::regex_search(line, user, std::regex("^INVITE sips?:([^@;>]*)@"))) << trace;
    EXPECT_EQ(user[1].str(), "123") << line;
}

}  // namespace dial_plan_browser_daemon_test
