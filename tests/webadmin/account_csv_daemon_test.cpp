// Accounts from CSV texts on the account creation page of a started pbx,
// posted with curl and read back from the row files: the import (separator,
// names, detail row, new epid, dial plan and profile names, a password that
// sipsak registers with), the update of several accounts, and the hostile
// texts (key columns of `users`, a line whose type is not the account's, a
// dial plan of another domain, `max_regs` over the domain administrator's
// limit).
#include <sys/stat.h>

#include <regex>

#include "tests/common/sipsak_peer.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace account_csv_daemon_test {

using login_daemon_test::answer;

// Each test calls start_csv() first, logs in for a session string, posts texts with post_csv() and
// reads the result from the row files. An account is a row of `users`; its names are rows of
// `user_alias` that point to it through `user`, and its `id` cell is the number of its row in the
// table named by its type.
class account_csv_daemon : public login_daemon_test::login_daemon {
protected:
    // Domains a.test (1, also reached as 127.0.0.1) and b.test (2): in a.test
    // the domain administrator 100 (12), the user 201 (11), the hunt group
    // 401 (13), the dial plan "local" (1) and the global "world" (3), the
    // button profile "desk" (1); in b.test the user 301 (21), the dial plan
    // "local" (2) and "secret" (4), the button profile "desk" (2).
    void start_csv()
    {
        // All row files are on disk before start(), so the pbx comes up with both domains already
        // filled.
        write_accounts(true);
        write_row_file(dir, "domain_alias", 3, {{"domain", "1"}, {"name", "127.0.0.1"}});
        write_account_rows(dir, 13, 1, "hunts", "401", {{"st1_ext", "201"}});
        write_row_file(dir, "dial_plan", 1, {{"name", "local"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan", 2, {{"name", "local"}, {"domain", "2"}});
        // This plan is held by domain 2, so only its global flag can open it to an import into
        // a.test: the text for 308 expects plan 3, while `secret` of the same domain ends as 0.
        write_row_file(dir, "dial_plan", 3, {{"name", "world"}, {"domain", "2"}, {"global", "true"}});
        write_row_file(dir, "dial_plan", 4, {{"name", "secret"}, {"domain", "2"}});
        // The name stands in both domains, so profile 1 for account 306 shows that the lookup kept
        // to a.test. The name `wall` exists in b.test alone and leaves 308 with profile 0.
        write_row_file(dir, "button_lists", 1, {{"name", "desk"}, {"domain", "1"}});
        write_row_file(dir, "button_lists", 2, {{"name", "desk"}, {"domain", "2"}});
        write_row_file(dir, "button_lists", 3, {{"name", "wall"}, {"domain", "2"}});
        // The limit of 5 lies between the two values the import cases use: 4 is stored, 9 is not.
        // Changing it means changing those cases too.
        write_settings("<log_level>9</log_level><max_regs>5</max_regs><pw_pass>" + password_md5 + "</pw_pass>");
        start(foreground_args());
        // ASSERT_TRUE returns from the function it stands in, so this helper has to stay void.
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    std::string domain_admin_session()
    {
        return log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                      "dom_index.htm");
    }

    // The CSV text as the form posts it, in a multipart body.
    answer post_csv(const std::string& session, const std::string& field, const std::string& text,
                    const std::string& type = "")
    {
        // The text goes through a file beside the data directory, overwritten by each call. That
        // keeps its quotes, semicolons and line breaks off the command line, where curl would also
        // read a semicolon in a -F value as the start of an option such as a content type.
        std::string file = dir + "/../posted.csv";
        write_text_file(file, text);
        // With `=<` curl sends the file's content as a plain form field; `=@` would make it a file
        // upload. An import posts the field `csv` with an empty type, an update posts `csv1` with
        // the type `modify`.
        return curl("-H 'Cookie: session=" + session + "' -F addacc=true -F 'type=" + type + "' -F '" + field +
                    "=<" + file + "' '" + url("/dom_acclist.htm") + "'");
    }

public:
    // The text comes back as the row file holds it, XML escapes included, which is why the quotes
    // case expects `&quot;` and not a bare quote.
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        return row_file_cell(dir, table, row, column);
    }
    // The account that holds the name in the domain, 0 when none.
    int account_of(const std::string& name, int domain = 1)
    {
        // Rows 1 to 199 are looked at and a gap does not end the search. Every imported name takes
        // a row of its own, so a test that needs higher row numbers has to raise the bound, or its
        // accounts come back as 0.
        for (int row = 1; row < 200; row++) {
            std::string text = slurp_file(dir + "/user_alias/" + std::to_string(row) + ".xml");
            // The tags are part of the search text, so 30 does not match the row of 302. Name and
            // domain must both fit, since the same name may exist in the other domain.
            if (text.find("<name>" + name + "</name>") != std::string::npos &&
                text.find("<domain>" + std::to_string(domain) + "</domain>") != std::string::npos)
                return std::stoi(cell("user_alias", row, "user"));
        }
        return 0;
    }
    // The leading zero turns an empty cell into 0 where std::stoi would throw; a filled one keeps
    // its value, as "011" is read in base ten as 11.
    int detail_row(int account) { return std::stoi("0" + cell("users", account, "id")); }
};

// The first of `names` finds the account and the others must lead to the same one. `type` serves
// twice, as the expected cell in `users` and as the table in which `detail_cells` are looked up.
struct import_case {
    const char* what;
    const char* text;
    std::vector<std::string> names;     // of one new account, in its domain 1
    const char* type;
    std::vector<std::pair<std::string, std::string>> users_cells;
    std::vector<std::pair<std::string, std::string>> detail_cells;
};

TEST_F(account_csv_daemon, an_import_creates_one_account_per_line_with_its_cells)
{
    start_csv();
    std::string admin = domain_admin_session();
    ASSERT_EQ(get("/dom_index.htm?id=0", admin).status(), "HTTP/1.1 200 Ok");
    // The cases run one after another against the same daemon and their accounts stay, so each
    // needs names that no other case or start_csv() uses. In the byte order mark case the hex
    // escape ends only because `t` is no hex digit; a header starting with a letter from a to f
    // would need the string literal split there.
    const std::vector<import_case> cases = {
        {"comma", "type,alias,ani\r\nextensions,302 dave,4930123\r\n", {"302", "dave"}, "extensions",
         {{"ani", "4930123"}, {"type", "extensions"}, {"domain", "1"}}, {}},
        {"TAB before any comma", "type\talias\tfirst_name\nextensions\t303\tEve, Jr.\n", {"303"}, "extensions", {},
         {{"first_name", "Eve, Jr."}}},
        {"two blanks, quotes, semicolon", "type;alias;display_name\nextensions;\"304  frank\";\"F \"\"Q\"\" R\"\n",
         {"304", "frank"}, "extensions", {}, {{"display_name", "F &quot;Q&quot; R"}}},
        {"unknown dial plan", "type,alias,dial_plan\nextensions,305,nowhere\n", {"305"}, "extensions",
         {{"dial_plan", "0"}}, {}},
        {"own and global dial plan, own profile", "type,alias,dial_plan,profile\nextensions,306,local,desk\n"
         "extensions,307,world,wall\n", {"306"}, "extensions", {{"dial_plan", "1"}}, {{"profile", "1"}}},
        {"global plan, other domain's profile", "type,alias,dial_plan,profile\nextensions,308,world,wall\n",
         {"308"}, "extensions", {{"dial_plan", "3"}}, {{"profile", "0"}}},
        {"other domain's plan", "type,alias,dial_plan\nextensions,309,secret\n", {"309"}, "extensions",
         {{"dial_plan", "0"}}, {}},
        {"a hunt group; unknown column", "type,alias,st1_ext,nonsense\nhunts,402 support,201,x\n",
         {"402", "support"}, "hunts", {{"type", "hunts"}}, {{"st1_ext", "201"}}},
        {"a name twice: the last position", "type,alias,first_name,first_name\nextensions,310,A,B\n", {"310"},
         "extensions", {}, {{"first_name", "B"}}},
        {"max_regs within the limit", "type,alias,max_regs\nextensions,311,4\n", {"311"}, "extensions", {},
         {{"max_regs", "4"}}},
        {"max_regs above the limit", "type,alias,max_regs\nextensions,312,9\n", {"312"}, "extensions", {},
         {{"max_regs", ""}}},
        {"byte order mark", "\xEF\xBB\xBFtype,alias,first_name\nextensions,314,Bo\n", {"314"}, "extensions", {},
         {{"first_name", "Bo"}}},
        {"key columns", "type,domain,alias,id\nextensions,2,313,77\n", {"313"}, "extensions", {{"domain", "1"}},
         {}},
    };
    for (const import_case& c : cases) {
        answer posted = post_csv(admin, "csv", c.text);
        ASSERT_EQ(posted.status(), "HTTP/1.1 200 Ok") << c.what << posted.text;
        int account = account_of(c.names[0]);
        // Without an account the checks below would read row 0, so the test ends here instead of
        // reporting a string of follow-up failures.
        ASSERT_NE(account, 0) << c.what;
        // An alias cell such as `302 dave` is split at blanks into two names of one account, not
        // into two accounts.
        for (const std::string& name : c.names)
            EXPECT_EQ(account_of(name), account) << c.what << ": " << name;
        EXPECT_EQ(cell("users", account, "type"), c.type) << c.what;
        int row = detail_row(account);
        ASSERT_NE(row, 0) << c.what;
        for (auto& uc : c.users_cells)
            EXPECT_EQ(cell("users", account, uc.first), uc.second) << c.what << ": users " << uc.first;
        for (auto& dc : c.detail_cells)
            EXPECT_EQ(cell(c.type, row, dc.first), dc.second) << c.what << ": " << dc.first;
        // regex_match has to cover the whole cell, so the epid is exactly ten digits. Only
        // extensions get one; the hunt group 402 keeps an empty cell.
        if (std::string(c.type) == "extensions")
            EXPECT_TRUE(std::regex_match(cell("users", account, "epid"), std::regex("[0-9]{10}"))) << c.what;
        else
            EXPECT_EQ(cell("users", account, "epid"), "") << c.what;
    }
    // The loop checks 306 only, the first line of that text; 307 comes from the line after it.
    EXPECT_NE(account_of("307"), 0) << "the second line of a text";
    // The text for 313 asked for domain 2 and id 77. Neither may reach the row, and the log must
    // name both columns.
    EXPECT_EQ(account_of("313", 2), 0) << "moved into another domain";
    EXPECT_TRUE(wait_log("Account CSV: the column domain of 313 is not written", 10)) << log_text();
    EXPECT_TRUE(wait_log("Account CSV: the column id of 313 is not written", 10)) << log_text();
    EXPECT_EQ(cell("users", 21, "alias"), "21") << "b.test's account untouched";
    struct stat st;
    // stat() returns 0 only when it finds the file, so a nonzero result means that no row 77 was
    // written.
    EXPECT_NE(stat((dir + "/extensions/77.xml").c_str(), &st), 0) << "no detail row from the id column";
}

TEST_F(account_csv_daemon, an_imported_password_registers)
{
    start_csv();
    std::string admin = domain_admin_session();
    ASSERT_EQ(get("/dom_index.htm?id=0", admin).status(), "HTTP/1.1 200 Ok");
    // The page's two CSV forms post what the action reads.
    std::string page = get("/dom_acclist.htm", admin).body();
    // `[^]*` also runs across line ends, which `.` does not, so the pattern asks only that the
    // hidden field comes somewhere before the textarea.
    EXPECT_TRUE(std::regex_search(page, std::regex("<input type=\"hidden\" name=\"type\" value=\"\">[^]*<textarea "
                                                   "id=\"csv\" name=\"csv\"")))
        << page;
    EXPECT_TRUE(std::regex_search(page, std::regex("<input type=\"hidden\" name=\"type\" value=\"modify\">[^]*"
                                                   "<textarea id=\"csv1\" name=\"csv1\"")))
        << page;
    // The failure beforehand ties the later success to the import and not to an account that was
    // there from the start.
    EXPECT_FALSE(sipsak_register(sip_port, 60).ok) << "alice is not there yet";
    // Name and password must stay the ones sipsak_register() uses, since the call passes only the
    // port and a 60.
    post_csv(admin, "csv", "type,alias,password\nextensions,alice 320,alice-secret\n");
    ASSERT_NE(account_of("alice"), 0);
    sipsak_registration r = sipsak_register(sip_port, 60);
    EXPECT_TRUE(r.ok) << r.output << log_text();
}

TEST_F(account_csv_daemon, the_page_account_stays_out_of_an_import)
{
    start_csv();
    std::string admin = domain_admin_session();
    // The administrator looked at 201 last: the import still makes new accounts.
    ASSERT_EQ(get("/dom_index.htm?id=11", admin).status(), "HTTP/1.1 200 Ok");
    post_csv(admin, "csv", "type,alias\nextensions,330\n");
    // An import that wrote into the account opened last would show in one of these checks: 201 no
    // longer leading to 11, 330 leading to 11, or account 11 pointing to another detail row.
    EXPECT_EQ(account_of("201"), 11);
    EXPECT_NE(account_of("330"), 0);
    EXPECT_NE(account_of("330"), 11);
    EXPECT_EQ(cell("users", 11, "id"), "11");
}

TEST_F(account_csv_daemon, a_modify_text_updates_the_named_accounts_of_its_type)
{
    start_csv();
    std::string admin = domain_admin_session();
    ASSERT_EQ(get("/dom_index.htm?id=0", admin).status(), "HTTP/1.1 200 Ok");
    post_csv(admin, "csv", "type,alias\nextensions,340\n");
    int second = account_of("340");
    ASSERT_NE(second, 0);
    // One alias cell names three accounts, and the line's cells go to each that is found. The
    // missing 999 is logged without holding up 201 and 340, and the domain column is left
    // unwritten, so account 11 stays in domain 1.
    answer modified = post_csv(admin, "csv1",
                               "type,alias,first_name,ani,domain\n"
                               "extensions,201 340 999,Kim,555,2\n",
                               "modify");
    ASSERT_EQ(modified.status(), "HTTP/1.1 200 Ok") << modified.text;
    EXPECT_EQ(cell("extensions", 11, "first_name"), "Kim");
    // The detail row of the imported account is looked up because its number is given by the pbx,
    // while 201 has the known row 11.
    EXPECT_EQ(cell("extensions", detail_row(second), "first_name"), "Kim");
    EXPECT_EQ(cell("users", 11, "ani"), "555");
    EXPECT_EQ(cell("users", second, "ani"), "555");
    EXPECT_EQ(cell("users", 11, "domain"), "1");
    EXPECT_TRUE(wait_log("Account 999 not found in domain a.test for the update", 10)) << log_text();
    // A line of another type: the hunt group is written, the extension skipped.
    post_csv(admin, "csv1", "type,alias,st1_ext\nhunts,201 401,777\n", "modify");
    EXPECT_EQ(cell("hunts", 13, "st1_ext"), "777");
    EXPECT_TRUE(wait_log("Account CSV: 201 is no account of type hunts, not updated", 10)) << log_text();
    struct stat st;
    // For 201 the account and its detail row both have the number 11, so a stray write under
    // either would create this file.
    EXPECT_NE(stat((dir + "/hunts/11.xml").c_str(), &st), 0) << "a hunts row written for an extension";
    // 301 is b.test's.
    post_csv(admin, "csv1", "type,alias,first_name\nextensions,301,Mallory\n", "modify");
    EXPECT_EQ(cell("extensions", 21, "first_name"), "");
    EXPECT_TRUE(wait_log("Account 301 not found in domain a.test for the update", 10)) << log_text();
}

TEST_F(account_csv_daemon, a_user_has_no_csv)
{
    start_csv();
    std::string user = log_in(new_session(),
                              "login_account=201@a.test&login_password=pw201&login_type=user&login=1",
                              "usr_index.htm");
    // The answers are not looked at; what counts is that neither the import nor the update leaves
    // a trace in the row files.
    post_csv(user, "csv", "type,alias\nextensions,350\n");
    post_csv(user, "csv1", "type,alias,first_name\nextensions,201,Mallory\n", "modify");
    EXPECT_EQ(account_of("350"), 0);
    EXPECT_EQ(cell("extensions", 11, "first_name"), "");
}

}
