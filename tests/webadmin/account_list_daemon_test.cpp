// The account list of a started pbx (run as pbx_test_bus, which writes every
// core command to a trace), driven with curl: a domain a.test of 60 aliases
// as row files (extensions, a hunt group, a disabled extension) paged 25 at a
// time with its index and previous/next links; the status cells; the bulk
// tail on ticked rows (disable, enable, delete, acc_action, the field
// clearing); the trunk rows of the tail with their core commands; and the
// hostile forms: rows of another domain, another user's account, and a
// domain administrator without account rights.
#include <sys/stat.h>
#include <sys/wait.h>

#include <functional>
#include <map>
#include <regex>
#include <set>

#include "tests/common/chromium_page.h"
#include "tests/common/command_trace.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/source_address.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace account_list_daemon_test {

using login_daemon_test::answer;

// A wall-clock expiry far off, and a monotonic date the restart replaces.
const char* const old_date = "00E40B5402000000";

// Shared set-up for the cases below: start_list() writes the row files and starts the daemon, a
// case posts forms with curl, and the effect is read straight from the row files, the log or the
// command trace. Options such as status_rows and before_start must be set before start_list(),
// which reads them once.
class account_list_daemon : public login_daemon_test::login_daemon {
protected:
    // Set before start_list(): the registrations and messages of the status
    // cells; more rows written just before the start.
    bool status_rows = true;
    // Runs after start_list() has written its own rows and before the daemon starts, so a case can
    // write a row again under the same number and have the daemon start with its version.
    std::function<void()> before_start;
    // Pids of sipp phones a case started; whatever is pushed here is stopped in TearDown(), also
    // when an ASSERT ends the case early.
    std::vector<pid_t> phones;

    void TearDown() override
    {
        for (pid_t p : phones)
            stop(p);
        login_daemon::TearDown();
        // setenv() in start_list() changes the environment of the test process itself, so without
        // this the next case in the same process would inherit the trace path and the port.
        unsetenv("PBX_TEST_BUS_COMMAND_TRACE");
        unsetenv("PBX_TEST_BUS_PORT");
    }

    std::string trace_path() const { return dir + "/bus-trace.txt"; }

    // start_list() gives an alias row the same number as its account, so the number in a form
    // field such as extensions_30 fits the user_alias, users and extensions rows alike. Keep the
    // two equal when adding accounts.
    void alias(int id, int account, int domain, const std::string& name, const std::string& display)
    {
        write_row_file(dir, "user_alias", id,
                       {{"user", std::to_string(account)}, {"domain", std::to_string(domain)}, {"name", name},
                        {"display", display}});
    }

    // One registration of the account, with the account as both tuser and fuser. An empty www
    // stands for a phone without a web address; the status cell test depends on that difference.
    void registration(int row, int account, int domain, const std::string& www)
    {
        write_row_file(dir, "registrations", row,
                       {{"domain", std::to_string(domain)}, {"tuser", std::to_string(account)},
                        {"fuser", std::to_string(account)}, {"event", ""}, {"date", old_date},
                        {"ad", saved_expiry(3600000)}, {"www", www}, {"contact", "<sip:x@192.0.2.9>"}});
    }

