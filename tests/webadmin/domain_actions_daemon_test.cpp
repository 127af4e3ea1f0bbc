// The domain form actions of a started daemon, driven with curl as the system
// administrator, a domain administrator and a user (web_session_daemon shows
// the session's variables): names refused and kept in the form, the names of
// a domain chosen for editing, limits, settings with their guards, deleting
// names, switching domains, and the list of domains.
#include <regex>

#include "runtime/encoding.h"
#include "tests/common/email_record.h"
#include "tests/common/text.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace domain_actions_daemon_test {

using login_daemon_test::answer;

// The daemon's "var" reply carries the value as hex, so expected text is encoded the same way
// before comparing: "2" becomes "var 32". Names with spaces, such as "b2.test b3.test", therefore
// compare as one unbroken token.
std::string variable_answer(const std::string& value)
{
    return "var " + text_of(to_hex(str_of(value), false));
}

// Fixture whose three strings hold what log_in returned for each role and go out again as the
// session cookie. They stay empty until start_and_log_in has run, so a test calls that before any
// post.
class domain_actions_daemon : public login_daemon_test::login_daemon {
protected:
    std::string system_admin;
    std::string domain_admin;
    std::string user;

    // The base fixture must be set up first, then the daemon that answers "var" questions is
    // chosen. Nothing is started here, which lets a test write further rows into dir before
    // start_and_log_in.
    void SetUp() override
    {
        login_daemon::SetUp();
        use_line_daemon("web_session_daemon", "PBX_WEB_SESSION_DAEMON_PORT");
    }

    // a.test (1) with the user 201 and its administrator 100; b.test (2) with
    // the further names b2.test (alias row 3) and b3.test (alias row 4) and
    // the user 301. Everybody logged in.
    void start_and_log_in(const std::string& extra_settings = "")
    {
        // These writes come before start() and put the rows back to fixed values, even where a
        // test prepared the same row earlier. The limits are baselines: later checks rely on
        // credit 10 and max_calls 3 for a.test.
        write_domain_rows(dir, 1, "a.test", {{"credit", "10"}, {"max_calls", "3"}, {"tz", "GMT"}, {"country_code", "1"}});
        write_domain_rows(dir, 2, "b.test", {{"credit", "50"}, {"max_calls", "4"}});
        write_row_file(dir, "domain_alias", 3, {{"domain", "2"}, {"name", "b2.test"}});
        write_row_file(dir, "domain_alias", 4, {{"domain", "2"}, {"name", "b3.test"}});
        write_account_rows(dir, 11, 1, "extensions", "201", {{"web_pass", "pw201"}});
        write_account_rows(dir, 12, 1, "extensions", "100", {{"web_pass", "pw100"}, {"admin", "true"}});
        write_account_rows(dir, 21, 2, "extensions", "301", {{"web_pass", "pw301"}});
        // Gives extension 201 a name without digits and a national number in display, the material
        // for the renumbering test.
        write_row_file(dir, "user_alias", 30,
                       {{"user", "11"}, {"domain", "1"}, {"name", "old"}, {"display", "0301234567"}});
        command_output("mkdir -p '" + dir + "/html'");
        // The brackets make an empty list recognisable as exactly "[]". The two page names given
        // to the tag come back in the list's switch and edit links.
        write_text_file(dir + "/html/t.htm", "[{ssi domain_list sw.htm ed.htm}]");
        // extra_settings is appended as ready XML elements, so a test switches on an option
        // without repeating the log level and password.
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>" + extra_settings);
        start(foreground_args());
        // A fatal gtest assertion returns without a value, so this helper has to stay a void
        // function.
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        connect_control(30);
        system_admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                              "reg_index.htm");
        domain_admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                              "dom_index.htm");
        user = log_in(new_session(), "login_account=201@a.test&login_password=pw201&login_type=user&login=1",
                      "usr_index.htm");
    }

    // The fields travel inside single quotes and are sent exactly as written, without URL
    // encoding, so they must not contain a single quote themselves. Cookie and page are the only
    // other variable parts; by default the answer is the domain list page.
    answer post(const std::string& session, const std::string& fields, const std::string& page = "/t.htm")
    {
        return curl("-H 'Cookie: session=" + session + "' --data-raw '" + fields + "' '" + url(page) + "'");
    }

    // Returns the raw reply with its hex value; compare it with variable_answer, not with plain
    // text.
    std::string var(const std::string& session, const std::string& name)
    {
        return ask("var " + session + " " + name);
    }

    // Reads the row from disk rather than from the daemon, so a change is seen only once it has
    // been written. Tests therefore poll with wait_until, compare whole rows to catch a change in
    // any column, and take an empty string as a removed row.
    std::string row(const std::string& table, int id)
    {
        return slurp_file(dir + "/" + table + "/" + std::to_string(id) + ".xml");
    }

    // Tells a missing column, "(none)", from one stored empty, "". The value is returned as it
    // stands in the XML, without undoing escapes, and ends at the next "<".
    std::string cell(const std::string& table, int id, const std::string& column)
    {
        std::string text = row(table, id);
        std::smatch m;
        std::regex one("<" + column + ">([^<]*)</" + column + ">");
        return std::regex_search(text, m, one) ? m[1].str() : "(none)";
    }

    // The row id of the domain_alias file that holds the name.
    std::string alias_row(const std::string& name)
    {
        // grep prints the path of the matching file, and the part between the last slash and
        // ".xml" is the row id: ".../domain_alias/3.xml" gives "3". Without a match the result is
        // "0".
        std::string found = command_output("grep -l '<name>" + name + "</name>' '" + dir + "'/domain_alias/*.xml");
        size_t slash = found.rfind('/');
        return slash == std::string::npos ? "0" : found.substr(slash + 1, found.find(".xml") - slash - 1);
    }

    // The domain_alias rows' names, as the files hold them.
    std::string alias_names()
    {
        // Sorting makes the result independent of row ids, and dropping the line ends leaves one
        // string that can be compared as a whole before and after an action.
        return command_output("cat '" + dir + "'/domain_alias/*.xml 2>/dev/null | grep -o '<name>[^<]*</name>' | sort | tr -d '\\n'");
    }
};

