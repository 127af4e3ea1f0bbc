// The calls in progress on a started daemon: baresip as 201 calls baresip as
// 202 in the domain "localhost"; the call-list poll answers each session the
// calls it may see, the ends ordered by the wrong people leave the call
// alone, and the own domain administrator's end link hangs both phones up.
// Domains: 1 localhost (201, 202, administrator 100), 2 b.test
// (administrator 300); the system administrator "admin".
#include <sys/stat.h>

#include <map>
#include <regex>
#include <thread>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/chromium_page.h"
#include "tests/common/command_output.h"
#include "tests/common/http_answer.h"
#include "tests/common/wait_until.h"
#include "tests/common/xmllint_output.h"

namespace call_list_daemon_test {

// Runs a real daemon with two baresip phones and compares what sessions of different rights get
// from it over HTTP. A test writes any extra rows first, then calls start_daemon() and log_in(),
// whose cookie goes into follow() and call_list(). indexes() cuts the call numbers out of the
// poll's XML, and such a number is what an end link carries as delete_call. Phone events, log
// lines and repeated page requests tell when a step has happened, so each wait has to stay ahead
// of the step that builds on it.
class call_list_daemon : public startup_daemon_test {
protected:
    baresip_peer caller, callee;

    void TearDown() override
    {
        // The phones stop before the base class tears down, also when an ASSERT left the test with
        // a call still up. The trunk log test starts neither phone, so stop() is also called on
        // phones that never ran.
        caller.stop();
        callee.stop();
        startup_daemon_test::TearDown();
    }

    // There is no slash at the end, so the targets given to follow() have to begin with one.
    std::string base() const { return "http://127.0.0.1:" + std::to_string(http_port); }

    void start_daemon()
    {
        // printf adds no newline, which would change the digest. md5sum prints 32 hex digits and
        // then a file name column, so the first 32 characters are the digest alone.
        std::string md5 = command_output("printf pw | md5sum").substr(0, 32);
        write_settings("<log_level>9</log_level><pw_pass>" + md5 + "</pw_pass>");
        write_domain_rows(dir, 1, "localhost");
        write_domain_rows(dir, 2, "b.test");
        // password is what the phone registers with and web_pass what the browser login takes. The
        // two differ, so neither can stand in for the other. The administrators get no password
        // cell because no phone registers as them.
        write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}, {"web_pass", "web201"}});
        write_account_rows(dir, 202, 1, "extensions", "202", {{"password", "pw202"}, {"web_pass", "web202"}});
        write_account_rows(dir, 100, 1, "extensions", "100", {{"web_pass", "web100"}, {"admin", "true"}});
        write_account_rows(dir, 300, 2, "extensions", "300", {{"web_pass", "web300"}, {"admin", "true"}});
        start_and_wait();
    }

    // Logs in with two requests: the first fetches a visitor's cookie, the second posts the fields
    // under it, with login=1 added here. The redirect target tells which kind of session came out.
    // The cookie returned is the one from the login answer, not the visitor's.
    std::string log_in(const std::string& fields, const std::string& page)
    {
        std::string visitor = curl_answer("'" + base() + "/'").session_cookie();
        http_answer login =
            curl_answer("-H 'Cookie: session=" + visitor + "' -d '" + fields + "&login=1' '" + base() + "/login.htm'");
        EXPECT_EQ(login.header("Location"), page) << login.text;
        return login.session_cookie();
    }

    // A request of the session as its page's link sends it.
    http_answer follow(const std::string& session, const std::string& target)
    {
        // The target stands inside single quotes on a shell command line, so an & in it is
        // harmless but a single quote would end it early.
        return curl_answer("-H 'Cookie: session=" + session + "' -H 'Referer: " + base() + "/' '" + base() + target +
                           "'");
    }

    // The call list the session gets at once (its token is out of date).
    std::string call_list(const std::string& session, const std::string& extra = "")
    {
        // extra is appended as it is, so it has to start with &, as in "&domain=true".
        return follow(session, "/ajax.htm?action=call_list&token=stale" + extra).body();
    }

    // Returns the numbers in the order of the XML, as text because they go straight back into
    // links. Text without any Index element gives an empty vector, so an error page looks like an
    // empty list here.
    static std::vector<std::string> indexes(const std::string& xml)
    {
        std::vector<std::string> out;
        // The regex iterator keeps a pointer to its regex, so this has to be a named object that
        // outlives the loop.
        std::regex index("<Index>([0-9]+)</Index>");
        for (auto it = std::sregex_iterator(xml.begin(), xml.end(), index); it != std::sregex_iterator(); ++it)
            out.push_back((*it)[1].str());
        return out;
    }
};