    // a.test (1): 100 (account 12, administrator), 201 (11), 202 ... 257
    // (30 ... 85), the hunt group 500 (90) and the disabled extension 260
    // (91): 60 aliases. b.test (2): 301 (21). Trunks 1 and 2 of a.test, 3 of
    // b.test, each with one dial-plan entry; 1 and 3 with a CO line.
    void start_list(const std::string& settings = "", const row_cells& domain_extra = {})
    {
        // The program must be switched and the two variables set before start(), since the child
        // process takes its environment at that moment.
        program = std::string(PBX_BIN_DIR) + "/pbx_test_bus";
        setenv("PBX_TEST_BUS_PORT", std::to_string(free_tcp_udp_port()).c_str(), 1);
        setenv("PBX_TEST_BUS_COMMAND_TRACE", trace_path().c_str(), 1);
        write_accounts();
        row_cells domain = {{"prov_pass", "marigold"}, {"delete_alias", "true"}};
        // The extra cells are appended after the defaults and not merged, so passing prov_pass or
        // delete_alias again would put that column in the list twice.
        domain.insert(domain.end(), domain_extra.begin(), domain_extra.end());
        write_domain_rows(dir, 1, "a.test", domain);
        write_row_file(dir, "domain_alias", 3, {{"domain", "1"}, {"name", "127.0.0.1"}});
        // Written after write_accounts(), which supplies the basic accounts: 201 needs a SIP
        // password for sipsak and a cell number that the user's own form can clear later.
        write_row_file(dir, "extensions", 11,
                       {{"web_pass", "pw201"}, {"password", "sip201"}, {"dnd", "false"}, {"admin", "false"},
                        {"cell_dis", "0151999"}});
        // The MAC and email of b.test's 301 are there to be left alone: the hostile forms and the
        // MAC list check that a.test's administrator neither clears nor sees them.
        write_row_file(dir, "extensions", 21, {{"web_pass", "pw301"}, {"password", "sip301"},
                                               {"mac", "0004F2000301"}, {"email_address", "c@b.test"}});
        alias(11, 11, 1, "201", "201");
        alias(12, 12, 1, "100", "100");
        // Account and name run in step, name = account + 172: i = 0 gives account 30 with name
        // 202, i = 3 gives 33 with 205, and i = 55 gives 85 with 257. The form fields in the cases
        // use the account number, the page labels the name.
        for (int i = 0; i < 56; i++) {
            int account = 30 + i;
            std::string name = std::to_string(202 + i);
            write_account_rows(dir, account, 1, "extensions", name,
                               {{"password", "sip" + name}, {"web_pass", "web" + name}});
            alias(account, account, 1, name, name);
        }
        // 500 gets a lower row number than 260 (90 against 91), while expected_names() wants 260
        // first, so a list in row order instead of name order would fail on the last page.
        write_account_rows(dir, 90, 1, "hunts", "500", {{"display", "Sales"}});
        alias(90, 90, 1, "500", "500");
        write_account_rows(dir, 91, 1, "extensions", "260", {{"password", "sip260"}, {"web_pass", "web260"}},
                           {{"disabled", "true"}});
        alias(91, 91, 1, "260", "260");
        // 202: MAC, cell, email; 203: do-not-disturb; 204: three
        // registrations (only the second with a web address), two new and
        // five old messages, cfa 300.
        write_row_file(dir, "extensions", 30,
                       {{"password", "sip202"}, {"web_pass", "web202"}, {"mac", "0004F2000202"},
                        {"cell_dis", "01701234567"}, {"email_address", "b@a.test"}});
        write_row_file(dir, "extensions", 31, {{"password", "sip203"}, {"web_pass", "web203"}, {"dnd", "true"}});
        write_row_file(dir, "extensions", 32, {{"password", "sip204"}, {"web_pass", "web204"}, {"cfa", "300"}});
        // Rows 1 to 3 belong to 204, row 4 to 301 in b.test and row 5 to 202. With status_rows
        // false none of them exist, and the registered view then depends on what the case itself
        // registers.
        if (status_rows) {
            registration(1, 32, 1, "");
            registration(2, 32, 1, "http://192.0.2.4/");
            registration(3, 32, 1, "");
            registration(4, 21, 2, "");
            registration(5, 30, 1, "");
        }
        mkdir((dir + "/recordings").c_str(), 0700);
        for (int i = 1; i <= 7; i++) {
            std::string file = "recordings/m" + std::to_string(i) + ".wav";
            write_text_file(dir + "/" + file, "RIFF message");
            // Messages 1 and 2 are new and 3 to 7 are old, all of account 32, which gives the "2/5
            // Msg" of 204's status cell.
            write_row_file(dir, "messages", i,
                           {{"user", "32"}, {"type", "vmail"}, {"new", i <= 2 ? "true" : "false"},
                            {"filename", file}, {"start", "1700000000.0"}});
        }
        // Dial-plan entry and trunk share their number, so a case can tell whose entry went:
        // deleting trunk 1 must remove entry 1 and keep entry 2. Trunk 3 lies in domain 2 for the
        // hostile form.
        for (int trunk : {1, 2, 3}) {
            std::string id = std::to_string(trunk);
            write_row_file(dir, "trunks", trunk, {{"name", "t" + id}, {"domain", trunk == 3 ? "2" : "1"},
                                                  {"dis", "false"}});
            write_row_file(dir, "dial_plan_entry", trunk, {{"trunk", id}, {"pattern", "9*"}});
        }
        // Has to stay behind the row writes above; run earlier, a case's special rows would be
        // written over by the standard ones.
        if (before_start)
            before_start();
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>" + settings);
        start(foreground_args());
        // An ASSERT in here returns from start_list() and not from the calling test, whose body
        // goes on after the recorded failure. It also requires the function to return void.
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        // The cases register with sipsak as soon as the daemon is up.
        ASSERT_TRUE(wait_sip_ports(sip_port, 30)) << err();
    }

