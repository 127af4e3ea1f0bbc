// The domain pages in headless Chromium (domains_browser.py) on a daemon
// started from doc/first.xml: the system administrator creates example.test
// with the alias ex.test from a domain export holding extension 301, sees
// both names and the totals in the list, switches to the domain and sets its
// time zone and country code, which land in the domain's row file. 301 then
// registers with sipsak and the domain's status page counts it.
#include <map>
#include <regex>

#include "tests/common/chromium_page.h"
#include "tests/common/text.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace domains_browser_daemon_test {

using login_daemon_test::answer;

class domains_browser_daemon : public login_daemon_test::login_daemon {
protected:
    // A domain export ("domain.xml" first) with extension 301 and its SIP
    // password.
    std::string write_archive()
    {
        std::string path = dir + "/../example.tar";
        write_text_file(dir + "/../domain.xml",
                        "<?xml version=\"1.0\"?>\r\n<domain><users><type>extensions</type><primary>301</primary>"
                        "<pd>301</pd><body><password>secret301</password><first_name>Ed</first_name></body></users>"
                        "</domain>");
        command_output("cd '" + dir + "/..' && python3 -c \"import tarfile; t = tarfile.open('example.tar', 'w', format=tarfile.GNU_FORMAT); "
                       "t.add('domain.xml', arcname='domain.xml'); t.close()\"");
        return path;
    }

    // The id of the domain whose domain_alias row holds the name, "" when none.
    std::string domain_of(const std::string& name)
    {
        std::string files = command_output("grep -l '<name>" + name + "</name>' '" + dir + "'/domain_alias/*.xml");
        std::string file = files.substr(0, files.find('\n'));
        std::smatch m;
        std::string row = slurp_file(file);
        return std::regex_search(row, m, std::regex("<domain>([0-9]+)</domain>")) ? m[1].str() : "";
    }

    std::string cell(const std::string& table, const std::string& id, const std::string& column)
    {
        std::string row = slurp_file(dir + "/" + table + "/" + id + ".xml");
        std::smatch m;
        return std::regex_search(row, m, std::regex("<" + column + ">([^<]*)</" + column + ">")) ? m[1].str() : "";
    }
};

TEST_F(domains_browser_daemon, the_administrator_creates_lists_enters_and_sets_up_a_domain)
{
    write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
    ASSERT_TRUE(start_with_first_document()) << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    std::string archive = write_archive();
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/domains_browser.py' --base '" + base +
                                        "' --password pw --archive '" + archive + "' --screenshot '" +
                                        test_output_directory() + "/reg_domains.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    EXPECT_EQ(lines["created"], "Saved the domain example.test") << output;
    EXPECT_EQ(lines["names"], "ex.test example.test localhost pbx.example.org") << output;
    EXPECT_EQ(lines["totals"], "Total 2 3 0") << "two domains; 201 and 202 of localhost, 301 of the export\n"
                                               << output << log_text();
    EXPECT_EQ(lines["current"], "example.test") << output;
    EXPECT_EQ(lines["tz"], "Europe/Berlin") << output;
    EXPECT_EQ(lines["country"], "49") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    std::string domain = domain_of("example.test");
    ASSERT_NE(domain, "");
    EXPECT_EQ(domain_of("ex.test"), domain);
    EXPECT_EQ(cell("domains", domain, "tz"), "Europe/Berlin");
    EXPECT_EQ(cell("domains", domain, "country_code"), "49");

    std::string registered = command_output("timeout 20 sipsak -U -vvv -x 300 -u 301 -a secret301 -p 127.0.0.1:" +
                                            std::to_string(sip_port) + " -s sip:301@example.test 2>&1; echo exit=$?");
    EXPECT_NE(registered.find("exit=0"), std::string::npos) << registered;
    std::string admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                               "reg_index.htm");
    get("/dom_index.htm?gotodomain=example.test", admin);
    answer status = get("/dom_status.htm", admin);
    EXPECT_NE(status.body().find("id=\"registrations\">1<"), std::string::npos) << status.body();
}

}  // namespace domains_browser_daemon_test