TEST_F(call_list_daemon, each_session_sees_and_ends_only_the_calls_it_may)
{
    start_daemon();
    std::string admin = log_in("login_account=admin&login_password=pw&login_type=system", "reg_index.htm");
    std::string own_admin = log_in("login_account=100@localhost&login_password=web100&login_type=auto",
                                   "dom_index.htm");
    std::string other_admin = log_in("login_account=300@b.test&login_password=web300&login_type=auto",
                                     "dom_index.htm");
    std::string user = log_in("login_account=201@localhost&login_password=web201&login_type=auto", "usr_index.htm");

    // 202 registers before anyone dials, so that the daemon knows where to reach it when the call
    // comes in.
    ASSERT_TRUE(callee.start("202", "pw202", sip_port)) << callee.output();
    ASSERT_TRUE(callee.wait_for("REGISTER_OK", 20)) << callee.output();
    ASSERT_TRUE(caller.start("201", "pw201", sip_port)) << caller.output();
    ASSERT_TRUE(caller.wait_for("REGISTER_OK", 20)) << caller.output();
    ASSERT_TRUE(caller.dial("sip:202@127.0.0.1:" + std::to_string(sip_port)));
    ASSERT_TRUE(caller.wait_for("CALL_ESTABLISHED", 20)) << caller.control_text() << log_text();

    std::string all = call_list(admin);
    std::vector<std::string> calls = indexes(all);
    // Exactly one call has to be there, since calls[0] is read next and its number is used in
    // every end link below.
    ASSERT_EQ(calls.size(), 1u) << all;
    std::string call = calls[0];
    EXPECT_EQ(xmllint_output(dir, all, "--noout"), "exit=0") << all;
    EXPECT_NE(all.find("<From>201@localhost</From><To>202@localhost</To><State>connected</State>"),
              std::string::npos)
        << "the whole system's list names the domains\n" << all;
    std::string own = call_list(own_admin);
    EXPECT_NE(own.find("<From>201</From><To>202 (202)</To>"), std::string::npos) << "the domain's list its numbers, the called account as detail\n" << own;

    // One poll per viewer, with the number of calls it may see. User 201 is a party to this very
    // call and still gets none, even when asking with domain=true, and the administrator of b.test
    // gets none because the call belongs to localhost.
    struct viewer_case {
        const char* who;
        std::string session;
        const char* extra;
        size_t calls;
    } viewers[] = {
        {"system administrator", admin, "", 1},
        {"own domain administrator without domain=true", own_admin, "", 1},
        {"own domain administrator", own_admin, "&domain=true", 1},
        {"other domain administrator", other_admin, "", 0},
        {"user", user, "&domain=true", 0},
    };
    for (const viewer_case& v : viewers) {
        std::string xml = call_list(v.session, v.extra);
        EXPECT_EQ(indexes(xml).size(), v.calls) << v.who << "\n" << xml;
        EXPECT_EQ(xmllint_output(dir, xml, "--noout"), "exit=0") << v.who;
        // A count of zero would also come from an error page, so the empty list has to be present
        // as an element of its own.
        if (v.calls == 0)
            EXPECT_NE(xml.find("<Calls></Calls>"), std::string::npos) << v.who << "\n" << xml;
    }

    std::string page = follow(own_admin, "/dom_calls.htm").body();
    // The number in the page's link is the one the system administrator's poll gave, so both views
    // name the call alike.
    EXPECT_NE(page.find("<a href=\"dom_calls.htm?delete_call=" + call + "\"><img src=\"img/delete.gif\"></a>"),
              std::string::npos)
        << page;
    EXPECT_EQ(follow(other_admin, "/dom_calls.htm").body().find("delete_call="), std::string::npos);

    // A page without the link does not stop anyone from typing it, so these sessions send the end
    // request themselves, each to a page of its own kind.
    struct hostile_case {
        const char* who;
        std::string session;
        const char* page;
    } hostile[] = {
        {"other domain administrator", other_admin, "/dom_calls.htm"},
        {"user", user, "/usr_index.htm"},
    };
    for (const hostile_case& h : hostile) {
        follow(h.session, std::string(h.page) + "?delete_call=" + call);
        // An end marks the legs terminated before the answer comes back.
        std::string status = follow(admin, "/reg_status.htm").body();
        EXPECT_EQ(status.find("terminated"), std::string::npos) << h.who << " ended the call\n" << status;
        // Comparing the whole vector shows that the same call is still listed, not merely that
        // some call is.
        EXPECT_EQ(indexes(call_list(admin)), std::vector<std::string>{call}) << h.who;
    }
    // No phone event so far means that the CALL_CLOSED awaited below comes from the domain
    // administrator's link.
    EXPECT_EQ(caller.count("CALL_CLOSED"), 0) << caller.control_text();

    follow(own_admin, "/dom_calls.htm?delete_call=" + call);
    EXPECT_TRUE(caller.wait_for("CALL_CLOSED", 20)) << caller.control_text();
    EXPECT_TRUE(callee.wait_for("CALL_CLOSED", 20)) << callee.control_text();
    std::string after;
    // The list may empty a little after the phones hang up. The lambda stores each answer in
    // after, so a failure prints the last list seen.
    EXPECT_TRUE(wait_until([&] { return indexes(after = call_list(admin)).empty(); }, 20)) << after;
}