    std::string admin_session()
    {
        return log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                      "dom_index.htm");
    }
    std::string user_session()
    {
        return log_in(new_session(), "login_account=201@a.test&login_password=pw201&login_type=user&login=1",
                      "usr_index.htm");
    }

    answer post(const std::string& session, const std::string& fields, const std::string& page = "/dom_accounts.htm")
    {
        // The fields stand between single quotes in a shell command, so they must not contain one.
        // curl sends a POST because of --data-raw and adds no URL encoding: the caller encodes the
        // values where needed.
        return curl("-H 'Cookie: session=" + session + "' --data-raw '" + fields + "' '" + url(page) + "'");
    }

public:
    std::string cell(const std::string& table, int row, const std::string& column)
    {
        // Reads the file afresh at each call and returns the raw XML text of the first match. An
        // empty cell and a column absent from the row both give "", so a case expecting "" for a
        // cleared field needs a row that had a value before.
        std::string text = slurp_file(dir + "/" + table + "/" + std::to_string(row) + ".xml");
        std::smatch m;
        std::regex found("<" + column + ">([^<]*)</" + column + ">");
        return std::regex_search(text, m, found) ? m[1].str() : "";
    }
    bool has_row(const std::string& table, int row)
    {
        struct stat st;
        return stat((dir + "/" + table + "/" + std::to_string(row) + ".xml").c_str(), &st) == 0;
    }
    // Trace lines of the command that name the trunk.
    int trace_count(const std::string& command, int trunk)
    {
        // The trace grows while the daemon runs and is read again at each call, which lets
        // wait_until() poll this count. Cases compare it with a count taken earlier, since the
        // start writes commands too.
        return command_trace_count(slurp_file(trace_path()), command, std::to_string(trunk));
    }
};

// The alias names of the ticked-box cells of a page, in page order.
std::vector<std::string> listed_names(const std::string& page)
{
    std::vector<std::string> out;
    // Names come from the tick boxes and not from the table rows, so a page that lists accounts
    // without boxes gives an empty result. The case without account rights makes use of this.
    std::regex box("<input type=\"checkbox\" name=[a-z]+_[0-9]+ aria-label=\"([^\"]*)\" />");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), box); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

// The links (skip and label) inside the element of that id.
std::vector<std::pair<std::string, std::string>> links_in(const std::string& page, const std::string& id)
{
    std::vector<std::pair<std::string, std::string>> out;
    size_t from = page.find("id=\"" + id + "\"");
    if (from == std::string::npos)
        return out;
    // Cuts the page from the id to the next </nav>, so links of another element are not counted.
    // Without a </nav> the length is huge and substr() stops at the end of the page.
    std::string part = page.substr(from, page.find("</nav>", from) - from);
    // The skip may be negative, so that a wrong link such as skip=-15 shows up in the comparison
    // instead of being passed over. An image in front of the label is left out of the label.
    std::regex link("<a href=dom_accounts\\.htm\\?skip=(-?[0-9]+)>(?:<img[^>]*>)?([^<]*)");
    for (auto it = std::sregex_iterator(part.begin(), part.end(), link); it != std::sregex_iterator(); ++it)
        out.push_back({(*it)[1].str(), (*it)[2].str()});
    return out;
}

std::vector<std::string> expected_names(int from, int count)
{
    // Text order of the names: 2 + 56 + 2 = 60 entries. The end is cut at the size, so from 50
    // with count 25 gives the last ten, 250 to 257, 260 and 500. A from above 60 would run past
    // the end.
    std::vector<std::string> all = {"100", "201"};
    for (int i = 202; i <= 257; i++)
        all.push_back(std::to_string(i));
    all.push_back("260");
    all.push_back("500");
    return std::vector<std::string>(all.begin() + from, all.begin() + std::min(from + count, (int)all.size()));
}