TEST_F(domain_actions_daemon, invalid_and_used_names_create_nothing_and_stay_in_the_form)
{
    start_and_log_in();
    ASSERT_EQ(post(system_admin, "gotodomain=0").status(), "HTTP/1.1 200 Ok");
    std::string before = alias_names();
    // Each case pairs a primary name with the session variable that must report it: dom_name for a
    // malformed name, dom_exists for one already taken. b2.test is taken only as a further name of
    // domain 2, which shows that these count as well.
    struct name_case {
        const char* primary;
        const char* flag;
    } cases[] = {
        {"-ab.c", "dom_name"}, {"a..b", "dom_name"}, {"ab-", "dom_name"}, {"b2.test", "dom_exists"},
    };
    for (const name_case& c : cases) {
        // A fresh session for each case, so that a flag or a kept name from the previous case
        // cannot satisfy this one.
        std::string session = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                                     "reg_index.htm");
        post(session, "gotodomain=0");
        // zz.test is well formed and unused, so the refusal comes from the primary name alone. Its
        // absence from the files afterwards shows that the further name is not created on its own
        // either.
        post(session, std::string("adddomain=1&primary_name=") + c.primary + "&alias_name=zz.test");
        EXPECT_EQ(var(session, c.flag), variable_answer("true")) << c.primary;
        EXPECT_EQ(var(session, "primary_name"), variable_answer(c.primary)) << c.primary;
        EXPECT_EQ(var(session, "alias_name"), variable_answer("zz.test")) << c.primary;
        EXPECT_EQ(alias_names(), before) << c.primary;
    }

    post(system_admin, "adddomain=1&primary_name=example.test&alias_name=ex.test");
    EXPECT_EQ(var(system_admin, "dom_created"), variable_answer("true"));
    EXPECT_EQ(var(system_admin, "dom_primary"), variable_answer("example.test"));
    // The expected order relies on byte-wise sorting, where "." comes before "a", so ex.test
    // stands ahead of example.test.
    EXPECT_NE(alias_names().find("<name>ex.test</name><name>example.test</name>"), std::string::npos)
        << alias_names();
}

