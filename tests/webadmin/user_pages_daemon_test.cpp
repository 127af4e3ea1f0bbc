// The user portal's settings pages and the login page's language select in a
// started pbx, seen with curl: the select offers the languages of the
// setting, a login that chose German gets the pages in German, every page
// answers for a user, and Save posts `editaccount`, which stores the fields
// a user may change; the agent's queue page logs him in to his queues and
// out again.
#include "tests/webadmin/login_daemon_fixture.h"

namespace user_pages_daemon_test {

using login_daemon_test::answer;

class user_pages_daemon : public login_daemon_test::login_daemon {};

TEST_F(user_pages_daemon, the_login_language_select_and_the_pages_in_that_language)
{
    write_account_rows(dir, 31, 1, "acds", "500", {{"jump", "201"}, {"all_agents", "201"}});
    start_web("<languages_web>en de</languages_web>");
    std::string visitor = new_session();
    answer login_page = get("/login.htm", visitor);
    EXPECT_NE(login_page.body().find("<label for=\"lang\">Language</label>\n"
                                     "<select id=\"lang\" name=\"lang\" class=\"cCombo\">\r\n"
                                     "<option value=\"\" selected=\"selected\">As set for the account</option>\r\n"
                                     "<option value=\"en\">English</option>\r\n"
                                     "<option value=\"de\">Deutsch</option>\r\n</select>\r\n"),
              std::string::npos)
        << login_page.text;

    std::string user = log_in(visitor, "login_account=201@a.test&login_password=pw201&login_type=user&lang=de&login=1",
                              "usr_index.htm");
    struct page_case {
        const char* page;
        const char* title;
        bool form;
    } pages[] = {
        {"usr_settings.htm", "Einstellungen", true},       {"usr_redirection.htm", "Umleitung", true},
        {"usr_email.htm", "E-Mail", true},                 {"usr_feature_codes.htm", "Sterncodes", false},
        {"usr_status.htm", "Status", false},       {"usr_acd.htm", "orva PBX", true},
    };
    for (const page_case& c : pages) {
        answer page = get(std::string("/") + c.page, user);
        EXPECT_EQ(page.status(), "HTTP/1.1 200 Ok") << c.page;
        EXPECT_NE(page.body().find(std::string("<title>") + c.title + "</title>"), std::string::npos)
            << c.page << "\n" << page.body();
        EXPECT_EQ(page.body().find("name=\"editaccount\"") != std::string::npos, c.form) << c.page;
    }
    for (const char* core : {"usr_core_settings.htm", "usr_core_redirection.htm", "usr_core_email.htm",
                             "usr_core_feature_codes.htm"})
        EXPECT_EQ(get(std::string("/") + core, visitor).status().find("200"), std::string::npos)
            << core << ": a form body is no page for a visitor";

    // Save stores what a user may change (the forwarding) and keeps the rest:
    // the password shown as "********", the names.
    answer saved = curl("-H 'Cookie: session=" + user +
                        "' -d 'first_name=Eve&cfa=300&password=********&editaccount=true' '" +
                        url("/usr_redirection.htm") + "'");
    EXPECT_EQ(saved.status(), "HTTP/1.1 200 Ok") << saved.text;
    EXPECT_EQ(extension_cell(11, "cfa"), "300");
    EXPECT_EQ(extension_cell(11, "first_name"), "");
    EXPECT_EQ(extension_cell(11, "web_pass"), "pw201");

    // The agent page's buttons: agent_login is no column, but logs in and out.
    struct agent_case {
        const char* value;
        bool listed;
    } agent_steps[] = {{"true", true}, {"false", false}};
    for (const agent_case& c : agent_steps) {
        answer posted = curl("-H 'Cookie: session=" + user + "' -d 'agent_login=" + c.value +
                             "&editaccount=true' '" + url("/usr_acd.htm") + "'");
        EXPECT_EQ(posted.status(), "HTTP/1.1 200 Ok") << posted.text;
        std::string queue = slurp_file(dir + "/acds/31.xml");
        EXPECT_EQ(queue.find("<agents>201</agents>") != std::string::npos, c.listed) << c.value << "\n" << queue;
        EXPECT_NE(posted.body().find(c.listed ? "class=\"state-on\"" : "class=\"state-off\""), std::string::npos)
            << posted.body();
    }

    // The voicemail mail is one of the styles the mail is sent in (a box
    // stored "true", with which no mail went out).
    std::string form = get("/usr_email.htm", user).body();
    EXPECT_NE(form.find("<select id=\"email_vmail\" name=\"email_vmail\">"), std::string::npos) << form;
    for (const char* style : {"none", "plain", "attach"})
        EXPECT_NE(form.find(std::string("<option value=\"") + style + "\""), std::string::npos) << style << form;
}

}  // namespace user_pages_daemon_test
