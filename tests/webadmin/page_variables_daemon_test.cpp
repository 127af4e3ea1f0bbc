// Page variables of a started daemon seen with curl (web_session_daemon shows
// the session's variables): fixture templates in html/ fetched by a domain
// administrator and by the system administrator, secrets and the
// configuration export only for the latter; a Host header that tries to
// break out of a link; an alias of another domain named for deletion.
#include "runtime/encoding.h"
#include "tests/common/text.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace page_variables_daemon_test {

using login_daemon_test::answer;

// The daemon's answer for a session variable holding value.
std::string variable_answer(const std::string& value)
{
    // The daemon answers in hex, which keeps blanks in a value unambiguous: for the value 2 the
    // expected line is "var 32".
    return "var " + text_of(to_hex(str_of(value), false));
}

// Templates may be written before or after start_and_log_in(), but page() and ask() need it to
// have run, since it opens the control connection and fills both session ids.
class page_variables_daemon : public login_daemon_test::login_daemon {
protected:
    std::string domain_admin;
    std::string system_admin;

    void SetUp() override
    {
        // The base fixture is set up first, then the program to run is chosen; nothing starts
        // until start_and_log_in().
        login_daemon::SetUp();
        use_line_daemon("web_session_daemon", "PBX_WEB_SESSION_DAEMON_PORT");
    }

    void put_html(const std::string& name, const std::string& content)
    {
        command_output("mkdir -p '" + dir + "/html'");
        write_text_file(dir + "/html/" + name, content);
    }

    // a.test with the user 201 (SIP password sip-secret-201) and its
    // administrator 100, b.test with 301 and a second alias 302 of it; both
    // administrators logged in.
    void start_and_log_in()
    {
        // Rows and settings are on disk before start(), so the daemon finds them when it comes up.
        write_domain_rows(dir, 1, "a.test");
        write_domain_rows(dir, 2, "b.test");
        // The first number is the account id, which the tests pass as ?id=11; 201 is only the name
        // in the domain.
        write_account_rows(dir, 11, 1, "extensions", "201", {{"web_pass", "pw201"}, {"password", "sip-secret-201"}});
        write_account_rows(dir, 12, 1, "extensions", "100", {{"web_pass", "pw100"}, {"admin", "true"}});
        write_account_rows(dir, 21, 2, "extensions", "301", {{"web_pass", "pw301"}});
        // Alias 22 belongs to account 21 in domain 2, outside the reach of the administrator of
        // domain 1.
        write_row_file(dir, "user_alias", 22, {{"user", "21"}, {"domain", "2"}, {"name", "302"}});
        // Some template cases depend on these values: log_level 9 selects the option 9 and not 5,
        // and web_width 900 less the template's 200 gives 700.
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 +
                       "</pw_pass><email_pass>mail-secret</email_pass><web_width>900</web_width>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        connect_control(30);
        // The account's admin flag is what takes this login to the domain pages; the system
        // administrator below logs in with the password of the settings instead.
        domain_admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                              "dom_index.htm");
        system_admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                              "reg_index.htm");
    }

    std::string page(const std::string& path, const std::string& session)
    {
        // A wrong status is reported without ending the test, so the caller still gets the body
        // and its own comparison shows what came instead.
        answer a = get(path, session);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << path << "\n" << a.text.substr(0, 400);
        return a.body();
    }
};

TEST_F(page_variables_daemon, secrets_and_the_export_only_for_the_system_administrator)
{
    // The square brackets fence off each expansion, so one that writes nothing still shows up as
    // [].
    put_html("secrets.htm",
             "{ssi load admin}[{ssi varh pw_pass}][{ssi rvar email_pass}]"
             "[{ssi load extensions id password}{ssi varh password}]"
             "[<option selected=\"{ssi dbsel extensions:password:id sip-secret-201}\">]"
             "[{ssi xml-config}]");
    start_and_log_in();
    // Opening the page with id=11 leaves the id in the session, where the template's load of the
    // extensions row looks for it. Both sessions need their own visit.
    ASSERT_EQ(get("/dom_index.htm?id=11", domain_admin).status(), "HTTP/1.1 200 Ok");
    ASSERT_EQ(get("/dom_index.htm?id=11", system_admin).status(), "HTTP/1.1 200 Ok");

    std::string domain_view = page("/secrets.htm", domain_admin);
    // The option stays unselected although the template names the right SIP password; a selected
    // option would confirm a guessed secret without showing it.
    EXPECT_EQ(domain_view, "[][********][********][<option>][]");
    EXPECT_EQ(domain_view.find("secret"), std::string::npos) << domain_view;

    std::string system_view = page("/secrets.htm", system_admin);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; the export that follows is too long to spell out.
    EXPECT_EQ(system_view.rfind("[" + password_md5 + "][mail-secret][sip-secret-201][<option selected=\"selected\">][", 0),
              0u)
        << system_view.substr(0, 300);
    EXPECT_NE(system_view.find("&#60;Config"), std::string::npos) << "the export, escaped";
    // The first mail-secret begins at offset 35, after a bracket, 32 hex digits and two more
    // brackets. Starting at 40 skips it, so a hit must come from the export.
    EXPECT_NE(system_view.find("mail-secret", 40), std::string::npos) << "the export holds the settings";
}

