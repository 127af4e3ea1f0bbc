// The dispatcher in this process with sessions of each level: methods other
// than GET and POST, the context values an administrator's query may set (and
// the rows it may not name), the reset of a session that asks for the login
// page, the expiry that every page request re-arms, the masking of
// credentials in the log, and the size limit that only a system
// administrator's session lifts.
#include "web_connection_fixture.h"

#include "../common/text.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"

namespace dispatch_sessions_test {

// Gives the tests two domains, 3 and 5, with rows of the same kinds in both, so that a session of
// domain 3 can be tried on its own rows and on foreign ones.
class dispatch_sessions : public web_connection_test {
protected:
    void SetUp() override
    {
        // The ids in the trailing comments follow from the order of adding within each table, and
        // the queries below name rows by these ids. A new row therefore belongs after the existing
        // ones of its table.
        web_connection_test::SetUp();
        add_row(users, {{"domain", "3"}});                          // 1
        add_row(users, {{"domain", "5"}});                          // 2
        add_row(user_alias, {{"domain", "3"}, {"user", "1"}});      // 1
        add_row(user_alias, {{"domain", "5"}, {"user", "2"}});      // 2
        add_row(button_lists, {{"domain", "3"}});                   // 1
        add_row(button_lists, {{"domain", "5"}});                   // 2
        add_row(adrbook, {{"domain", "3"}});                        // 1: the domain's
        add_row(adrbook, {{"domain", "3"}, {"user", "1"}});         // 2: account 1's own
        add_row(adrbook, {{"domain", "3"}, {"user", "9"}});         // 3: account 9's own
        add_row(adrbook, {{"domain", "5"}});                        // 4
    }

    static void add_row(table& rows, std::initializer_list<std::pair<const char*, const char*>> cells)
    {
        int id = rows.new_row(false);
        for (auto& cell : cells)
            rows.set(id, cell.first, cell.second, false, false);
    }