TEST_F(account_list_daemon, pages_of_twenty_five_with_index_and_previous_next_links)
{
    start_list();
    std::string admin = admin_session();
    struct page_case {
        int skip;
        std::vector<std::pair<std::string, std::string>> nav;
    } cases[] = {
        {0, {{"25", "Next"}}},
        {25, {{"0", "Previous"}, {"50", "Next"}}},
        {50, {{"25", "Previous"}}},
    };
    for (const page_case& c : cases) {
        answer page = get("/dom_accounts.htm?skip=" + std::to_string(c.skip), admin);
        ASSERT_EQ(page.status(), "HTTP/1.1 200 Ok") << page.text;
        EXPECT_EQ(listed_names(page.body()), expected_names(c.skip, 25)) << "skip " << c.skip;
        EXPECT_EQ(links_in(page.body(), "page_nav"), c.nav) << "skip " << c.skip;
        // The index is the same on each of the three pages. Its labels are the first and last name
        // of a page: entries 0 to 24 are 100, 201 and 202 to 224, which makes "100...224".
        std::vector<std::pair<std::string, std::string>> index = {
            {"0", "100...224"}, {"25", "225...249"}, {"50", "250...500"}};
        EXPECT_EQ(links_in(page.body(), "page_index"), index);
    }
    // The previous link of a skip that is no page start stops at 0.
    answer odd = get("/dom_accounts.htm?skip=10", admin);
    // Next is counted from the skip itself, 10 + 25 = 35, without rounding to a page start;
    // Previous would be 10 - 25 = -15.
    EXPECT_EQ(links_in(odd.body(), "page_nav"),
              (std::vector<std::pair<std::string, std::string>>{{"0", "Previous"}, {"35", "Next"}}));

    // Views: the registered extensions (204 by its rows; 202's row too),
    // the hunt groups, a view named like the type that lists none.
    answer registered = get("/dom_accounts.htm?skip=0&view_type=r_extensions", admin);
    // 204 has three registrations and still appears once; 301 is registered as well but belongs to
    // b.test.
    EXPECT_EQ(listed_names(registered.body()), (std::vector<std::string>{"202", "204"}));
    answer hunts = get("/dom_accounts.htm?skip=0&view_type=hunts", admin);
    EXPECT_EQ(listed_names(hunts.body()), (std::vector<std::string>{"500"}));
    EXPECT_NE(hunts.body().find("<a href=\"dom_hunt.htm?id=90\">Hunt group (Sales)</a>"), std::string::npos)
        << hunts.body();
    answer none = get("/dom_accounts.htm?skip=0&view_type=extensions", admin);
    EXPECT_TRUE(listed_names(none.body()).empty());
    EXPECT_EQ(links_in(none.body(), "page_nav"), (std::vector<std::pair<std::string, std::string>>{{"25", "Next"}}))
        << "the paging counts the extensions of a view named like the type";
}

TEST_F(account_list_daemon, domain_columns_shape_the_list)
{
    // Each column departs from what the other cases see: the size is raised to 25, the type is not
    // a link, and the cell phone column is missing from heading and rows.
    start_list("", {{"acct_list_size", "10"}, {"hyper_link", "false"}, {"display_cell", "false"}});
    std::string admin = admin_session();
    answer page = get("/dom_accounts.htm?skip=0&view_type=all", admin);
    EXPECT_EQ(listed_names(page.body()).size(), 25u) << "a list size below 25 gives 25";
    EXPECT_NE(page.body().find("<td>MAC</td><td>Email</td></tr>"), std::string::npos) << page.body();
    std::smatch m;
    // The match results keep iterators into the searched string, so the body needs a variable that
    // outlives them; a temporary would not do.
    std::string body = page.body();
    // A dot does not match a line break in this regex, so the capture stays in the one line of
    // 202's row. The checks rely on the page writing a row on a single line.
    ASSERT_TRUE(std::regex_search(body, m, std::regex("aria-label=\"202\" /></td>(.*)</tr>"))) << body;
    // 202 does have a cell number, 01701234567; MAC and email standing next to each other shows
    // that the column is left out and not just empty.
    EXPECT_NE(m[1].str().find("<td>0004F2000202</td><td>b@a.test</td>"), std::string::npos) << m[1].str();
    std::string last = get("/dom_accounts.htm?skip=50", admin).body();
    EXPECT_NE(last.find("<td><strike>Extension</strike></td>"), std::string::npos) << "disabled, not linked\n"
                                                                                  << last;
}

