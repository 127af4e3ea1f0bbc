// The settings form of a started pbx, driven with curl: a table of POSTs of
// the system administrator (password pairs, the administrator's name,
// unknown fields, the host files written under hostroot/), a value with
// markup characters through pbx.xml and back onto its page, and what a domain
// administrator's save and the pages' sources give away: nothing.
#include "tests/webadmin/login_daemon_fixture.h"
#include "tests/webadmin/settings_pages.h"

namespace system_settings_daemon_test {

using login_daemon_test::answer;

const char abc_md5[] = "900150983cd24fb0d6963f7d28e17f72";

class system_settings_daemon : public login_daemon_test::login_daemon {
protected:
    std::string admin;

    // The administrator from 127.0.0.1 with the empty password; the SMTP
    // password is stored.
    void start_admin()
    {
        start_web("<email_pass>smtp-secret-9</email_pass>", false);
        admin = log_in(new_session(), "login_account=admin&login_password=&login_type=system&login=1", "reg_index.htm");
    }

    answer post(const std::string& session, const std::string& page, const std::string& body)
    {
        return curl("-H 'Cookie: session=" + session + "' --data-raw '" + body + "' '" + url("/" + page) + "'");
    }

    std::string settings_file() { return slurp_file(dir + "/pbx.xml"); }

    std::string stored(const std::string& key) { return settings_file_value(dir, key); }

