// The click-to-dial pages from outside with curl. 201 has no phone
// registered, so each call that is started ends in its kind's log line
// ("c2d: create call failed", "c2d2: create call failed"): the lines show
// which call the request started, and that a refused one started none.
// Without a session the query names the account and the request carries its
// web password; a logged-in user calls without one, but not from a page of
// another site.
#include "tests/webadmin/login_daemon_fixture.h"

namespace click_to_dial_pages_daemon_test {

using login_daemon_test::answer;

const char* const c2d_line = "c2d: create call failed";
const char* const c2d2_line = "c2d2: create call failed";

class click_to_dial_pages_daemon : public login_daemon_test::login_daemon {
protected:
    void start_one_domain()
    {
        write_domain_rows(dir, 1, "pbx.example.org");
        write_account_rows(dir, 11, 1, "extensions", "201", {{"web_pass", "pw201"}});
        write_account_rows(dir, 12, 1, "extensions", "202", {{"web_pass", "pw202"}});
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    static std::string basic(const std::string& credentials)
    {
        return "-H 'Authorization: Basic " + command_output("printf '%s' '" + credentials + "' | base64 -w0") + "' ";
    }

    // The request's answer and the calls it started. A started call logs
    // its line before the answer; the log file has every line of the
    // request once the line of a later request (the marker) is in it.
    struct outcome {
        answer reply;
        int c2d = 0, c2d2 = 0;
    };
    int markers = 0;

    outcome request(const std::string& path, const std::string& session, const std::string& extra)
    {
        int c2d_before = count_in_log(c2d_line), c2d2_before = count_in_log(c2d2_line);
        outcome o;
        o.reply = get(path, session, extra);
        std::string marker = "/robots.txt?marker" + std::to_string(++markers);
        get(marker);
        EXPECT_TRUE(wait_log("HTTP GET " + marker + " from", 10)) << log_text();
        o.c2d = count_in_log(c2d_line) - c2d_before;
        o.c2d2 = count_in_log(c2d2_line) - c2d2_before;
        return o;
    }
};

TEST_F(click_to_dial_pages_daemon, credentials_without_a_session)
{
    start_one_domain();
    const std::string page = "/remote_call.htm?user=201@pbx.example.org&dest=202";
    struct credentials_case {
        const char* why;
        std::string path;
        std::string extra;
        bool served;        // the page (else the challenge for pbx.example.org)
        int c2d, c2d2;
    } cases[] = {
        {"no credentials", page, "", false, 0, 0},
        {"Basic with 201's web password", page, basic("201@pbx.example.org:pw201"), true, 1, 0},
        {"connect=true", page + "&connect=true", basic("201@pbx.example.org:pw201"), true, 0, 1},
        {"the header's name without the domain", page, basic("201:pw201"), true, 1, 0},
        {"another account's name in the header", page, basic("202:pw201"), false, 0, 0},
        {"the query's auth without the domain", page + "&auth=201:pw201", "", false, 0, 0},
        {"the query's auth with the full user", page + "&auth=201@pbx.example.org:pw201", "", true, 1, 0},
        {"the other page", "/pac_remote_call.htm?user=201@pbx.example.org&dest=202",
         basic("201@pbx.example.org:pw201"), true, 1, 0},
        {"no number", "/remote_call.htm?user=201@pbx.example.org", basic("201@pbx.example.org:pw201"), false, 0, 0},
        {"an account that does not exist", "/remote_call.htm?user=209@pbx.example.org&dest=202",
         basic("209@pbx.example.org:pw201"), false, 0, 0},
    };
    for (const credentials_case& c : cases) {
        outcome o = request(c.path, "", c.extra);
        if (c.served) {
            EXPECT_EQ(o.reply.status(), "HTTP/1.1 200 Ok") << c.why << "\n" << o.reply.text;
            EXPECT_NE(o.reply.body().find("<html"), std::string::npos) << c.why;
        } else {
            EXPECT_EQ(o.reply.status(), "HTTP/1.1 401 Unauthorized") << c.why << "\n" << o.reply.text;
            EXPECT_EQ(o.reply.header("Www-Authenticate"), "Basic REALM=\"pbx.example.org\"") << c.why;
        }
        EXPECT_EQ(o.c2d, c.c2d) << c.why << "\n" << log_text();
        EXPECT_EQ(o.c2d2, c.c2d2) << c.why;
    }
    // A wrong password pays the pause of a failed login.
    outcome wrong = request(page, "", basic("201@pbx.example.org:wrong"));
    EXPECT_EQ(wrong.reply.status(), "HTTP/1.1 401 Unauthorized");
    EXPECT_GE(wrong.reply.seconds, 5.0);
    EXPECT_EQ(wrong.c2d + wrong.c2d2, 0);
    EXPECT_EQ(log_text().find("pw201"), std::string::npos) << "a password reached the log";
}

TEST_F(click_to_dial_pages_daemon, a_session_calls_without_credentials_but_not_from_another_site)
{
    start_one_domain();
    std::string user = log_in(new_session(), "login_account=201@pbx.example.org&login_password=pw201&login_type=user"
                                             "&login=1", "usr_index.htm");
    const std::string base = url("");
    struct session_case {
        const char* why;
        std::string extra;
        int c2d2;
    } cases[] = {
        {"no Origin or Referer", "", 1},
        {"a Referer of this host", "-H 'Referer: " + base + "/usr_index.htm'", 1},
        {"a Referer of another site", "-H 'Referer: http://evil.example/'", 0},
        {"an Origin of another site", "-H 'Origin: http://evil.example'", 0},
    };
    for (const session_case& c : cases) {
        outcome o = request("/remote_call.htm?dest=202", user, c.extra);
        EXPECT_EQ(o.reply.status(), "HTTP/1.1 200 Ok") << c.why << "\n" << o.reply.text;
        EXPECT_EQ(o.c2d2, c.c2d2) << c.why << "\n" << log_text();
        EXPECT_EQ(o.c2d, 0) << c.why;
    }
    EXPECT_NE(log_text().find("Click-to-dial from 127.0.0.1 refused: the request came from another site"),
              std::string::npos);
}

}  // namespace click_to_dial_pages_daemon_test