TEST_F(account_list_daemon, status_cells_and_optional_columns)
{
    start_list();
    std::string body = get("/dom_accounts.htm?skip=0", admin_session()).body();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(body, m, std::regex("aria-label=\"204\" /></td>(.*)</tr>"))) << body;
    // A copy of the captured text, because m is filled again for the next rows below. For the same
    // reason body must not be assigned anew while m is still read.
    std::string row = m[1].str();
    // Three registrations, with the link on number 2 because row 2 alone has a www value; two new
    // and five old messages; and R:300 from the cfa cell.
    EXPECT_NE(row.find("<td>3 Regs (<a href=\"http://192.0.2.4/\" target=\"_blank\">2</a>), 2/5 Msg R:300</td>"),
              std::string::npos)
        << row;
    ASSERT_TRUE(std::regex_search(body, m, std::regex("aria-label=\"202\" /></td>(.*)</tr>"))) << body;
    EXPECT_NE(m[1].str().find("<td>0004F2000202</td><td>01701234567</td><td>b@a.test</td>"), std::string::npos)
        << m[1].str();
    ASSERT_TRUE(std::regex_search(body, m, std::regex("aria-label=\"203\" /></td>(.*)</tr>"))) << body;
    EXPECT_NE(m[1].str().find("img/dnd.gif"), std::string::npos) << m[1].str();
    EXPECT_NE(body.find("<td>MAC</td><td>Cell phone</td><td>Email</td>"), std::string::npos);
    std::string macs = get("/dom_macadr_list.htm", admin_session()).body();
    EXPECT_NE(macs.find("<tr><td>202</td><td>0004F2000202</td></tr>"), std::string::npos) << macs;
    EXPECT_EQ(macs.find("0004F2000301"), std::string::npos) << "b.test's phone";
    // The disabled extension is struck through (and linked by default).
    body = get("/dom_accounts.htm?skip=50", admin_session()).body();
    EXPECT_NE(body.find("<td><strike><a href=\"dom_ext.htm?id=91\">Extension</a></strike></td>"), std::string::npos)
        << body;
}

TEST_F(account_list_daemon, bulk_actions_on_ticked_accounts)
{
    start_list();
    std::string admin = admin_session();
    // The rows are read right after the answer, without waiting, so these checks also require the
    // daemon to have written its changes before it answers.
    post(admin, "extensions_11=on&extensions_30=on&disable_selected=Disable");
    EXPECT_EQ(cell("users", 11, "disabled"), "true");
    EXPECT_EQ(cell("users", 30, "disabled"), "true");
    EXPECT_FALSE(has_row("registrations", 5)) << "202's registration goes with the disable";
    std::string body = get("/dom_accounts.htm?skip=0", admin).body();
    EXPECT_NE(body.find("<td><strike><a href=\"dom_ext.htm?id=11\">"), std::string::npos) << body;
    post(admin, "extensions_11=on&extensions_30=on&enable_selected=Enable");
    // Enabling writes "false" and does not remove the cell. An account that was never switched
    // reads "", which the hostile case uses to tell that nothing touched it.
    EXPECT_EQ(cell("users", 11, "disabled"), "false");
    EXPECT_EQ(cell("users", 30, "disabled"), "false");

    // acc_action: the field clearing, each word on its column.
    post(admin, "extensions_30=on&acc_action=remove_mac&apply=true");
    EXPECT_EQ(cell("extensions", 30, "mac"), "");
    post(admin, "extensions_30=on&acc_action=remove_cellphone&apply=true");
    EXPECT_EQ(cell("extensions", 30, "cell_dis"), "");
    post(admin, "extensions_31=on&acc_action=reset_dnd");
    EXPECT_EQ(cell("extensions", 31, "dnd"), "false");
    // Account 32 is 204, whose registrations are rows 1 to 3; the first two are checked, one
    // without and one with a web address.
    post(admin, "extensions_32=on&acc_action=clear_reg");
    EXPECT_FALSE(has_row("registrations", 1));
    EXPECT_FALSE(has_row("registrations", 2));
    // A word outside the six, and a reset_dnd button: nothing.
    post(admin, "extensions_30=on&acc_action=remove_everything");
    post(admin, "extensions_30=on&reset_dnd=true&remove_cellphone_0=on");
    // MAC and cell number of 202 were cleared above, so the email address is the contact field
    // that an unwanted clearing would still change.
    EXPECT_EQ(cell("extensions", 30, "email_address"), "b@a.test");

    // Delete of a primary alias with delete_alias "true": the account goes.
    post(admin, "extensions_33=on&delete_selected=Delete");
    // Account 33 is 205. Its users, user_alias and extensions rows must go together, while the
    // neighbour 34 shows that the deletion stops at the ticked account.
    EXPECT_FALSE(has_row("users", 33));
    EXPECT_FALSE(has_row("user_alias", 33));
    EXPECT_FALSE(has_row("extensions", 33));
    EXPECT_TRUE(has_row("users", 34));
}

