// The logins of a started pbx, driven from outside with curl on 127.0.0.1 and
// 127.0.0.2: the login form with its pauses, levels and remembered logins,
// logout, the trusted address, the console login, single-request Basic and
// "post.htm" logins, the form actions' permissions and origin check, and
// multipart bodies. What the pages do not show yet (a session's variables,
// the fields a form action is handed) is read from web_session_daemon, pbx
// with a line hook.
#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

#include "tests/common/table_rows.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace login_daemon_test {

TEST_F(login_daemon, the_administrator_is_redirected_after_a_second_and_a_wrong_password_costs_five)
{
    start_web();
    std::string session = new_session();
    ASSERT_EQ(session.size(), 20u);
    answer ok = login(session, "login_account=admin&login_password=pw&login_type=system&login=1");
    EXPECT_EQ(ok.status(), "HTTP/1.1 302 Moved Temporarily") << ok.text;
    EXPECT_EQ(ok.header("Location"), "reg_index.htm");
    EXPECT_GE(ok.seconds, 1.0);
    EXPECT_TRUE(wait_log("Administrator logged in from 127.0.0.1", 5)) << log_text();
    EXPECT_EQ(get("/reg_index.htm", ok.session_cookie()).status(), "HTTP/1.1 200 Ok");

    std::string other = new_session();
    answer form = get("/login.htm", other);
    EXPECT_NE(form.body().find("id=\"login_form\""), std::string::npos) << form.text;
    EXPECT_EQ(form.body().find("id=\"login_error\""), std::string::npos) << "no error line before a login";
    steady::time_point served_at;
    std::thread side([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        get("/robots.txt");
        served_at = steady::now();
    });
    answer wrong = login(other, "login_account=admin&login_password=nope&login_type=system&login=1");
    steady::time_point wrong_at = steady::now();
    side.join();
    EXPECT_LT(served_at, wrong_at) << "another connection waited for the pause";
    EXPECT_GE(wrong.seconds, 5.0);
    EXPECT_EQ(wrong.status(), "HTTP/1.1 200 Ok") << wrong.text;
    EXPECT_NE(wrong.body().find("id=\"login_error\""), std::string::npos) << wrong.body();
    EXPECT_NE(log_text().find("Login attempt with wrong password"), std::string::npos);
    // The typed password is kept nowhere the page could show it.
    EXPECT_EQ(wrong.body().find("nope"), std::string::npos);
}