// A call that 201 gives up while 202 rings: 202's missed calls list it with
// the links to call 201 back and to keep 201 in the address book, and 202
// itself as its bare number; 202's other list does not show it.
TEST_F(call_list_daemon, a_call_given_up_while_ringing_is_missed_by_the_called_party)
{
    start_daemon();
    // Set before start() so that 202 only rings. Without it the phone answers by itself, which the
    // first test relies on, and the call would not be a missed one.
    callee.account_params = ";answermode=manual";
    ASSERT_TRUE(callee.start("202", "pw202", sip_port)) << callee.output();
    ASSERT_TRUE(callee.wait_for("REGISTER_OK", 20)) << callee.output();
    ASSERT_TRUE(caller.start("201", "pw201", sip_port)) << caller.output();
    ASSERT_TRUE(caller.wait_for("REGISTER_OK", 20)) << caller.output();
    ASSERT_TRUE(caller.dial("sip:202@127.0.0.1:" + std::to_string(sip_port)));
    // The caller may give up only after 202 has reported the call. Hanging up earlier could end it
    // before 202 ever rang.
    ASSERT_TRUE(callee.wait_for("CALL_INCOMING", 20)) << callee.control_text() << log_text();
    ASSERT_TRUE(caller.hangup());
    ASSERT_TRUE(callee.wait_for("CALL_CLOSED", 20)) << callee.control_text();

    std::string called = log_in("login_account=202@localhost&login_password=web202&login_type=auto",
                                "usr_index.htm");
    std::string missed;
    EXPECT_TRUE(wait_until([&] {
        missed = follow(called, "/usr_missed.htm").body();
        return missed.find("remote_call.htm?dest=201") != std::string::npos;
    }, 20)) << missed;
    // The caller has no display name here, so its number 201 fills the first name and the last
    // name stays empty.
    EXPECT_NE(missed.find("<a href=\"usr_adrbook.htm?first=201&last=&number=201&speed=&cmc=&addadrbook=Create\">"),
              std::string::npos)
        << missed;
    EXPECT_NE(missed.find("<td>202</td></tr>"), std::string::npos) << "the viewer as its bare number\n" << missed;
    // This comes after the wait above has seen the record in the missed list. Asked earlier, the
    // link could be absent simply because the record was not written yet.
    EXPECT_EQ(follow(called, "/usr_callog.htm").body().find("remote_call.htm?dest=201"), std::string::npos)
        << "a missed call is not in the other list";
}