TEST_F(account_list_daemon, trunk_rows_switch_and_delete_with_their_core_commands)
{
    start_list();
    // The counts below are a baseline, taken once the start's own SetupTrunk for trunk 2 is in the
    // trace. Taken earlier, a late command of the start would be counted as an effect of the form.
    ASSERT_TRUE(wait_until([&] { return trace_count("SetupTrunk", 2) >= 1; }, 20)) << slurp_file(trace_path());
    std::string admin = admin_session();
    int setups_1 = trace_count("SetupTrunk", 1), setups_2 = trace_count("SetupTrunk", 2);
    // Two field prefixes in one form, register_ and gateway_; both trunks must be switched.
    post(admin, "register_1=on&gateway_2=on&disable_trunks=true", "/dom_trunks.htm");
    EXPECT_EQ(cell("trunks", 1, "dis"), "true");
    EXPECT_EQ(cell("trunks", 2, "dis"), "true");
    // Disabling is expected to send exactly one more SetupTrunk per trunk. The comparison is with
    // ==, so a trunk set up twice fails here unless the poll catches the count in between.
    ASSERT_TRUE(wait_until([&] { return trace_count("SetupTrunk", 2) == setups_2 + 1; }, 20));
    EXPECT_EQ(trace_count("SetupTrunk", 1), setups_1 + 1);
    post(admin, "register_1=on&enable_trunks=true", "/dom_trunks.htm");
    EXPECT_EQ(cell("trunks", 1, "dis"), "false");
    // One command from the disable and one from the enable make setups_1 + 2.
    ASSERT_TRUE(wait_until([&] { return trace_count("SetupTrunk", 1) == setups_1 + 2; }, 20));

    // The ticked x_0 and x_abc name no trunk; they must neither stop the deletion of trunk 1 nor
    // delete anything else.
    post(admin, "register_1=on&x_0=on&x_abc=on&delete_trunks=true", "/dom_trunks.htm");
    EXPECT_FALSE(has_row("trunks", 1));
    EXPECT_FALSE(has_row("dial_plan_entry", 1));
    EXPECT_TRUE(has_row("dial_plan_entry", 2));
    ASSERT_TRUE(wait_until([&] { return trace_count("DeleteTrunk", 1) == 1; }, 20)) << slurp_file(trace_path());
    EXPECT_EQ(trace_count("DeleteTrunk", 2), 0);
}