// A session that has not logged in lives 60 seconds: a wrong password typed
// 57 seconds after the first visit outlives it in its 5-second pause.
TEST_F(login_daemon, a_session_gone_during_the_pause_gets_204)
{
    start_web();
    auto begin = steady::now();
    std::string session = new_session();
    std::this_thread::sleep_until(begin + std::chrono::milliseconds(57500));
    answer late = login(session, "login_account=admin&login_password=nope&login_type=system&login=1");
    EXPECT_EQ(late.text, "HTTP/1.1 204 No Content\r\nContent-Type: text/html\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(wait_log("Session expired during waiting", 5)) << log_text();
}

TEST_F(login_daemon, auto_login_with_one_domain_lands_on_the_domain_page)
{
    start_web("", true, false);
    std::string session = new_session();
    session = log_in(session, "login_account=admin&login_password=pw&login_type=auto&login=1", "dom_index.htm");
    EXPECT_EQ(get("/dom_index.htm", session).status(), "HTTP/1.1 200 Ok");
}

TEST_F(login_daemon, an_empty_administrator_password_opens_only_to_the_local_host)
{
    start_web("", false);
    std::string remote = new_session("127.0.0.2");
    answer refused = login(remote, "login_account=admin&login_password=&login_type=system&login=1", "127.0.0.2");
    EXPECT_EQ(refused.status(), "HTTP/1.1 200 Ok") << refused.text;
    EXPECT_NE(refused.body().find("id=\"login_error\""), std::string::npos);
    std::string local = new_session();
    answer accepted = login(local, "login_account=admin&login_password=&login_type=system&login=1");
    EXPECT_EQ(accepted.header("Location"), "reg_index.htm") << accepted.text;
    // A non-empty password never matches the empty one.
    std::string guess = new_session();
    EXPECT_EQ(login(guess, "login_account=admin&login_password=x&login_type=system&login=1").header("Location"), "");
    // post.htm needs an administrator password.
    answer post = get("/post.htm?user=admin&pass=&file=reg_index.htm");
    EXPECT_EQ(post.status(), "HTTP/1.1 404 Not Found") << post.text;
    EXPECT_NE(post.body().find("Please use parameters \"user\", \"pass\" and \"file\" to provide "
                               "credentals and to specify which file to fetch"),
              std::string::npos)
        << post.body();
}

TEST_F(login_daemon, levels_see_their_own_pages_and_logout_ends_the_session)
{
    start_web();
    std::string domain_admin = new_session();
    domain_admin = log_in(domain_admin, "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                          "dom_index.htm");
    // Both pages on one connection: the refusal does not end it.
    answer both = curl("-H 'Cookie: session=" + domain_admin + "' '" + url("/reg_index.htm") + "' '" +
                       url("/dom_index.htm") + "'");
    EXPECT_EQ(both.status(), "HTTP/1.1 403 Permission Denied") << both.text;
    EXPECT_NE(both.text.find("HTTP/1.1 200 Ok"), std::string::npos) << both.text;

    std::string user = new_session();
    user = log_in(user, "login_account=201@a.test&login_password=pw201&login_type=auto&login=1", "usr_index.htm");
    EXPECT_EQ(get("/dom_index.htm", user).status(), "HTTP/1.1 403 Permission Denied");
    EXPECT_EQ(get("/usr_index.htm", user).status(), "HTTP/1.1 200 Ok");

    answer out = get("/logout.htm", user);
    EXPECT_EQ(out.status(), "HTTP/1.1 200 Ok");
    EXPECT_NE(out.body().find("id=\"login_form\""), std::string::npos) << out.text.substr(0, 400);
    // The session is gone: its id gets a new anonymous session.
    answer page = get("/usr_index.htm", user);
    EXPECT_EQ(page.header("Location"), "login.htm") << page.text.substr(0, 400);
    EXPECT_EQ(page.session_cookie().size(), 20u);
    EXPECT_NE(page.session_cookie(), user);
}

TEST_F(login_daemon, basic_credentials_serve_one_request_and_write_only_user_columns)
{
    start_web();
    answer challenge = get("/usr_index.htm?auth=basic");
    EXPECT_EQ(challenge.text, "HTTP/1.1 401 Unauthorized\r\nWww-Authenticate: Basic REALM=\"orva PBX\"\r\n"
                              "Content-Type: text/plain\r\nContent-Length: 22\r\n\r\nUnauthorized request\r\n");

    answer dnd = get("/usr_index.htm?auth=basic&name=dnd&value=true", "", "-u 201@a.test:pw201");
    EXPECT_EQ(dnd.status(), "HTTP/1.1 200 Ok") << dnd.text;
    EXPECT_EQ(dnd.session_cookie(), "") << "no session is handed out";
    EXPECT_EQ(extension_cell(11, "dnd"), "true");

    answer admin = get("/usr_index.htm?auth=basic&name=admin&value=true", "", "-u 201@a.test:pw201");
    EXPECT_EQ(admin.status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(extension_cell(11, "admin"), "false");
    EXPECT_TRUE(wait_log("Basic login of 201 may not change admin", 5)) << log_text();

    // Wrong credentials: the pause, then the challenge again.
    answer wrong = get("/usr_index.htm?auth=basic&name=dnd&value=false", "", "-u 201@a.test:nope");
    EXPECT_GE(wrong.seconds, 5.0);
    EXPECT_EQ(wrong.status(), "HTTP/1.1 401 Unauthorized") << wrong.text;
    EXPECT_EQ(extension_cell(11, "dnd"), "true");
}

TEST_F(login_daemon, the_host_header_names_the_domain_without_its_port)
{
    write_domain_rows(dir, 3, "::1");
    write_account_rows(dir, 31, 3, "extensions", "401", {{"web_pass", "pw401"}});
    start_web();
    answer console = get("/pac_login.htm?login_account=201&login_password=pw201", "", "-H 'Host: a.test:8080'");
    EXPECT_EQ(console.header("Location"), "pac_user.htm") << console.text;
    answer basic = get("/usr_index.htm?auth=basic&name=cfa&value=555", "", "-u 201:pw201 -H 'Host: A.test:8080'");
    EXPECT_EQ(basic.status(), "HTTP/1.1 200 Ok") << basic.text;
    EXPECT_EQ(extension_cell(11, "cfa"), "555");
    // The domain named as a parameter of the user.
    answer named = get("/usr_index.htm?auth=basic", "", "-u '201;domain=a.test:pw201'");
    EXPECT_EQ(named.status(), "HTTP/1.1 200 Ok") << named.text;
    // An IPv6 literal loses its brackets as well.
    answer literal = get("/pac_login.htm?login_account=401&login_password=pw401", "", "-H 'Host: [::1]:8080'");
    EXPECT_EQ(literal.header("Location"), "pac_user.htm") << literal.text;
    std::string user = new_session();
    answer form = curl("-H 'Host: a.test:8080' -H 'Cookie: session=" + user +
                       "' -d 'login_account=201&login_password=pw201&login_type=auto&login=1' '" +
                       url("/login.htm") + "'");
    EXPECT_EQ(form.header("Location"), "usr_index.htm") << form.text;
}

TEST_F(login_daemon, a_provisioning_password_opens_accounts_only_when_it_is_not_the_shipped_one)
{
    start_web();
    answer own = get("/usr_index.htm?auth=basic", "", "-u 301@b.test:tulip99");
    EXPECT_EQ(own.status(), "HTTP/1.1 200 Ok") << own.text;
    answer shipped = get("/usr_index.htm?auth=basic", "", "-u 201@a.test:marigold");
    EXPECT_EQ(shipped.status(), "HTTP/1.1 401 Unauthorized") << shipped.text;
    EXPECT_GE(shipped.seconds, 5.0);
}

TEST_F(login_daemon, a_trusted_address_becomes_administrator_without_a_password)
{
    start_web("<pw_trusted>127.0.0.1</pw_trusted>");
    answer root = get("/");
    EXPECT_EQ(root.header("Location"), "reg_index.htm") << root.text;
    EXPECT_TRUE(wait_log("Administrator logged in from 127.0.0.1", 5));
    EXPECT_EQ(get("/reg_index.htm", root.session_cookie()).status(), "HTTP/1.1 200 Ok");
    // Another address is not listed.
    EXPECT_EQ(get("/", "", "", "127.0.0.2").header("Location"), "login.htm");
}

TEST_F(login_daemon, the_default_trusted_list_trusts_nobody_and_the_console_logs_in_with_its_page)
{
    start_web();
    EXPECT_EQ(get("/").header("Location"), "login.htm");
    answer console = get("/pac_login.htm?login_account=201@a.test&login_password=pw201");
    EXPECT_EQ(console.header("Location"), "pac_user.htm") << console.text;
    EXPECT_EQ(console.session_cookie().size(), 20u);
    EXPECT_EQ(get("/pac_user.htm", console.session_cookie()).status(), "HTTP/1.1 200 Ok");
    answer wrong = get("/pac_login.htm?login_account=201@a.test&login_password=pw");
    EXPECT_EQ(wrong.status(), "HTTP/1.1 404 Not found") << wrong.text;
    EXPECT_NE(wrong.body().find("Username or password are not correct"), std::string::npos);
    // Without a domain part the Host header names the domain: 127.0.0.1 is none.
    EXPECT_EQ(get("/pac_login.htm?login_account=201&login_password=pw201").status(), "HTTP/1.1 404 Not found");
}

TEST_F(login_daemon, refused_form_actions_run_nothing)
{
    start_web();
    std::string user = new_session();
    user = log_in(user, "login_account=201@a.test&login_password=pw201&login_type=user&login=1", "usr_index.htm");
    for (const char* action : {"save", "deletetrunk", "trunkdel", "adddomain", "adddialplan", "savedial"}) {
        answer a = curl("-H 'Cookie: session=" + user + "' -d '" + action + "=1&name=sneaky&log_sip_level=4' '" +
                        url("/reg_index.htm") + "'");
        EXPECT_EQ(a.status(), "HTTP/1.1 403 Permission Denied") << action;
    }
    answer usr = curl("-H 'Cookie: session=" + user + "' -d 'adrbookdel=7' '" + url("/usr_index.htm") + "'");
    EXPECT_EQ(usr.status(), "HTTP/1.1 200 Ok");
    // The ungated deletion runs and refuses an entry that is not the user's.
    ASSERT_TRUE(wait_log("Form action adrbookdel from ", 5)) << log_text();
    EXPECT_TRUE(wait_log("refused: the entry is not this login's", 5)) << log_text();
    EXPECT_EQ(log_text().find("Setting log_sip_level changed"), std::string::npos);
    EXPECT_EQ(command_output("grep -l '<name>sneaky</name>' '" + dir + "'/dial_plan/*.xml 2>/dev/null"), "")
        << "the refused adddialplan stored nothing";

    std::string domain_admin = new_session();
    domain_admin = log_in(domain_admin, "login_account=100@a.test&login_password=pw100&login_type=auto&login=1", "dom_index.htm");
    EXPECT_EQ(get("/dom_index.htm?id=21", domain_admin).status(), "HTTP/1.1 200 Ok");
    EXPECT_TRUE(wait_log("Warning: someone from a.test trying to access b.test domain user", 5)) << log_text();

    std::string admin = new_session();
    admin = log_in(admin, "login_account=admin&login_password=pw&login_type=system&login=1", "reg_index.htm");
    std::string host = "127.0.0.1:" + std::to_string(http_port);
    // The settings form (save) shows that it ran by the setting it changed.
    answer evil = curl("-H 'Cookie: session=" + admin + "' -H 'Origin: http://evil.test' -d 'save=1&log_sip_level=8' '" +
                       url("/reg_index.htm") + "'");
    EXPECT_EQ(evil.status(), "HTTP/1.1 200 Ok");
    EXPECT_TRUE(wait_log("Form actions refused: http://evil.test is not the host " + host, 5));
    EXPECT_EQ(log_text().find("Setting log_sip_level changed"), std::string::npos);
    answer same = curl("-H 'Cookie: session=" + admin + "' -H 'Origin: http://" + host +
                       "' -d 'save=1&log_sip_level=8' '" + url("/reg_index.htm") + "'");
    EXPECT_EQ(same.status(), "HTTP/1.1 200 Ok");
    EXPECT_TRUE(wait_log("Setting log_sip_level changed to 8", 5));
    // The image button of save counts as save, which comes first in the
    // chain: adddomain does not run; the bulk action runs as well.
    ASSERT_NE(slurp_file(dir + "/users/21.xml"), "");
    curl("-H 'Cookie: session=" + admin + "' -d 'adddomain=1&primary_name=chained.test&save.x=3&delete_selected=1"
         "&extensions_21=on&log_sip_level=6' '" + url("/reg_index.htm") + "'");
    EXPECT_TRUE(wait_log("Setting log_sip_level changed to 6", 5)) << log_text();
    EXPECT_EQ(slurp_file(dir + "/users/21.xml"), "") << "the bulk delete of the ticked alias ran";
    EXPECT_EQ(command_output("grep -l chained.test '" + dir + "'/domains/*.xml '" + dir +
                             "'/domain_alias/*.xml 2>/dev/null"),
              "")
        << "adddomain made a domain";
    // clearlog takes no image button.
    curl("-H 'Cookie: session=" + admin + "' -d 'clearlog.x=3&welcome=1' '" + url("/reg_index.htm") + "'");
    EXPECT_TRUE(wait_log("Form action welcome from 127.0.0.1: account 0 is not one this login may act on", 5))
        << log_text();
    EXPECT_NE(get("/reg_logfile.htm", admin).body().find("Setting log_sip_level changed to 6"), std::string::npos)
        << "clearlog emptied the log";

    // post.htm runs the form of the named page as the administrator, for one request.
    answer post = get("/post.htm?user=admin&pass=pw&file=reg_index.htm&restart=1");
    EXPECT_EQ(post.status(), "HTTP/1.1 200 Ok") << post.text.substr(0, 300);
    EXPECT_EQ(post.session_cookie(), "");
    EXPECT_TRUE(wait_log("Host action requested: reboot", 5)) << log_text();
}

TEST_F(login_daemon, the_domain_administrator_classes_follow_their_settings)
{
    // Address-book row 11 of a.test: the ungated white list reaches it.
    write_row_file(dir, "adrbook", 11, {{"domain", "1"}, {"number", "555"}});
    start_web("<ac_dom_admin>false</ac_dom_admin><dp_dom_admin>no</dp_dom_admin>");
    ASSERT_TRUE(wait_log("Table adrbook: Finished reading 1 rows", 40)) << log_text();
    std::string domain_admin = new_session();
    domain_admin = log_in(domain_admin, "login_account=100@a.test&login_password=pw100&login_type=auto&login=1", "dom_index.htm");
    auto post = [&](const std::string& fields) {
        curl("-H 'Cookie: session=" + domain_admin + "' -d '" + fields + "' '" + url("/dom_index.htm") + "'");
    };
    post("delete_selected=1&extensions_11=on&white_list=1");
    EXPECT_TRUE(wait_until([&] {
        std::vector<dumped_row> rows = read_table_rows(dir, "adrbook");
        return rows.size() == 1 && rows[0]["type"] == "white";
    }, 5)) << "the white list runs though delete_selected is refused";
    EXPECT_NE(slurp_file(dir + "/users/11.xml"), "") << "ac_dom_admin is false";
    post("adddialplan=1&name=opened");
    EXPECT_NE(command_output("grep -l '<name>opened</name>' '" + dir + "'/dial_plan/*.xml 2>/dev/null"), "")
        << "only \"false\" closes dp_dom_admin";
    post("addtrunk=1&name=gate&type=gateway");
    EXPECT_TRUE(wait_log("Adding new trunk gate (id=1, type=gateway) in domain a.test", 5))
        << "trunk_dom_admin is open by default";
}

TEST_F(login_daemon, failed_logins_lead_to_the_black_list)
{
    start_web("<blacklist_attempts>2</blacklist_attempts><blacklist_period>60000</blacklist_period>");
    std::string session = new_session("127.0.0.2");
    // The login page is a success and clears the count of the redirect.
    EXPECT_EQ(get("/login.htm", session, "", "127.0.0.2").status(), "HTTP/1.1 200 Ok");
    for (int i = 0; i < 2; i++)
        login(session, "login_account=admin&login_password=guess&login_type=system&login=1", "127.0.0.2");
    EXPECT_TRUE(wait_log("The IP address 127.0.0.2 has been blacklisted for ", 10)) << log_text();
}

TEST_F(login_daemon, multipart_fields_are_trimmed_and_an_unterminated_body_gets_400)
{
    start_web();
    std::string admin = new_session();
    admin = log_in(admin, "login_account=admin&login_password=pw&login_type=system&login=1", "reg_index.htm");
    // curl drops leading blanks of -F values, but not of a value read from a file.
    write_text_file(dir + "/../field.txt", "  two blanks");
    answer form = curl("-H 'Cookie: session=" + admin + "' -F 'name=<" + dir + "/../field.txt' -F 'upload=1' '" +
                       url("/reg_index.htm") + "'");
    EXPECT_EQ(form.status(), "HTTP/1.1 200 Ok") << form.text;
    EXPECT_TRUE(wait_log("Removing whitespace in \"  two blanks\" (field name name)", 5)) << log_text();

    std::string body = "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nvalue\r\n--XyZ\r\n";
    std::string request = "POST /reg_index.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: session=" + admin +
                          "\r\nContent-Type: multipart/form-data; boundary=XyZ\r\nConnection: close\r\n"
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    std::string reply = http_exchange(http_port, request);
    EXPECT_EQ(reply.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << reply;
    EXPECT_NE(reply.find("multipart/form-data: Could not find end"), std::string::npos);
    EXPECT_TRUE(wait_log("multipart/form-data: Could not find end XyZ in body", 5));
}

}

namespace login_session_daemon_test {

using login_daemon_test::answer;

// The bytes of a hexadecimal text; "?" for anything else.
std::string bytes_of_hex(const std::string& digits)
{
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        std::string pair = digits.substr(i, 2);
        if (pair.find_first_not_of("0123456789abcdef") != std::string::npos)
            return "?";
        out += (char)std::stoi(pair, nullptr, 16);
    }
    return digits.size() % 2 == 0 ? out : "?";
}

// The login checks against web_session_daemon, whose line hook answers a
// session's variables and the fields the last form action was handed.
class login_session_daemon : public login_daemon_test::login_daemon {
protected:
    void SetUp() override
    {
        login_daemon::SetUp();
        use_line_daemon("web_session_daemon", "PBX_WEB_SESSION_DAEMON_PORT");
    }

    void start_daemon(const std::string& extra = "", bool second_domain = true)
    {
        start_web(extra, true, second_domain);
        connect_control(30);
    }

    // The session's variable; "unset" when it has none, "no session".
    std::string variable(const std::string& session, const std::string& name)
    {
        std::string reply = ask("var " + session + " " + name);
        return reply.rfind("var ", 0) == 0 ? bytes_of_hex(reply.substr(4)) : "(" + reply + ")";
    }

    // "<action> <bytes>" of the field the last form action was handed.
    std::string handed(const std::string& name)
    {
        std::string reply = ask("field " + name);
        if (reply.rfind("field ", 0) != 0)
            return "(" + reply + ")";
        size_t blank = reply.find(' ', 6);
        if (blank == std::string::npos)
            return "(" + reply + ")";
        return reply.substr(6, blank - 6) + " " + bytes_of_hex(reply.substr(blank + 1));
    }
};

TEST_F(login_session_daemon, a_domain_administrator_moves_id_only_within_the_own_domain)
{
    start_daemon();
    std::string domain_admin = new_session();
    domain_admin = log_in(domain_admin, "login_account=100@a.test&login_password=pw100&login_type=auto&login=1", "dom_index.htm");
    EXPECT_EQ(variable(domain_admin, "id"), "(unset)");
    EXPECT_EQ(variable(domain_admin, "domain"), "1");
    EXPECT_EQ(variable("abcdefghij0123456789", "id"), "(no session)");

    // An account of the own domain becomes the current one, and another after it.
    EXPECT_EQ(get("/dom_index.htm?id=11", domain_admin).status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(variable(domain_admin, "id"), "11");
    EXPECT_EQ(get("/dom_index.htm?id=12", domain_admin).status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(variable(domain_admin, "id"), "12");

    // One of b.test: the warning, the page, and `id` as it was.
    answer foreign = get("/dom_index.htm?id=21", domain_admin);
    EXPECT_EQ(foreign.status(), "HTTP/1.1 200 Ok") << foreign.text.substr(0, 300);
    EXPECT_TRUE(wait_log("Warning: someone from a.test trying to access b.test domain user", 10)) << log_text();
    EXPECT_EQ(variable(domain_admin, "id"), "12");
    // A row that does not exist moves nothing either.
    get("/dom_index.htm?id=99", domain_admin);
    EXPECT_EQ(variable(domain_admin, "id"), "12");

    // The system administrator may name an account of any domain.
    std::string admin = new_session();
    admin = log_in(admin, "login_account=admin&login_password=pw&login_type=system&login=1", "reg_index.htm");
    EXPECT_EQ(get("/dom_index.htm?id=21", admin).status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(variable(admin, "id"), "21");
}

TEST_F(login_session_daemon, auto_login_with_one_domain_makes_it_the_current_domain)
{
    // The only domain has row 7, so its id is no default.
    write_domain_rows(dir, 7, "c.test");
    write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    connect_control(30);

    std::string automatic = new_session();
    automatic = log_in(automatic, "login_account=admin&login_password=pw&login_type=auto&login=1", "dom_index.htm");
    EXPECT_EQ(variable(automatic, "domain"), "7");
    EXPECT_EQ(variable(automatic, "admin"), "true");

    // The system login leaves the choice of a domain to the administrator.
    std::string system = new_session();
    system = log_in(system, "login_account=admin&login_password=pw&login_type=system&login=1", "reg_index.htm");
    EXPECT_EQ(variable(system, "domain"), "(unset)");
}

TEST_F(login_session_daemon, an_uploaded_file_reaches_its_action_byte_for_byte_and_text_is_trimmed)
{
    start_daemon();
    std::string admin = new_session();
    admin = log_in(admin, "login_account=admin&login_password=pw&login_type=system&login=1", "reg_index.htm");
    EXPECT_EQ(handed("upload"), "(none)");

    // Blanks and NULs at both ends of the file, a line break inside.
    std::string file("\x20\x00 data\r\n\t\x00\x20", 12);
    write_text_file(dir + "/../upload.bin", file);
    write_text_file(dir + "/../field.txt", "  two blanks");
    answer form = curl("-H 'Cookie: session=" + admin + "' -F 'upload=1' -F 'name=<" + dir +
                       "/../field.txt' -F 'file=@" + dir + "/../upload.bin;type=application/octet-stream' '" +
                       url("/reg_index.htm") + "'");
    EXPECT_EQ(form.status(), "HTTP/1.1 200 Ok") << form.text.substr(0, 300);
    EXPECT_EQ(handed("file"), "upload " + file);
    EXPECT_EQ(handed("name"), "upload two blanks");
    EXPECT_EQ(handed("upload"), "upload 1");
    EXPECT_EQ(handed("other"), "(unset)");
    EXPECT_TRUE(wait_log("Removing whitespace in \"  two blanks\" (field name name)", 10)) << log_text();

    // The same bytes as a text field (no file name) lose the blanks at both ends.
    write_text_file(dir + "/../field.txt", file);
    curl("-H 'Cookie: session=" + admin + "' -F 'upload=1' -F 'name=<" + dir + "/../field.txt' '" +
         url("/reg_index.htm") + "'");
    EXPECT_EQ(handed("name"), "upload " + std::string("\x00 data\r\n\t\x00", 10));
    EXPECT_EQ(handed("file"), "(unset)");
}

}