TEST_F(page_variables_daemon, a_host_header_cannot_break_out_of_a_link)
{
    put_html("link.htm", "<a href=\"{ssi link}\">x</a>");
    start_and_log_in();
    // The quote and angle brackets of the header must arrive as numeric entities, which keeps the
    // whole host inside the href attribute.
    answer a = get("/link.htm", system_admin, "-H 'Host: x\"><script>'");
    EXPECT_EQ(a.body(), "<a href=\"http://x&#34;&#62;&#60;script&#62;/link.htm?auth=basic\">x</a>") << a.text;
}

TEST_F(page_variables_daemon, fixture_templates_run_with_a_session)
{
    // The template, what it writes, and a session variable it leaves behind.
    struct template_case {
        const char* text;
        const char* expanded;
        // An empty name means the case leaves no variable to check.
        const char* variable;
        const char* value;
    } cases[] = {
        {"<input checked=\"{ssi check fax on}\">", "<input>", "", ""},
        {"<input checked=\"{ssi checkn fax on}\">", "<input checked=\"checked\">", "", ""},
        {"<option selected=\"{ssi rsel log_level 9}\">", "<option selected=\"selected\">", "", ""},
        {"<option selected=\"{ssi rsel log_level 5}\">", "<option>", "", ""},
        {"{ssi set page 2 3}", "", "page", "2"},
        {"{ssi allow a.htm b.htm}", "", "allow", "a.htm b.htm"},
        {"{ssi load extensions id first_name last=display_name agent_login}", "", "agent_login", "false"},
        {"{ssi button save b1 1 check(this)}",
         "<input type=\"submit\" class=\"cSubmit\" value=\"Save\" name=\"b1\" id=\"b1\" tabindex=\"1\" onclick=\"return check(this);\" />",
         "", ""},
        {"{ssi button save b1 1 check}",
         "<input type=\"submit\" class=\"cSubmit\" value=\"Save\" name=\"b1\" id=\"b1\" tabindex=\"1\" onclick=\"return check();\" />",
         "", ""},
        {"{ssi button save b1}", "<input type=\"submit\" class=\"cSubmit\" value=\"Save\" name=\"b1\" id=\"b1\" />", "", ""},
        {"{ssi web_width 200}", "700", "", ""},
        {"{ssi header2_v4 sub home usr_index.htm $pstngw x}",
         "<a class=\"subnav\" href=\"usr_index.htm\"><img src=\"img/pointer.png\" height=\"8\" width=\"7\" />Home</a>", "", ""},
    };
    start_and_log_in();
    write_text_file(dir + "/calyx-external-application.txt", "vendor Acme\ntarget _self\n");
    // The load case reads the row of the id held in the session, so account 11 has to be chosen
    // before the loop.
    ASSERT_EQ(get("/dom_index.htm?id=11", domain_admin).status(), "HTTP/1.1 200 Ok");
    int n = 0;
    for (const template_case& c : cases) {
        // A file name of its own for each case keeps one template's result from being taken for
        // another's.
        std::string name = "t" + std::to_string(n++) + ".htm";
        put_html(name, c.text);
        EXPECT_EQ(page("/" + name, domain_admin), c.expanded) << c.text;
        // All cases run in one session, so the variable is asked for right after its page, before
        // a later template can change it.
        if (*c.variable)
            EXPECT_EQ(ask("var " + domain_admin + " " + c.variable), variable_answer(c.value)) << c.text;
    }
    // No variable called ext exists in this session, so the load has no row to look up and must
    // say so in the log.
    put_html("noindex.htm", "{ssi load extensions ext first_name}");
    page("/noindex.htm", domain_admin);
    EXPECT_TRUE(wait_log("load: Index ext not set", 10)) << log_text();
}

TEST_F(page_variables_daemon, a_domain_administrator_cannot_delete_an_alias_of_another_domain)
{
    put_html("aliases.htm", "{ssi delete_user_alias}done");
    start_and_log_in();
    // The refusal is silent: the page answers 200 and "done" in both cases, so only the row file
    // tells whether the alias was deleted.
    EXPECT_EQ(page("/aliases.htm?delalias=22", domain_admin), "done");
    EXPECT_FALSE(slurp_file(dir + "/user_alias/22.xml").empty()) << "the alias of b.test is still there";
    // The request variable is used up even by a refused deletion, so a later page of the session
    // cannot repeat it.
    EXPECT_EQ(ask("var " + domain_admin + " delalias"), "unset");
    // The system administrator may.
    EXPECT_EQ(page("/aliases.htm?delalias=22", system_admin), "done");
    // The row file may vanish a little after the answer, hence the polling; a missing file reads
    // as empty.
    EXPECT_TRUE(wait_until([&] { return slurp_file(dir + "/user_alias/22.xml").empty(); }, 10));
}

}