    // Sends one complete request on behalf of the given session. The session cookie stands behind
    // another cookie, so the dispatcher has to find it by name and not by position.
    std::string get(const std::string& id, const std::string& target, const std::string& method = "GET")
    {
        return exchange(method + " " + target + " HTTP/1.1\r\nHost: pbx.example\r\nCookie: lang=en; session=" + id +
                        "\r\n\r\n");
    }
};

TEST_F(dispatch_sessions, a_visitor_gets_an_anonymous_session_for_a_minute)
{
    // The system's language is placed second in the list, so that langsel is "en" by being listed
    // and not by being first.
    set_setting_for_run(setting_languages_web, "fr en");
    for (const char* cookie : {"", "Cookie: session=unknown0000000000000\r\n"}) {
        // Emptied before each request, so that the one entry found afterwards is the session this
        // request created, with no cookie as well as with an unknown one.
        http_session_map.clear();
        std::string answer = exchange(std::string("GET /usr_index.htm HTTP/1.1\r\n") + cookie + "\r\n");
        ASSERT_EQ(http_session_map.size(), 1u) << cookie;
        std::string id = text_of(http_session_map.begin()->first);
        EXPECT_NE(answer.find("Set-Cookie: session=" + id + ";"), std::string::npos) << answer;
        http_session& session = session_of(id);
        EXPECT_EQ(session.level, 4);
        EXPECT_EQ(variable(id, "lang"), "en") << "the system's web language";
        EXPECT_EQ(variable(id, "langsel"), "en") << "listed in languages_web";
        // The lower bound of 58 leaves two seconds for the time between the request and this
        // reading.
        int left = session.expiry.remaining_seconds();
        EXPECT_GE(left, 58);
        EXPECT_LE(left, 60);
    }
    end_setting_for_run(setting_languages_web);
}

TEST_F(dispatch_sessions, other_methods_than_get_and_post_get_501)
{
    // Lower-case "get" belongs in the list because method names are compared with their case.
    for (const char* method : {"DELETE", "PUT", "OPTIONS", "get"}) {
        // Level 0 is used so that the refusal can't come from missing rights.
        std::string id = add_session(0);
        std::string answer = get(id, "/", method);
        // The length of 29 counts the newline at the end: 28 characters of markup and text, and
        // one more.
        EXPECT_EQ(answer, "HTTP/1.1 501 Not Implemented\r\nContent-Type: text/html\r\nContent-Length: 29\r\n\r\n"
                          "<html>Unknown request</html>\n")
            << method;
    }
}

// A row id in the query becomes a session variable if the session's level, domain and account
// allow that row. Address book entry 3 shows the finer rule: it lies in domain 3 but belongs to
// account 9, so both account 1 and the administrator of domain 3 are refused it, while entry 1,
// which has no user, is open to account 1.
TEST_F(dispatch_sessions, context_values_are_copied_only_for_rows_the_session_may_touch)
{
    struct context_case {
        int level;
        const char* domain;
        const char* account;
        const char* query;
        const char* name;
        // A dash differs from a fallback: with the query x=1 a domain administrator's skip is "0",
        // while a user's session has no skip at all.
        const char* expected;       // the variable afterwards ("-": absent)
        const char* why;
    } cases[] = {
        {1, "3", "", "id=1", "id", "1", "own domain's account"},
        {1, "3", "", "id=2", "id", "-", "another domain's account"},
        {0, "", "", "id=2", "id", "2", "the system administrator reaches every domain"},
        {1, "3", "", "delalias=1", "delalias", "1", "own alias"},
        {1, "3", "", "delalias=2", "delalias", "-", "another domain's alias"},
        {0, "", "", "delalias=2", "delalias", "2", "system administrator: any alias"},
        {1, "3", "", "button=1", "button", "1", "own button profile"},
        {1, "3", "", "button=2", "button", "-", "another domain's button profile"},
        {1, "3", "", "x=1", "skip", "0", "skip falls back to 0"},
        {1, "3", "", "skip=40", "skip", "40", "skip copied"},
        {1, "3", "", "x=1", "registered", "all", "registered falls back to all"},
        {1, "3", "", "view_type=short", "view_type", "short", "view type copied"},
        {2, "3", "1", "adrbook=1", "adrbook", "1", "a user: the domain's entry"},
        {2, "3", "1", "adrbook=2", "adrbook", "2", "a user: an own entry"},
        {2, "3", "1", "adrbook=3", "adrbook", "-", "a user: another user's own entry"},
        {2, "3", "1", "adrbook=4", "adrbook", "-", "a user: another domain's entry"},
        {1, "3", "", "adrbook=3", "adrbook", "-", "a domain administrator: a user's own entry"},
        {0, "", "", "adrbook=4", "adrbook", "4", "system administrator: any entry"},
        {2, "3", "1", "id=1", "id", "-", "users do not choose the account"},
        {2, "3", "1", "x=1", "skip", "-", "users have no list state"},
    };
    for (const context_case& c : cases) {
        // A new session for each case, so that a value copied by an earlier case can't pass for
        // this one's result.
        std::string id = add_session(c.level, c.domain, c.account);
        get(id, std::string("/page.htm?") + c.query);
        auto& variables = session_of(id).variables;
        // Looked up with find, since indexing the map would insert the missing name and hide the
        // difference between absent and empty.
        auto it = variables.find(c.name);
        std::string got = it == variables.end() ? "-" : std::string(it->second.data(), (size_t)it->second.length());
        EXPECT_EQ(got, c.expected) << c.why;
    }
}

TEST_F(dispatch_sessions, page_requests_set_the_page_variables_and_rearm_the_expiry)
{
    // A negative timeout stands for the values below 1, which are replaced by 3600 seconds.
    set_setting_for_run(setting_session_timeout, "-5");
    std::string id = add_session(2, "3", "1");
    // Taken before the request: the session starts with a minute at most, so the hour seen
    // afterwards must come from the page request.
    EXPECT_LE(session_of(id).expiry.remaining_seconds(), 60);
    get(id, "//usr_index.htm?a=1&B=2");
    // One second below 3600 is allowed for the time the request takes.
    EXPECT_GE(session_of(id).expiry.remaining_seconds(), 3599) << "session_timeout below 1: an hour";
    // The target began with two slashes. The filename has lost both and keeps the query, while the
    // page checked below keeps one slash and has no query.
    EXPECT_EQ(variable(id, "filename"), "usr_index.htm?a=1&B=2");
    EXPECT_EQ(variable(id, "host"), "pbx.example");
    EXPECT_EQ(variable(id, "scheme"), "http://");
    EXPECT_EQ(session_of(id).arguments.size(), 2u);
    EXPECT_EQ(text_of(session_of(id).page), "/usr_index.htm") << "only one leading slash goes";
    end_setting_for_run(setting_session_timeout);
}

TEST_F(dispatch_sessions, asking_for_the_login_page_drops_the_session_to_level_4)
{
    std::string id = add_session(1, "3");
    // Of these three, langsel and wrong_password must outlive the reset and allow must not.
    session_of(id).variables["langsel"] = "de";
    session_of(id).variables["wrong_password"] = "true";
    session_of(id).variables["allow"] = "gif";
    std::string answer = get(id, "/login.htm");
    EXPECT_EQ(session_of(id).level, 4);
    // The count proves that nothing beyond the two variables checked next is left.
    EXPECT_EQ(session_of(id).variables.size(), 2u);
    EXPECT_EQ(variable(id, "langsel"), "de");
    EXPECT_EQ(variable(id, "wrong_password"), "true");
    // Searching backwards from position 0 can match at the very start alone, so this tests the
    // status line. The session is reset although the page itself isn't found.
    EXPECT_EQ(answer.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << "no login form here: " << answer;
}

TEST_F(dispatch_sessions, credentials_in_the_query_are_masked_in_the_log)
{
    // The request line has to reach the log, or the search for secrets below would pass with
    // nothing to look through; request_logged guards against that.
    set_log_level(9);
    std::string id = add_session(4);
    get(id, "/login.htm?login_account=bob&login_password=secret&Pass=hidden?auth=basic2&authorization=x2");
    // The second request goes over a new connection without a cookie and as HTTP/1.0, so masking
    // is also tried where no session is named.
    connect_client();
    exchange("GET /other.htm?pass=secret3 HTTP/1.0\r\n\r\n");
    bool request_logged = false;
    for (const std::string& line : log_capture_lines()) {
        // "secret" also finds the secret3 of the second request, as it is part of that word.
        for (const char* secret : {"secret", "hidden", "basic2", "x2"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        // The account name stays readable and every masked value becomes four asterisks, whatever
        // its length. "Pass" with a capital and "auth" behind a second question mark are masked
        // too.
        if (line.find("login_account=bob&login_password=****&Pass=****?auth=****&authorization=****") !=
            std::string::npos)
            request_logged = true;
    }
    EXPECT_TRUE(request_logged);
}

// The default limit 0x100000 is 1048576 bytes. A level 0 session replaces it by max_tcp_length;
// levels 1 and 4, and a request without a cookie, keep it. In the second case the limit does rise
// to 1048600, but the 1048577 body bytes and the header together are already longer, so the answer
// is still false.
TEST_F(dispatch_sessions, only_a_system_administrators_session_lifts_the_size_limit)
{
    struct limit_case {
        int level;
        const char* max_tcp_length;
        bool lifted;
        int limit;
    } cases[] = {{0, "2000000", true, 2000000}, {0, "1048600", false, 1048600}, {1, "2000000", false, 0x100000},
                 {4, "2000000", false, 0x100000}, {-1, "2000000", false, 0x100000}};
    for (const limit_case& c : cases) {
        set_setting_for_run(setting_max_tcp_length, c.max_tcp_length);
        // A new connection per case, so that a limit raised by the case before isn't carried over.
        connect_client();
        // Level -1 stands for a request that names no session.
        std::string cookie = c.level >= 0 ? "Cookie: session=" + add_session(c.level) + "\r\n" : "";
        // The request is laid straight into the input buffer and the check is called by hand, so
        // the size decision is tested without dispatching a page.
        server->input = str(("POST /x.htm HTTP/1.1\r\n" + cookie + "Content-Length: 2000000\r\n\r\n").c_str());
        // One byte more than the default limit, so the body alone exceeds it.
        server->input.append(str('a', 0x100001));
        // Has to run before size_limit is read, which is checked as this call leaves it.
        EXPECT_EQ(server->has_valid_session(), c.lifted) << c.level << " " << c.max_tcp_length;
        EXPECT_EQ(server->size_limit, c.limit) << c.level << " " << c.max_tcp_length;
    }
    end_setting_for_run(setting_max_tcp_length);
}

}  // namespace dispatch_sessions_test
