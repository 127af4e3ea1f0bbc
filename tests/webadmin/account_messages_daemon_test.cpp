// The account actions that reach phones, in a started pbx with sipp phones
// registered from outside: `sendim` sends one MESSAGE "text/plain" to each
// registered account named (a name without an account is skipped) and leaves
// the number delivered in the session's `im_delivered` (read back from
// web_session_daemon); `checksync` sends "check-sync" to the one
// registration of the account the page links; `sq` chooses only a queue of
// the extension's `showacd` list.
#include <regex>

#include "runtime/encoding.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/text.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace account_messages_daemon_test {

using login_daemon_test::answer;

class account_messages_daemon : public login_daemon_test::login_daemon {
protected:
    std::vector<pid_t> phones;

    void SetUp() override
    {
        login_daemon::SetUp();
        use_line_daemon("web_session_daemon", "PBX_WEB_SESSION_DAEMON_PORT");
    }

    void TearDown() override
    {
        for (pid_t p : phones)
            stop(p);
        login_daemon::TearDown();
    }

    // a.test with 201 (11) and 100 (12) of the fixture, 202 (14), 203 (15)
    // and the agent group 501 (16); phones register without a password.
    void start_daemon()
    {
        write_accounts();
        write_row_file(dir, "extensions", 11, {{"web_pass", "pw201"}, {"showacd", "501"}});
        write_account_rows(dir, 14, 1, "extensions", "202", {});
        write_account_rows(dir, 15, 1, "extensions", "203", {});
        write_account_rows(dir, 16, 1, "acds", "501", {});
        write_account_rows(dir, 17, 1, "acds", "502", {});
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords><pw_pass>" +
                       password_md5 + "</pw_pass>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        connect_control(30);
    }

    // A sipp phone of the user that registers and then listens; its folder.
    std::string register_phone(const std::string& user)
    {
        std::string folder = dir + "/../phone" + user;
        command_output("mkdir -p '" + folder + "'");
        int port = free_tcp_udp_port();
        pid_t p = sipp_start("tests/webadmin/scenarios/register_and_listen.xml", port, folder, sip_port,
                             {"-key", "user", user, "-key", "domain", "a.test"});
        EXPECT_GT(p, 0);
        phones.push_back(p);
        EXPECT_TRUE(wait_until([&] { return sipp_messages(folder).find("SIP/2.0 200") != std::string::npos; }, 20))
            << user << ": " << sipp_messages(folder) << slurp_file(folder + "/sipp.txt");
        return folder;
    }

    std::string session_variable(const std::string& session, const std::string& name)
    {
        std::string reply = ask("var " + session + " " + name);
        if (reply.rfind("var ", 0) != 0)
            return "(" + reply + ")";
        return text_of(from_hex(str_of(reply.substr(4))));
    }

    std::string user_session()
    {
        return log_in(new_session(), "login_account=201@a.test&login_password=pw201&login_type=user&login=1",
                      "usr_index.htm");
    }
    answer post(const std::string& session, const std::string& fields)
    {
        return curl("-H 'Cookie: session=" + session + "' --data-raw '" + fields + "' '" + url("/usr_settings.htm") +
                    "'");
    }
};

TEST_F(account_messages_daemon, sendim_reaches_each_registered_account_named)
{
    start_daemon();
    std::string phone202 = register_phone("202");
    std::string phone203 = register_phone("203");
    std::string user = user_session();
    answer sent = post(user, "sendim=true&im_dest=202+nosuch+203&im_msg=Lunch%3F");
    ASSERT_EQ(sent.status(), "HTTP/1.1 200 Ok") << sent.text;
    EXPECT_EQ(session_variable(user, "im_delivered"), "2");
    for (const std::string& folder : {phone202, phone203}) {
        ASSERT_TRUE(wait_until([&] { return sipp_messages(folder).find("MESSAGE sip:") != std::string::npos; }, 20))
            << folder << "\n" << sipp_messages(folder) << log_text();
        std::string messages = sipp_messages(folder);
        EXPECT_NE(messages.find("Content-Type: text/plain"), std::string::npos) << messages;
        EXPECT_NE(messages.find("Lunch?"), std::string::npos) << messages;
    }
}

TEST_F(account_messages_daemon, checksync_reaches_the_linked_registration_and_sq_only_a_listed_queue)
{
    start_daemon();
    std::string phone201 = register_phone("201");
    std::string admin = log_in(new_session(),
                               "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                               "dom_index.htm");
    ASSERT_EQ(get("/dom_index.htm?id=11", admin).status(), "HTTP/1.1 200 Ok");
    std::string page = get("/dom_ext.htm", admin).body();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(page, m, std::regex("dom_ext.htm\\?checksync=([0-9]+)"))) << page;
    // The link, as the browser follows it.
    answer synced = get("/dom_ext.htm?checksync=" + m[1].str(), admin, "-H 'Referer: " + url("/dom_ext.htm") + "'");
    ASSERT_EQ(synced.status(), "HTTP/1.1 200 Ok") << synced.text;
    ASSERT_TRUE(wait_until([&] { return sipp_messages(phone201).find("NOTIFY sip:") != std::string::npos; }, 20))
        << sipp_messages(phone201) << log_text();
    EXPECT_NE(sipp_messages(phone201).find("Event: check-sync"), std::string::npos) << sipp_messages(phone201);

    std::string user = user_session();
    // The page's menu reads "queue" (an empty one names no queue).
    get("/usr_acd.htm?sq=502", user);
    std::string chosen = session_variable(user, "queue");
    EXPECT_TRUE(chosen == "(unset)" || chosen.empty()) << chosen << ": 502 is not in the list";
    get("/usr_acd.htm?sq=501", user);
    EXPECT_EQ(session_variable(user, "queue"), "16");
}

}  // namespace account_messages_daemon_test
