// Pages of a started pbx as headless Chromium shows them
// (tests/common/chromium_page.h): the first visit's redirect to the login
// page, its style sheet applied, a screenshot in the test's output directory;
// the HTTPS port with the installation's certificate trusted and not.
#include <regex>

#include "tests/common/chromium_page.h"
#include "tests/common/daemon_runner.h"

namespace browser_pages_daemon_test {

class browser_pages_daemon : public daemon_test {
protected:
    std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(http_port) + path; }

    void put_html(const std::string& name, const std::string& content)
    {
        command_output("mkdir -p \"$(dirname '" + dir + "/html/" + name + "')\"");
        write_text_file(dir + "/html/" + name, content);
    }
};

TEST_F(browser_pages_daemon, chromium_is_sent_to_the_login_page_and_applies_its_style_sheet)
{
    // The login page links style.css; these rules make its use visible.
    put_html("style.css", "body { background-color: rgb(12, 34, 56); }\np { color: rgb(200, 210, 220); }\n");
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();

    chromium_view view = chromium_open(url("/"), {"--style=body=background-color", "--style=p=color", "--text=p"},
                                       "login.png");
    ASSERT_EQ(view.value("error"), "") << view.output;
    EXPECT_EQ(view.value("url"), url("/login.htm")) << view.output;
    EXPECT_EQ(view.value("style body background-color"), "rgba(12, 34, 56, 1)") << view.output;
    EXPECT_EQ(view.value("style p color"), "rgba(200, 210, 220, 1)") << view.output;
    EXPECT_NE(view.value("text p"), "") << view.output;
    EXPECT_EQ(view.value("text p").find('{'), std::string::npos) << "markers are expanded: " << view.output;
    std::string shot = slurp_file(view.value("screenshot"));
    ASSERT_GT(shot.size(), 100u) << view.output;
    EXPECT_EQ(shot.substr(1, 3), "PNG");
    EXPECT_NE(err().find("HTTP GET /style.css"), std::string::npos) << "the browser fetched it from the daemon";
}

TEST_F(browser_pages_daemon, chromium_trusts_the_installations_certificate_from_its_nss_database)
{
    write_settings("<log_level>9</log_level>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", https_port, 20)) << err();
    std::string pem = dir + "/certs/default.pem";
    ASSERT_FALSE(slurp_file(pem).empty());
    // A home whose NSS database trusts the certificate.
    std::string trusting = nss_trusting_home(pem, dir.substr(0, dir.rfind('/')) + "/trusting");
    ASSERT_FALSE(trusting.empty());

    std::string page = "https://127.0.0.1:" + std::to_string(https_port) + "/";
    chromium_view view = chromium_open(page, {"--home=" + trusting, "--text=p"}, "https.png");
    ASSERT_EQ(view.value("error"), "") << view.output;
    EXPECT_EQ(view.value("url"), page + "login.htm") << view.output;
    EXPECT_NE(view.value("text p"), "") << view.output;
    EXPECT_NE(view.value("title"), "Privacy error") << view.output;
    EXPECT_TRUE(wait_log("TLS 1.2+ client, current engine", 5)) << log_text();

    // Without the certificate in its database (the program's browser, with the
    // user's home, which never saw this daemon's key), Chromium refuses the
    // page on its certificate and never reaches the login page.
    chromium_view warned = chromium_open(page, {"--request-log"}, "https_untrusted.png");
    EXPECT_EQ(warned.value("request " + page).rfind("failed net::ERR_CERT_AUTHORITY_INVALID", 0), 0u)
        << warned.output;
    EXPECT_EQ(warned.value("url").find("login.htm"), std::string::npos) << warned.output;
}

}