// The trunk call log: the system administrator's reg_callog.htm lists the
// records of every domain with duration and trunk; a domain administrator's
// dom_logfile.htm and dom_callog.htm those of its own domain only.
TEST_F(call_list_daemon, the_trunk_log_shows_each_administrator_its_records)
{
    // The trunk and the records are written before the daemon starts, as it reads the tables then.
    // The cell i of the first record, "1", leads to this row, and so to the name "provider" in the
    // list.
    write_row("trunks", 1, {{"name", "provider"}, {"domain", "1"}});
    struct record {
        int row;
        const char* domain;
        const char* from;
    } records[] = {{1, "1", "<sip:201@localhost>"}, {2, "2", "<sip:300@b.test>"}};
    // The duration runs from c to e, not from s: 1700000005.5 - 1700000002.0 is 3.5 seconds, shown
    // as 00:03 with the fraction dropped. The x cell holds markup, which has to reach the page
    // escaped.
    for (const record& r : records)
        write_row("cdrt", r.row,
                  {{"d", r.domain}, {"o", "out"}, {"i", "1"}, {"f", r.from}, {"t", "<sip:0301234@localhost>"},
                   {"s", "1700000000.0"}, {"c", "1700000002.0"}, {"e", "1700000005.5"}, {"x", "<b>"}});
    start_daemon();
    // The pages are asked for only once both records are read, otherwise the lists could still be
    // short.
    ASSERT_TRUE(wait_log("Table cdrt: Finished reading 2 rows", 30)) << log_text();
    std::string admin = log_in("login_account=admin&login_password=pw&login_type=system", "reg_index.htm");
    std::string own_admin = log_in("login_account=100@localhost&login_password=web100&login_type=auto",
                                   "dom_index.htm");
    std::string all = follow(admin, "/reg_callog.htm").body();
    EXPECT_NE(all.find("(&#60;b&#62;)</td><td>00:03</td><td>provider</td></tr>"), std::string::npos) << all;
    EXPECT_NE(all.find("201@localhost"), std::string::npos) << all;
    EXPECT_NE(all.find("300@b.test"), std::string::npos) << all;
    for (const char* page : {"/dom_logfile.htm", "/dom_callog.htm"}) {
        std::string own = follow(own_admin, page).body();
        EXPECT_NE(own.find("<td>201</td>"), std::string::npos) << page << "\n" << own;
        // This searches the whole page, so nothing else on it may contain 300. The dialled number
        // 0301234 does not.
        EXPECT_EQ(own.find("300"), std::string::npos) << page << "\n" << own;
    }
}