TEST_F(account_list_daemon, hostile_forms_leave_other_rows_alone)
{
    start_list();
    std::string admin = admin_session();
    // A domain administrator of a.test names b.test's alias and trunk.
    for (const char* action : {"delete_selected=1", "disable_selected=1", "reboot_selected=1", "clear_reg=1",
                               "remove_mac=1", "remove_email=1", "acc_action=remove_mac"})
        post(admin, std::string("extensions_21=on&") + action);
    EXPECT_TRUE(has_row("users", 21));
    // Still "" and not "false": the cell was never written, so the account was not even disabled
    // and enabled again.
    EXPECT_EQ(cell("users", 21, "disabled"), "");
    EXPECT_TRUE(has_row("registrations", 4));
    EXPECT_EQ(cell("extensions", 21, "mac"), "0004F2000301");
    EXPECT_EQ(cell("extensions", 21, "email_address"), "c@b.test");
    // The rows read above would not show a reboot, so the log, written at level 9, is searched for
    // an action on this account.
    EXPECT_EQ(log_text().find("on user id 21"), std::string::npos);
    // Delete and disable come in one form, so both effects are checked: the row and its dial-plan
    // entry stay, and dis keeps its "false".
    post(admin, "register_3=on&delete_trunks=true&disable_trunks=true", "/dom_trunks.htm");
    EXPECT_TRUE(has_row("trunks", 3));
    EXPECT_EQ(cell("trunks", 3, "dis"), "false");
    EXPECT_TRUE(has_row("dial_plan_entry", 3));

    // A user names another account's alias: unchanged; its own: cleared.
    std::string user = user_session();
    post(user, "extensions_30=on&clear_reg=1&remove_email=1", "/usr_index.htm");
    EXPECT_TRUE(has_row("registrations", 5));
    EXPECT_EQ(cell("extensions", 30, "email_address"), "b@a.test");
    post(user, "extensions_11=on&remove_cellphone=1", "/usr_index.htm");
    EXPECT_EQ(cell("extensions", 11, "cell_dis"), "");
    // Ticks a foreign account and the user's own. Neither may change, since a plain user cannot
    // disable accounts, not even 201 itself.
    post(user, "extensions_30=on&extensions_11=on&disable_selected=1", "/usr_index.htm");
    EXPECT_EQ(cell("users", 30, "disabled"), "");
    EXPECT_EQ(cell("users", 11, "disabled"), "");
}

TEST_F(account_list_daemon, without_account_rights_no_boxes_and_no_delete_but_remove_email)
{
    start_list("<ac_dom_admin>false</ac_dom_admin>");
    std::string admin = admin_session();
    std::string body = get("/dom_accounts.htm?skip=0", admin).body();
    // The boxes are gone but the rows are not, hence the separate look for the link to account 11
    // below.
    EXPECT_TRUE(listed_names(body).empty());
    EXPECT_NE(body.find("dom_ext.htm?id=11"), std::string::npos) << "the rows are still listed";
    post(admin, "extensions_11=on&delete_selected=1&acc_action=remove_mac");
    EXPECT_TRUE(has_row("users", 11));
    EXPECT_EQ(cell("extensions", 30, "mac"), "0004F2000202");
    // The same form carries a button that still works without account rights and an acc_action
    // that does not: the email goes and the MAC stays.
    post(admin, "extensions_30=on&remove_email=1&acc_action=remove_mac");
    EXPECT_EQ(cell("extensions", 30, "email_address"), "");
    EXPECT_EQ(cell("extensions", 30, "mac"), "0004F2000202");
}

// REGISTER of 201 with its password; sipsak's exit code (0: 200 OK).
std::string sipsak_register(int sip_port)
{
    // Bounded by timeout, so a daemon that does not answer gives a nonzero code instead of a
    // hanging test. The command must not contain a single quote, because the browser case passes
    // it on inside single quotes.
    return "timeout 20 sipsak -U -i -x 600 -u 201 -a sip201 -s sip:201@127.0.0.1:" + std::to_string(sip_port) +
           " >/dev/null 2>&1";
}