    // The words after the time of each host-actions.log line.
    std::vector<std::string> host_actions()
    {
        std::vector<std::string> out;
        std::istringstream lines(slurp_file(dir + "/host-actions.log"));
        for (std::string line; std::getline(lines, line);)
            if (line.size() > 20)
                out.push_back(line.substr(20, line.find(' ', 20) - 20));
        return out;
    }
};

TEST_F(system_settings_daemon, one_table_of_posts_of_the_administrator)
{
    start_admin();
    struct row {
        const char* what;
        std::string body;
        std::vector<std::pair<std::string, std::string>> stored;   // key, value in pbx.xml afterwards
        std::vector<std::string> new_host_actions;
    } rows[] = {
        {"pair abc/abd", "save=true&pw_pass1=abc&pw_pass2=abd&log_level=7&sys_name=north",
         {{"pw_pass", ""}, {"log_level", "7"}, {"sys_name", "north"}}, {}},
        {"pair abc/abc", "save=true&pw_pass1=abc&pw_pass2=abc", {{"pw_pass", abc_md5}}, {}},
        {"pair unchanged", "save=true&pw_pass1=********&pw_pass2=********&email_pass=********&email_pass2=********",
         {{"pw_pass", abc_md5}, {"email_pass", "smtp-secret-9"}}, {}},
        {"name admin", "save=true&pw_user=admin", {{"pw_user", "admin"}}, {}},
        {"name a@b", "save=true&pw_user=a%40b", {{"pw_user", "admin"}}, {}},
        {"name @x", "save=true&pw_user=%40x", {{"pw_user", "@x"}}, {}},
        {"name back", "save=true&pw_user=admin", {{"pw_user", "admin"}}, {}},
        {"nosuch", "save=true&nosuch=1", {{"log_level", "7"}}, {}},
        {"eth1_dhcp", "save=true&eth1_dhcp=dhcp", {{"eth1_dhcp", "dhcp"}}, {}},
        {"eth0_address", "save=true&eth0_address=10.1.2.3", {{"eth0_address", "10.1.2.3"}}, {}},
    };
    for (const row& r : rows) {
        size_t actions_before = host_actions().size();
        std::string before = settings_file();
        answer a = post(admin, "reg_settings.htm", r.body);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << r.what;
        for (const auto& [key, value] : r.stored)
            EXPECT_EQ(stored(key), value) << r.what << ": " << key;
        std::vector<std::string> actions = host_actions();
        EXPECT_EQ(std::vector<std::string>(actions.begin() + (long)std::min(actions_before, actions.size()), actions.end()),
                  r.new_host_actions)
            << r.what;
        if (std::string(r.what) == "nosuch")
            EXPECT_EQ(settings_file(), before) << "an unknown field changed pbx.xml";
    }
    // The host files went under the working directory's hostroot, and no
    // host action was recorded for them.
    EXPECT_NE(slurp_file(dir + "/hostroot/etc/network/interfaces").find("\niface eth1 inet dhcp\n"), std::string::npos);
    EXPECT_NE(slurp_file(dir + "/hostroot/etc/bind/named.conf").find(" forwarders {\n"), std::string::npos);
    // The new password logs in; the empty one no longer does.
    log_in(new_session(), "login_account=admin&login_password=abc&login_type=system&login=1", "reg_index.htm");
    answer empty = login(new_session(), "login_account=admin&login_password=&login_type=system&login=1");
    EXPECT_EQ(empty.header("Location"), "") << empty.text;
}

TEST_F(system_settings_daemon, a_value_with_markup_is_stored_and_shown_as_text)
{
    start_admin();
    // </x>&" as the form encodes it.
    answer a = post(admin, "reg_system.htm", "save=true&sys_name=%3C%2Fx%3E%26%22");
    EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(command_output("xmllint --noout '" + dir + "/pbx.xml' 2>&1; echo $?"), "0\n") << settings_file();
    EXPECT_EQ(stored("sys_name"), "</x>&\"");
    std::string page = get("/reg_system.htm", admin).body();
    EXPECT_EQ(page.find("</x>"), std::string::npos) << "the value became markup";
    std::smatch field;
    ASSERT_TRUE(std::regex_search(page, field, std::regex("<input id=\"sys_name\"[^>]*value=\"([^\"]*)\"")))
        << page;
    EXPECT_EQ(field[1].str(), "&#60;/x&#62;&#38;&#34;");
}

// The daemon runs on the web ports of its command line; pbx.xml keeps the
// default ports, which the page shows and which saving it keeps.
TEST_F(system_settings_daemon, the_ports_page_shows_the_files_web_ports_not_the_ones_of_this_run)
{
    start_admin();
    std::string page = get("/reg_ports.htm", admin).body();
    std::smatch http, https;
    ASSERT_TRUE(std::regex_search(page, http, std::regex("<input id=\"ip_http_port\"[^>]*value=\"([^\"]*)\""))) << page;
    ASSERT_TRUE(std::regex_search(page, https, std::regex("<input id=\"ip_https_port\"[^>]*value=\"([^\"]*)\"")));
    EXPECT_EQ(http[1].str(), "80");
    EXPECT_EQ(https[1].str(), "443");
    post(admin, "reg_ports.htm", "save=true&ip_http_port=" + http[1].str() + "&ip_https_port=" + https[1].str());
    EXPECT_EQ(stored("ip_http_port"), "80");
    EXPECT_EQ(stored("ip_https_port"), "443");
    // The daemon still answers on the port of this run.
    EXPECT_EQ(get("/reg_ports.htm", admin).status(), "HTTP/1.1 200 Ok");
}

TEST_F(system_settings_daemon, the_pages_speak_german_when_the_login_chose_it)
{
    start_web("<languages_web>en de</languages_web>", false);
    std::string german =
        log_in(new_session(), "login_account=admin&login_password=&login_type=system&lang=de&login=1", "reg_index.htm");
    std::string page = get("/reg_logging.htm", german).body();
    for (const char* text : {"<h1>Protokollierung</h1>", "<legend>Ereigniskategorien</legend>",
                             ">Protokollstufe (0 bis 9)</label>", "<nobr>Einstellungen</nobr>", "<nobr>Protokoll</nobr>",
                             ">Speichern</button>", "<option value=\"true\" selected=\"selected\">Ja</option>"})
        EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
}

TEST_F(system_settings_daemon, a_domain_administrator_saves_nothing_and_no_page_shows_a_secret)
{
    start_admin();
    post(admin, "reg_settings.htm", "save=true&pw_pass1=abc&pw_pass2=abc");
    ASSERT_EQ(stored("pw_pass"), abc_md5);
    std::string before = settings_file();
    std::string domain_admin =
        log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1", "dom_index.htm");
    answer refused = post(domain_admin, "dom_index.htm", "save=true&log_level=9&sys_name=evil");
    EXPECT_EQ(refused.status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(settings_file(), before);
    EXPECT_EQ(post(domain_admin, "reg_logging.htm", "save=true&log_level=9").status(),
              "HTTP/1.1 403 Permission Denied");
    EXPECT_EQ(settings_file(), before);

    std::vector<settings_page> pages = settings_pages();
    ASSERT_GE(pages.size(), 17u);
    for (const settings_page& page : pages) {
        answer shown = get("/" + page.page, admin);
        EXPECT_EQ(shown.status(), "HTTP/1.1 200 Ok") << page.page;
        EXPECT_NE(shown.body().find("id=\"settings_save\""), std::string::npos) << page.page;
        EXPECT_EQ(shown.body().find(abc_md5), std::string::npos) << page.page;
        EXPECT_EQ(shown.body().find("smtp-secret-9"), std::string::npos) << page.page;
        EXPECT_EQ(shown.body().find("Unknown SSI"), std::string::npos) << page.page;
    }
    // The help page names every settings page.
    answer help = get("/reg_help.htm", admin);
    EXPECT_EQ(help.status(), "HTTP/1.1 200 Ok");
    for (const settings_page& page : pages)
        EXPECT_NE(help.body().find("<a href=\"" + page.page + "\">"), std::string::npos) << page.page;
    EXPECT_EQ(log_text().find("Unknown SSI command"), std::string::npos) << log_text();
}

}  // namespace system_settings_daemon_test