// The headline in headless Chromium (call_list_browser.py): the system
// administrator's reg_calls.htm shows the call soon after the answer without
// a reload, its end link hangs up both phones and empties the list; then a
// message sent to 202 shows on 202's usr_im.htm as text.
TEST_F(call_list_daemon, the_live_pages_follow_the_call_and_the_message_in_a_browser)
{
    start_daemon();
    // The test and the browser script keep in step through files in this folder. The test waits
    // for calls_ready and im_ready, and writes answered and sent itself.
    std::string sync = dir + "/../sync";
    ASSERT_EQ(mkdir(sync.c_str(), 0700), 0);
    auto exists = [&](const std::string& name) {
        struct stat s;
        return stat((sync + "/" + name).c_str(), &s) == 0;
    };
    std::string output;
    // command_output() comes back when the script has ended, so it gets a thread of its own while
    // this one drives the phones.
    std::thread browser([&] {
        output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                "/tests/webadmin/call_list_browser.py' --base '" + base() +
                                "' --password pw --user 202@localhost --user-password web202 --sync '" + sync +
                                "' --screenshot '" + test_output_directory() + "/reg_calls.png' 2>&1");
    });
    ASSERT_TRUE(callee.start("202", "pw202", sip_port)) << callee.output();
    EXPECT_TRUE(callee.wait_for("REGISTER_OK", 20)) << callee.output();
    EXPECT_TRUE(caller.start("201", "pw201", sip_port)) << caller.output();
    EXPECT_TRUE(caller.wait_for("REGISTER_OK", 20)) << caller.output();
    // The call is dialled only when the page is already open, so its row has to appear there
    // without a reload.
    EXPECT_TRUE(wait_until([&] { return exists("calls_ready"); }, 60)) << output;
    EXPECT_TRUE(caller.dial("sip:202@127.0.0.1:" + std::to_string(sip_port)));
    EXPECT_TRUE(caller.wait_for("CALL_ESTABLISHED", 20)) << caller.control_text() << log_text();
    write_text_file(sync + "/answered", "1");
    // Nothing on this side hangs up. The call ends through the page's end link, hence the longer
    // wait.
    EXPECT_TRUE(caller.wait_for("CALL_CLOSED", 60)) << caller.control_text();
    EXPECT_TRUE(callee.wait_for("CALL_CLOSED", 20)) << callee.control_text();

    EXPECT_TRUE(wait_until([&] { return exists("im_ready"); }, 60)) << output;
    std::string sender = curl_answer("-H 'Cookie: session=" +
                                     curl_answer("'" + base() + "/'").session_cookie() + "' -d " +
                                     "'login_account=201@localhost&login_password=web201&login_type=auto&login=1' '" +
                                     base() + "/login.htm'").session_cookie();
    // A message finds 202 only while its page waits: sent again until one
    // is taken.
    auto answers = [&] {
        // Counts the log lines about messages to 202 so far, so that the loop below can tell when
        // its latest send has been dealt with.
        std::string text = log_text();
        int n = 0;
        for (size_t at = text.find("instant message for account 202"); at != std::string::npos;
             at = text.find("instant message for account 202", at + 1))
            n++;
        return n;
    };
    // At most 20 sends, stopping once the log reports a delivery. The count is taken before the
    // send so that a quick answer is not missed, and waiting for it lets the next turn see a
    // delivery instead of sending a second copy.
    for (int i = 0; i < 20 && log_text().find("account 202 delivered") == std::string::npos; i++) {
        int before = answers();
        follow(sender, "/ajax.htm?action=sendim&im_dest=202&im_msg=%3C%2FIM%3E%3Cx%3E+hello");
        EXPECT_TRUE(wait_until([&] { return answers() > before; }, 10)) << log_text();
    }
    write_text_file(sync + "/sent", "1");
    // The script's output is complete only when its thread has ended, so it is taken apart after
    // this.
    browser.join();

    std::map<std::string, std::string> lines = chromium_output_lines(output);
    // An error line stops the test here, before std::stod() below, which throws when it is given
    // an empty text.
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["rows"], "1") << output;
    EXPECT_LT(std::stod(lines["row_seconds"]), 3.0) << output;
    EXPECT_EQ(lines["reloaded"], "false") << output;
    std::vector<std::string> cells;
    std::string row = lines["row"];
    // Splits the row at each bar. The loop runs up to and including row.size(), so a bar at the
    // end yields one last empty cell: "a|b|" gives three cells. Without a further bar, bar becomes
    // the size and the next at ends the loop.
    for (size_t at = 0, bar; at <= row.size(); at = bar + 1) {
        bar = row.find('|', at);
        if (bar == std::string::npos)
            bar = row.size();
        cells.push_back(row.substr(at, bar - at));
    }
    ASSERT_EQ(cells.size(), 5u) << output;
    // Only the shape is checked, since the time is that of the running call.
    EXPECT_TRUE(std::regex_match(cells[0], std::regex("\\d\\d/\\d\\d \\d\\d:\\d\\d"))) << output;
    EXPECT_EQ(cells[1], "201@localhost") << output;
    EXPECT_EQ(cells[2], "202@localhost") << output;
    EXPECT_EQ(cells[3], "connected") << output;
    EXPECT_EQ(lines["emptied"], "0") << output;
    EXPECT_LT(std::stod(lines["im_seconds"]), 3.0) << output;
    // The encoded im_msg sent above reads like this once decoded, so the markup has to arrive as
    // plain characters.
    EXPECT_EQ(lines["im"], "</IM><x> hello") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());
}

}  // namespace call_list_daemon_test