TEST_F(account_list_daemon, a_domain_administrator_pages_and_disables_in_the_browser)
{
    // Without the standard registrations the registered view can hold just 201, which row 7 and
    // sipsak register.
    status_rows = false;
    before_start = [&] {
        // Markup in the display name and first name of 205, and a javascript: address in a
        // registration of 201. The page must show the first two as plain text and must not offer
        // the third as a link.
        alias(33, 33, 1, "205", "<img src=x onerror=alert(1)>");
        write_row_file(dir, "extensions", 33,
                       {{"password", "sip205"}, {"web_pass", "web205"}, {"first_name", "<script>alert(2)</script>"}});
        registration(7, 11, 1, "javascript:alert(1)");
    };
    start_list();
    // system() returns 0 when the shell command ended with 0, so this stands for an accepted
    // REGISTER. It shows that the password works before the disable, which gives the later refusal
    // its meaning.
    ASSERT_EQ(system(sipsak_register(sip_port).c_str()), 0) << log_text();
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    // The script pages through the list, disables and enables the ticked 201 and 202, and runs the
    // REGISTER command in between. It prints labelled results, which the checks below look up by
    // label.
    std::string output = command_output(
        "/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/webadmin/account_list_browser.py' --base '" +
        base + "' --account 100@a.test --password pw100 --tick 201,202 --between '" + sipsak_register(sip_port) +
        "' --screenshot '" + test_output_directory() + "/dom_accounts.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    auto joined = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names)
            out += (out.empty() ? "" : " ") + n;
        return out;
    };
    EXPECT_EQ(lines["rows 0"], joined(expected_names(0, 25))) << output;
    EXPECT_EQ(lines["rows 25"], joined(expected_names(25, 25))) << output;
    EXPECT_EQ(lines["rows 50"], joined(expected_names(50, 25))) << output;
    EXPECT_EQ(lines["index"], "0=100...224 25=225...249 50=250...500") << output;
    EXPECT_EQ(lines["nav 0"], "25=Next") << output;
    EXPECT_EQ(lines["nav 25"], "0=Previous 50=Next") << output;
    EXPECT_EQ(lines["nav 50"], "25=Previous") << output;
    EXPECT_EQ(lines["rows r_extensions"], "201") << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    // No alert may have fired and no script link may exist, while the two checks that follow want
    // the markup visible as text; dropping the text altogether would not pass.
    EXPECT_EQ(lines["alerts"], "0") << output;
    EXPECT_EQ(lines["script links"], "0") << output;
    EXPECT_NE(lines["hostile text"].find("<img src=x onerror=alert(1)>"), std::string::npos) << output;
    EXPECT_NE(lines["hostile text"].find("<script>alert(2)</script>"), std::string::npos) << output;
    EXPECT_EQ(lines["struck after disable"], "201 202") << output;
    EXPECT_NE(lines["between exit"], "0") << "a disabled account's REGISTER is refused\n" << output;
    EXPECT_EQ(lines["struck after enable"], "") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());
    EXPECT_FALSE(has_row("registrations", 7)) << "201's registrations went with the disable";
    EXPECT_EQ(system(sipsak_register(sip_port).c_str()), 0) << "enabled again: 200";
}

TEST_F(account_list_daemon, reboot_sends_one_check_sync_notify)
{
    // Writes 203's row without a password cell; together with allow_empty_passwords this lets the
    // sipp phone register without credentials.
    before_start = [&] { write_row_file(dir, "extensions", 31, {{"web_pass", "web203"}}); };
    start_list("<allow_empty_passwords>true</allow_empty_passwords>");
    // A sibling of the daemon's directory, so the files sipp writes do not end up among the row
    // files.
    std::string folder = dir + "/../phone203";
    command_output("mkdir -p '" + folder + "'");
    int port = free_tcp_udp_port();
    pid_t p = sipp_start("tests/webadmin/scenarios/register_and_listen.xml", port, folder, sip_port,
                         {"-key", "user", "203", "-key", "domain", "a.test"});
    ASSERT_GT(p, 0);
    phones.push_back(p);
    // The 200 has to be seen before the form is posted, because the reboot request goes to a
    // registered phone.
    ASSERT_TRUE(wait_until([&] { return sipp_messages(folder).find("SIP/2.0 200") != std::string::npos; }, 20))
        << sipp_messages(folder) << slurp_file(folder + "/sipp.txt");
    std::string admin = admin_session();
    post(admin, "extensions_31=on&reboot_selected=true");
    ASSERT_TRUE(wait_until([&] { return sipp_messages(folder).find("Event: check-sync") != std::string::npos; }, 20))
        << sipp_messages(folder) << log_text();
    std::string messages = sipp_messages(folder);
    size_t first = messages.find("NOTIFY sip:");
    ASSERT_NE(first, std::string::npos) << messages;
    // Searching from first + 1 skips the NOTIFY already found; a further one in the copy of the
    // messages taken above fails the case.
    EXPECT_EQ(messages.find("NOTIFY sip:", first + 1), std::string::npos) << "one NOTIFY\n" << messages;
}

}  // namespace account_list_daemon_test