TEST_F(domain_actions_daemon, names_of_a_domain_chosen_edited_and_deleted)
{
    start_and_log_in();
    // domainedit takes the id of a domain_alias row, not of a domain: row 3 is b2.test, yet the
    // form shows domain 2 with b.test as primary name. The second case reuses the session, so the
    // further names of the first must be replaced by an empty value.
    struct choose_case {
        const char* alias_row;
        const char* domain;
        const char* primary;
        const char* others;
    } cases[] = {
        {"3", "2", "b.test", "b2.test b3.test"},
        {"1", "1", "a.test", ""},
    };
    for (const choose_case& c : cases) {
        post(system_admin, std::string("domainedit=") + c.alias_row);
        EXPECT_EQ(var(system_admin, "domain"), variable_answer(c.domain)) << c.alias_row;
        EXPECT_EQ(var(system_admin, "primary_name"), variable_answer(c.primary)) << c.alias_row;
        EXPECT_EQ(var(system_admin, "alias_name"), variable_answer(c.others)) << c.alias_row;
    }

    // b.test: credit present but empty is stored empty, max_calls stored, the
    // untouched limits stay.
    post(system_admin, "domainedit=2");
    // alias_name is the complete list of further names, not an addition: b3.test is left out here
    // and its row must disappear.
    post(system_admin, "editdomainname=1&primary_name=b.test&alias_name=b2.test&credit=&max_calls=7");
    EXPECT_TRUE(wait_until([&] { return cell("domains", 2, "max_calls") == "7"; }, 10)) << row("domains", 2);
    std::string credit = cell("domains", 2, "credit");
    EXPECT_TRUE(credit == "" || credit == "(none)") << "stored empty: " << row("domains", 2);
    EXPECT_EQ(alias_names().find("b3.test"), std::string::npos) << alias_names();
    post(system_admin, "editdomainname=1&primary_name=b.test&alias_name=b2.test&max_regs=2");
    EXPECT_TRUE(wait_until([&] { return cell("domains", 2, "max_regs") == "2"; }, 10)) << row("domains", 2);
    EXPECT_EQ(cell("domains", 2, "max_calls"), "7") << "a limit the form does not carry stays";

    // A value that is not a number deletes nothing and says so (escaped in
    // the in-memory log).
    std::string names = alias_names();
    post(system_admin, "domaindel=<b>b.test");
    // Waiting for the log line first makes sure the request has been handled before the names are
    // compared.
    EXPECT_TRUE(wait_log("Domain delete: <b>b.test is not a domain name entry, nothing deleted", 10));
    EXPECT_EQ(alias_names(), names);
    write_text_file(dir + "/html/rlog.htm", "{ssi rlog}");
    std::string log = get("/rlog.htm", system_admin).body();
    EXPECT_NE(log.find("Domain delete: &#60;b&#62;b.test is not"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("<b>b.test"), std::string::npos);
    EXPECT_EQ(get("/rlog.htm", domain_admin).body(), "") << "the log covers every domain";

    // The primary name goes: the other name takes its place; the last name
    // takes the domain and its accounts along.
    post(system_admin, "domaindel=" + alias_row("b.test"));
    EXPECT_TRUE(wait_until([&] { return cell("domains", 2, "name") == "b2.test"; }, 10)) << row("domains", 2);
    post(system_admin, "domaindel=" + alias_row("b2.test"));
    EXPECT_TRUE(wait_log("Deleting last alias, removing all domain data", 10));
    // Both the domain row and the account row of extension 301 have to be gone, not just the name.
    EXPECT_TRUE(wait_until([&] { return row("domains", 2).empty() && row("users", 21).empty(); }, 10))
        << row("domains", 2) << row("users", 21);
    EXPECT_EQ(alias_names(), "<name>a.test</name>");
}

TEST_F(domain_actions_daemon, settings_keep_the_limits_and_renumber_on_a_new_country)
{
    start_and_log_in();
    // A further name leads to its domain, an unknown name changes nothing, and a number is
    // accepted with blanks around it. Domain 2 is chosen first, so that staying there can be told
    // from falling back to domain 1.
    post(system_admin, "gotodomain=b3.test");
    EXPECT_EQ(var(system_admin, "domain"), variable_answer("2"));
    post(system_admin, "gotodomain=nowhere.test");
    EXPECT_EQ(var(system_admin, "domain"), variable_answer("2")) << "no localhost: the domain stays";
    post(system_admin, "gotodomain= 1 ");
    EXPECT_EQ(var(system_admin, "domain"), variable_answer("1"));

    post(system_admin, "editdomain=1&max_calls=9&label:max_regs=8&tz=Europe/Berlin&credit=77");
    // The new time zone on disk marks the request as stored. Only then do the unchanged limits
    // mean something: max_calls stays 3 despite the posted 9, and max_regs is not created by its
    // labelled field.
    EXPECT_TRUE(wait_until([&] { return cell("domains", 1, "tz") == "Europe/Berlin"; }, 10)) << row("domains", 1);
    EXPECT_EQ(cell("domains", 1, "max_calls"), "3");
    EXPECT_EQ(cell("domains", 1, "max_regs"), "(none)");
    EXPECT_EQ(cell("domains", 1, "credit"), "77") << "the system administrator sets the credit here too";

    // An extension's number is stored again in the new country's form.
    std::string number = cell("user_alias", 30, "name");
    post(system_admin, "editdomain=1&country_code=1&tz=GMT");
    EXPECT_TRUE(wait_until([&] { return cell("domains", 1, "tz") == "GMT"; }, 10)) << row("domains", 1);
    EXPECT_EQ(cell("user_alias", 30, "name"), number) << "the same country: " << row("user_alias", 30);
    post(system_admin, "editdomain=1&country_code=49");
    // The expected number is the display value 0301234567 with its leading 0 replaced by +49.
    EXPECT_TRUE(wait_until([&] { return cell("user_alias", 30, "name") == "+49301234567"; }, 10))
        << row("user_alias", 30);
    EXPECT_EQ(cell("domains", 1, "country_code"), "49");
}

TEST_F(domain_actions_daemon, a_domain_administrator_and_a_user_change_only_what_they_may)
{
    start_and_log_in();
    std::string first_before = row("domains", 1), second_before = row("domains", 2);
    std::string domains_before = first_before + second_before;
    std::string names_before = alias_names();
    // Requests that a domain administrator may not make, even for the own domain: domaindel=1
    // names the row of a.test itself. After each one the session must still be in domain 1, with
    // names and both domain rows unchanged.
    const char* refused[] = {
        "adddomain=1&primary_name=evil.test&alias_name=",
        "gotodomain=2",
        "gotodomain=b.test",
        "domaindel=2",
        "domaindel=1",
        "editdomainname=1&primary_name=evil.test&alias_name=&credit=999&max_calls=99",
        "domainedit=3",
    };
    for (const char* fields : refused) {
        post(domain_admin, fields);
        EXPECT_EQ(var(domain_admin, "domain"), variable_answer("1")) << fields;
        EXPECT_EQ(alias_names(), names_before) << fields;
        EXPECT_EQ(row("domains", 1) + row("domains", 2), domains_before) << fields;
    }
    post(user, "editdomain=1&tz=Europe/Paris");
    post(user, "send_cdr=1");
    EXPECT_EQ(row("domains", 1), first_before);

    // One permitted field, tz, is mixed with refused ones. Its arrival on disk shows the form was
    // processed, so the old credit, name and max_calls prove that the others were dropped.
    post(domain_admin, "editdomain=1&credit=999&name=b.test&max_calls=99&tz=Europe/Berlin");
    EXPECT_TRUE(wait_until([&] { return cell("domains", 1, "tz") == "Europe/Berlin"; }, 10)) << row("domains", 1);
    EXPECT_EQ(cell("domains", 1, "credit"), "10");
    EXPECT_EQ(cell("domains", 1, "name"), "a.test");
    EXPECT_EQ(cell("domains", 1, "max_calls"), "3");
    EXPECT_EQ(row("domains", 2), second_before);
}

TEST_F(domain_actions_daemon, the_domain_list_shows_names_counts_and_totals)
{
    start_and_log_in();
    std::string list = get("/t.htm", system_admin).body();
    // The row of a further name links to its domain by domain id (2) but is edited and deleted by
    // its own alias row id (3). The count of 1 is extension 301, and the delete link leads back to
    // the page that shows the list.
    EXPECT_NE(list.find("<tr><td>b2.test</td><td><a href=\"sw.htm?gotodomain=2\">b.test</a></td><td>1</td><td>0</td>"
                        "<td align=center><a href=\"ed.htm?domainedit=3\"><img src=\"img/edit.gif\"></a></td>"
                        "<td align=center><a href=\"t.htm?domaindel=3\" onclick=\"return confirm_delete();\">"
                        "<img src=\"img/delete.gif\"></a></td></tr>\r\n"),
              std::string::npos)
        << list;
    // "[^]*" matches across line ends, which "." does not in this regex grammar, so the names may
    // stand on different lines.
    std::regex order("a\\.test[^]*b\\.test[^]*b2\\.test[^]*b3\\.test");
    EXPECT_TRUE(std::regex_search(list, order)) << list;
    // Four names belong to two domains, so further names must not raise the total; the accounts
    // are 201, 100 and 301.
    EXPECT_NE(list.find("<td class=\"cStatusText\">2</td><td class=\"cStatusText\">3</td>"
                        "<td class=\"cStatusText\">0</td>"),
              std::string::npos)
        << "two domains, three accounts: " << list;
    EXPECT_NE(list.find("<td class=\"cStatusText\">Total</td>"), std::string::npos) << list;
    EXPECT_EQ(get("/t.htm", domain_admin).body(), "[]");
}

TEST_F(domain_actions_daemon, a_name_without_its_domain_is_listed_escaped_and_counts_nothing)
{
    // Domain 9 has no row of its own. The name must still be listed, with empty link text and zero
    // counts, and with "<" and "&" as the numeric entities 60 and 38.
    write_row_file(dir, "domain_alias", 6, {{"domain", "9"}, {"name", "odd<&.test"}});
    start_and_log_in();
    std::string list = get("/t.htm", system_admin).body();
    EXPECT_NE(list.find("<tr><td>odd&#60;&#38;.test</td><td><a href=\"sw.htm?gotodomain=9\"></a></td><td>0</td>"
                        "<td>0</td>"),
              std::string::npos)
        << list;
    EXPECT_NE(list.find("<td class=\"cStatusText\">2</td><td class=\"cStatusText\">3</td>"), std::string::npos)
        << "still two domains: " << list;
}

TEST_F(domain_actions_daemon, the_list_shows_only_primary_names_when_aliases_are_hidden)
{
    start_and_log_in("<hide_dom_alias>true</hide_dom_alias>");
    std::string list = get("/t.htm", system_admin).body();
    EXPECT_EQ(list.find("b2.test"), std::string::npos) << list;
    EXPECT_NE(list.find("<td>b.test</td>"), std::string::npos) << list;
    // Hiding the further names removes rows from the list but leaves the totals as they are.
    EXPECT_NE(list.find("<td class=\"cStatusText\">2</td><td class=\"cStatusText\">3</td>"), std::string::npos)
        << list;
}

TEST_F(domain_actions_daemon, status_lines_of_a_fresh_daemon)
{
    start_and_log_in("<extended_status>true</extended_status>");
    // Every tag gets its own brackets, so an empty result shows up as "[]" and each output can be
    // matched separately.
    write_text_file(dir + "/html/status.htm",
                    "[{ssi uptime}]\n[{ssi http_sessions}]\n[{ssi callstat}]\n[{ssi call_objects}]\n");
    std::string page = get("/status.htm", system_admin).body();
    std::smatch m;
    // The first group is the status line, the second the counter dump. The match refers into page,
    // which therefore has to be a named string that outlives it.
    ASSERT_TRUE(std::regex_search(page, m,
                                  std::regex("\\[(\\d+/\\d+/\\d+ \\d\\d:\\d\\d:\\d\\d \\(uptime: \\d+ days "
                                             "\\d\\d:\\d\\d:\\d\\d\\) \\(\\d+ \\d+-\\d+\\) WAV cache: \\d+)<br><pre>([^<]*)</pre>")))
        << page;
    std::string dump = m[2].str();
    std::regex count_line("[^:\r\n]+: \\d+\r\n");
    // Counts the lines of the form "name: number" in the dump. The lower bound lets counters be
    // added without breaking the test.
    EXPECT_GE(std::distance(std::sregex_iterator(dump.begin(), dump.end(), count_line), std::sregex_iterator()), 31)
        << dump;
    EXPECT_TRUE(std::regex_search(page, std::regex("\\[Sessions: PAC=0, HTTP=\\d+; Threads: SIP=\\d+, HTTP=\\d+\\]")))
        << page;
    EXPECT_NE(page.find("[0/0 (CDR: 0/0/0) 0/0 Calls]"), std::string::npos) << page;
    EXPECT_NE(page.find("[]\n"), std::string::npos) << "no call objects: " << page;
}

TEST_F(domain_actions_daemon, call_records_are_mailed_to_the_domains_address)
{
    // Two trunk calls of a.test an hour and a half ago, one of b.test.
    uint64_t start = (uint64_t)time(nullptr) - 5400;
    struct record {
        int row;
        const char* domain;
        const char* from;
    } records[] = {{1, "1", "first-caller@a.test"}, {2, "2", "other-domain@b.test"}, {3, "1", "second-caller@a.test"}};
    // Adding the row number keeps the start times distinct, and each call lasts 60 seconds: row 1
    // runs from start+1 to start+61.
    for (const record& r : records)
        write_row_file(dir, "cdrt", r.row,
                       {{"d", r.domain}, {"s", std::to_string(start + r.row) + ".0"},
                        {"e", std::to_string(start + r.row + 60) + ".0"}, {"f", r.from}, {"t", "200@a.test"}});
    start_and_log_in("<email_from>pbx@localhost</email_from><email_global>true</email_global>");
    ASSERT_TRUE(wait_log("Table cdrt: Finished reading 3 rows", 30)) << "the call records load after the start";
    // start_and_log_in wrote the row again: the address goes in through the form.
    post(domain_admin, "editdomain=1&email_cdr=records@a.test");
    // The address has to be stored before sending is requested, as the mail goes to the domain's
    // own address.
    ASSERT_TRUE(wait_until([&] { return cell("domains", 1, "email_cdr") == "records@a.test"; }, 10));
    post(domain_admin, "send_cdr=1");
    ASSERT_TRUE(wait_until([&] { return spooled_mails(dir).size() == 1; }, 20)) << spooled_mails(dir).size();
    spooled_mail mail = spooled_mails(dir)[0];
    EXPECT_NE(mail.to.find("records@a.test"), std::string::npos) << mail.to;
    // The mail body is base64, so the callers can be searched for only after decoding.
    std::string body = text_of(base64_decode(str_of(mail.body)));
    EXPECT_NE(body.find("first-caller"), std::string::npos) << body.substr(0, 3000);
    EXPECT_NE(body.find("second-caller"), std::string::npos) << body.substr(0, 3000);
    EXPECT_EQ(body.find("other-domain"), std::string::npos);

    // The system administrator's request applies to the domain the session has switched to, here
    // b.test, which was given no address.
    post(system_admin, "gotodomain=2");
    post(system_admin, "send_cdr=1");
    post(user, "send_cdr=1");
    ASSERT_EQ(post(system_admin, "gotodomain=1").status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(spooled_mails(dir).size(), 1u) << "b.test has no address; a user sends nothing";
}

}  // namespace domain_actions_daemon_test
