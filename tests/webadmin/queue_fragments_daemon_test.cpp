// The queue page variables of a started daemon with a sipp caller waiting in
// queue 510 of localhost (its agent 201 is not registered) and fixture call
// records of 510 and 511: the waiting call's row with its translated state
// for the queue and for an agent that chose it, nothing for an extension
// without a chosen queue; the records of 510 newest first; the statistics in
// the session variables (web_session_daemon) for an ACD and none for a hunt
// group.
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <regex>

#include "runtime/encoding.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/text.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace queue_fragments_daemon_test {

using login_daemon_test::answer;

class queue_fragments_daemon : public login_daemon_test::login_daemon {
protected:
    std::string admin;
    pid_t caller = -1;

    void SetUp() override
    {
        login_daemon::SetUp();
        use_line_daemon("web_session_daemon", "PBX_WEB_SESSION_DAEMON_PORT");
    }
    void TearDown() override
    {
        if (caller > 0) {
            kill(caller, SIGTERM);
            sipp_exit_code(caller, 10);
        }
        login_daemon::TearDown();
    }

    // Three records of 510 closed a minute apart (the newest last), one of 511.
    void write_records()
    {
        long now = (long)time(nullptr);
        const char* callers[] = {"<sip:1001@localhost>", "<sip:1002@localhost>", "<sip:1003@localhost>"};
        for (int i = 0; i < 3; i++)
            write_row_file(dir, "cdri", i + 1,
                           {{"u", "510"}, {"e", "0"}, {"f", callers[i]}, {"t", "<sip:510@localhost>"},
                            {"s", std::to_string(now - 180 + 60 * i) + ".0"}, {"di", "4000"}, {"r", "hw"}});
        write_row_file(dir, "cdri", 4,
                       {{"u", "511"}, {"e", "0"}, {"f", "<sip:1999@localhost>"}, {"t", "<sip:511@localhost>"},
                        {"s", std::to_string(now - 30) + ".0"}});
    }

    void start_queue_daemon()
    {
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41", {{"mb_enable", "false"}, {"password", "pw41"}});
        write_account_rows(dir, 12, 1, "extensions", "100", {{"web_pass", "pw100"}, {"admin", "true"}});
        write_account_rows(dir, 201, 1, "extensions", "201",
                           {{"web_pass", "pw201"}, {"mb_enable", "false"}, {"showacd", "510"}});
        write_account_rows(dir, 510, 1, "acds", "510", {{"agents", "201"}, {"all_agents", "201"}});
        write_account_rows(dir, 511, 1, "acds", "511", {{"agents", "201"}});
        write_account_rows(dir, 400, 1, "hunts", "400", {{"st1_ext", "201"}});
        write_records();
        command_output("mkdir -p '" + dir + "/html'");
        write_text_file(dir + "/html/queue.htm",
                        "L[{ssi queue_list nothing_connected nothing_ringing total}]H[{ssi queue_history}]"
                        "A[{ssi queue_agents}]");
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        connect_control(30);
        // The call records load after the start, in the background.
        ASSERT_TRUE(wait_log("Table cdri: Finished reading 4 rows", 60)) << log_text();
        admin = log_in(new_session(), "login_account=100@localhost&login_password=pw100&login_type=auto&login=1",
                       "dom_index.htm");
    }

    // The page as the session sees it with the account chosen (0: keep).
    std::string queue_page(const std::string& session, int account)
    {
        if (account != 0)
            EXPECT_EQ(get("/dom_index.htm?id=" + std::to_string(account), session).status(), "HTTP/1.1 200 Ok");
        answer a = get("/queue.htm", session);
        EXPECT_EQ(a.status(), "HTTP/1.1 200 Ok") << a.text;
        return a.body();
    }

    std::string section(const std::string& page, char mark)
    {
        size_t at = page.find(std::string(1, mark) + "[");
        size_t end = page.find("]", at);
        // Sections nest no brackets; the rows hold none.
        return at == std::string::npos || end == std::string::npos ? "<none>" : page.substr(at + 2, end - at - 2);
    }

    std::string variable(const std::string& session, const std::string& name)
    {
        std::string answer = ask("var " + session + " " + name);
        if (answer.rfind("var ", 0) != 0)
            return "<" + answer + ">";
        return text_of(from_hex(str_of(answer.substr(4))));
    }
};

TEST_F(queue_fragments_daemon, the_queue_variables_show_its_calls_and_figures)
{
    start_queue_daemon();
    std::string call_folder = dir.substr(0, dir.rfind('/')) + "/caller";
    mkdir(call_folder.c_str(), 0700);
    caller = sipp_start("tests/webadmin/scenarios/uac_digest_call_waiting.xml", free_tcp_udp_port(), call_folder,
                        sip_port, {"-key", "to", "510", "-au", "41", "-ap", "pw41", "-auth_uri", "510@localhost"});
    ASSERT_GT(caller, 0);
    ASSERT_TRUE(wait_until([&] { return sipp_messages(call_folder).find("CSeq: 2 ACK") != std::string::npos; }, 20))
        << sipp_messages(call_folder) << log_text();

    // The queue itself: the caller waits ("total" translated), no links.
    std::string page = queue_page(admin, 510);
    std::string calls = section(page, 'L');
    EXPECT_TRUE(std::regex_search(calls, std::regex("^<tr><td class=\"cText\">[^<]*41[^<]*</td><td class=\"cText\">"
                                                    "[^<]*510[^<]*</td><td class=\"cText\">Total</td><td "
                                                    "class=\"cText\">[0-9]+:[0-9]{2}</td><td></td></tr>\r\n$")))
        << page;
    std::string history = section(page, 'H');
    size_t newest = history.find("1003"), middle = history.find("1002"), oldest = history.find("1001");
    EXPECT_TRUE(newest != std::string::npos && newest < middle && middle < oldest) << history;
    EXPECT_EQ(history.find("1999"), std::string::npos) << "a record of 511";
    EXPECT_EQ(std::count(history.begin(), history.end(), '\n'), 3) << history;
    EXPECT_EQ(section(page, 'A'), "");
    EXPECT_EQ(variable(admin, "total_calls"), "3");
    EXPECT_NE(variable(admin, "date"), "<unset>");

    // An extension without a chosen queue, a hunt group: nothing.
    page = queue_page(admin, 201);
    EXPECT_EQ(section(page, 'L'), "");
    EXPECT_EQ(section(page, 'H'), "");
    page = queue_page(admin, 400);
    EXPECT_EQ(section(page, 'L'), "");
    std::string fresh = log_in(new_session(), "login_account=100@localhost&login_password=pw100&login_type=auto&login=1",
                               "dom_index.htm");
    queue_page(fresh, 400);
    EXPECT_EQ(variable(fresh, "total_calls"), "<unset>") << "statistics of a hunt group";
    queue_page(fresh, 511);
    EXPECT_EQ(section(queue_page(fresh, 0), 'L'), "") << "511 has no call";
    EXPECT_EQ(variable(fresh, "total_calls"), "1");

    // The agent 201 chooses 510 among its queues and sees the call.
    std::string agent = log_in(new_session(), "login_account=201@localhost&login_password=pw201&login_type=user&login=1",
                               "usr_index.htm");
    EXPECT_EQ(section(queue_page(agent, 0), 'L'), "");
    curl("-H 'Cookie: session=" + agent + "' -d 'sq=510' '" + url("/usr_index.htm") + "'");
    std::string seen = section(queue_page(agent, 0), 'L');
    EXPECT_NE(seen.find("Total"), std::string::npos) << seen;
    EXPECT_NE(seen.find("41"), std::string::npos) << seen;
}

}
