// Form actions of a logged-in session asked for by a GET, from outside: curl
// with and without Origin and Referer, and headless Chromium following a
// rel="noreferrer" link from a page of another origin (which sends the
// session's SameSite=Lax cookie and neither header). An action that changes
// anything runs from a GET only with an Origin or Referer of this host;
// otherwise the page is served and one line logged. POSTs without either
// header, and actions that only choose what the page shows, run as before.
#include <map>

#include "tests/common/chromium_page.h"
#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"

namespace form_origin_daemon_test {

class form_origin_daemon : public daemon_test {
protected:
    std::string base;
    std::string admin;

    void start_logged_in()
    {
        std::string md5 = command_output("printf pw | md5sum").substr(0, 32);
        write_settings("<log_level>9</log_level><pw_pass>" + md5 + "</pw_pass>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
        base = "http://127.0.0.1:" + std::to_string(http_port);
        std::string first = command_output("curl -s -i '" + base + "/'");
        size_t at = first.find("session=");
        ASSERT_NE(at, std::string::npos) << first;
        admin = first.substr(at + 8, 20);
        std::string login = command_output("curl -s -i -H 'Cookie: session=" + admin +
                                           "' -d 'login_account=admin&login_password=pw&login_type=system&login=1' '" +
                                           base + "/login.htm'");
        ASSERT_NE(login.find("Location: reg_index.htm"), std::string::npos) << login;
        size_t renewed = login.find("session=");
        if (renewed != std::string::npos)
            admin = login.substr(renewed + 8, 20);
    }

    std::string status_of(const std::string& curl_arguments)
    {
        std::string answer =
            command_output("curl -s -i --max-time 30 -H 'Cookie: session=" + admin + "' " + curl_arguments);
        return answer.substr(0, answer.find("\r\n"));
    }
};

TEST_F(form_origin_daemon, a_get_runs_a_changing_action_only_with_an_origin_or_referer_of_this_host)
{
    start_logged_in();
    struct origin_case {
        const char* name;
        std::string arguments;
        const char* action;
        const char* refusal;    // the line of a refusal; null: the action runs
    } cases[] = {
        {"a get without either header", "'" + base + "/reg_index.htm?restart=1'", "restart",
         "Form action restart from 127.0.0.1 refused: a GET without Origin or Referer"},
        {"a get with a referer of this host", "-H 'Referer: " + base + "/reg_index.htm' '" + base +
                                                  "/reg_index.htm?restart=1'", "restart", nullptr},
        {"a get with an origin of this host", "-H 'Origin: " + base + "' '" + base + "/reg_index.htm?restart=1'",
         "restart", nullptr},
        {"a get with a referer of another host", "-H 'Referer: http://evil.test/x.htm' '" + base +
                                                     "/reg_index.htm?restart=1'", "restart",
         "Form actions refused: http://evil.test/x.htm is not the host"},
        {"a post without either header", "-d 'restart=1' '" + base + "/reg_index.htm'", "restart", nullptr},
    };
    for (const origin_case& c : cases) {
        // restart asks the host to reboot: the request is only recorded.
        std::string ran = "Host action requested: reboot";
        int ran_before = count_in_log(ran);
        int refused_before = c.refusal ? count_in_log(c.refusal) : 0;
        EXPECT_EQ(status_of(c.arguments), "HTTP/1.1 200 Ok") << c.name << ": the page is served either way";
        if (c.refusal == nullptr) {
            EXPECT_TRUE(wait_log_count(ran, ran_before + 1, 5)) << c.name;
        } else {
            EXPECT_TRUE(wait_log_count(c.refusal, refused_before + 1, 5)) << c.name;
            EXPECT_EQ(count_in_log(c.refusal), refused_before + 1) << c.name << ": one line";
            EXPECT_EQ(count_in_log(ran), ran_before) << c.name << ": the action ran";
        }
    }
    // An action that only chooses the view runs from a bare GET: the domain
    // page shows the domain it switched to (the system administrator starts
    // without one).
    std::string cookie = "curl -s --max-time 30 -H 'Cookie: session=" + admin + "' ";
    EXPECT_NE(command_output(cookie + "'" + base + "/dom_index.htm'").find("id=\"current_domain\"><"),
              std::string::npos);
    EXPECT_NE(command_output(cookie + "'" + base + "/dom_index.htm?gotodomain=localhost'")
                  .find("id=\"current_domain\">localhost<"),
              std::string::npos);
}

TEST_F(form_origin_daemon, a_browser_following_a_noreferrer_link_from_another_site_runs_nothing)
{
    start_logged_in();
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/web/cross_site_link.py' --base '" + base + "' --account admin --password pw"
                                        " --target '/reg_index.htm?restart=1' --other-host 127.0.0.2"
                                        " --same-page /reg_index.htm 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["login url"], base + "/reg_index.htm") << output;
    EXPECT_EQ(lines["cross referer page"].rfind("http://127.0.0.2:", 0), 0u) << output;
    EXPECT_EQ(lines["cross url"], base + "/reg_index.htm?restart=1") << output;
    EXPECT_EQ(lines["same url"], base + "/reg_index.htm?restart=1") << output;
    // The cross-site click was refused with its line; the same-site one ran.
    EXPECT_TRUE(wait_log("Form action restart from 127.0.0.1 refused: a GET without Origin or Referer", 5))
        << log_text();
    EXPECT_TRUE(wait_log_count("Host action requested: reboot", 1, 5)) << log_text();
    EXPECT_EQ(count_in_log("Host action requested: reboot"), 1) << log_text();
    EXPECT_EQ(count_in_log("Form action restart from 127.0.0.1 refused"), 1) << log_text();
}

}
