// What web logins hold against a stranger or a plain user, driven from outside
// a started pbx with curl and raw sockets from several loopback addresses:
// remembered logins that only this installation can make, that never give
// more than the account's row allows and that a logout ends; a new session
// id at every login; guessing paced per address and account on every login
// path and counted over minutes; no session id or masked secret in the log.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

#include "tests/common/source_address.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace login_guard_daemon_test {

using login_daemon_test::answer;
using steady = std::chrono::steady_clock;

// A connection from a loopback address of our choice that sends requests and
// reads each answer whole (its head and Content-Length bytes).
class raw_connection {
public:
    raw_connection(const std::string& source, int port) : source(source), port(port) {}
    ~raw_connection() { drop(); }

    // The answer's status line; empty when the connection failed or closed,
    // and then failure says why. A kept connection that the server has
    // closed meanwhile is opened anew.
    std::string exchange(const std::string& request)
    {
        bool kept = fd >= 0;
        failure.clear();
        std::string status = exchange_once(request);
        if (!status.empty() || !kept)
            return status;
        std::string first = failure;
        status = exchange_once(request);
        if (status.empty())
            failure = "kept connection: " + first + "; new connection: " + failure;
        return status;
    }

    std::string failure;

    void drop()
    {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }

private:
    std::string source;
    int port;
    int fd = -1;

    std::string exchange_once(const std::string& request)
    {
        if (fd < 0 && !open_connection())
            return "";
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != (ssize_t)request.size()) {
            failure = "send: " + std::string(strerror(errno));
            drop();
            return "";
        }
        std::string in;
        size_t head_end;
        while ((head_end = in.find("\r\n\r\n")) == std::string::npos)
            if (!receive(in))
                return "";
        std::smatch m;
        std::string head = in.substr(0, head_end);
        std::regex length("\r\nContent-Length: ([0-9]+)", std::regex::icase);
        size_t body = std::regex_search(head, m, length) ? std::stoul(m[1].str()) : 0;
        while (in.size() < head_end + 4 + body)
            if (!receive(in))
                return "";
        bool closing = head.find("\r\nConnection: close") != std::string::npos;
        std::string status = in.substr(0, in.find("\r\n"));
        if (closing)
            drop();
        return status;
    }

    bool open_connection()
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, source.c_str(), &local.sin_addr);
        sockaddr_in remote = {};
        remote.sin_family = AF_INET;
        remote.sin_port = htons((uint16_t)port);
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        timeval limit = {20, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        if (bind(fd, (sockaddr*)&local, sizeof local) != 0 || connect(fd, (sockaddr*)&remote, sizeof remote) != 0) {
            failure = "connect: " + std::string(strerror(errno));
            drop();
            return false;
        }
        return true;
    }

    bool receive(std::string& in)
    {
        char buffer[8192];
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            failure = "receive after " + std::to_string(in.size()) + " bytes: " +
                      (n == 0 ? std::string("closed by the daemon") : std::string(strerror(errno)));
            drop();
            return false;
        }
        in.append(buffer, (size_t)n);
        return true;
    }
};

struct timed_status {
    std::string status;
    double seconds;     // the exchange's
    double started;     // seconds into the hammering
    std::string failure;
};

class login_guard_daemon : public login_daemon_test::login_daemon {
protected:
    // The session_timeout of the cases that wait for a session to end: long
    // enough for the requests of one step to come within it on two busy
    // cores under the sanitizers, where one curl start took over 2 s.
    static constexpr int short_session = 8;

    // The remembered-login cookie value (within its quotes) of a Set-Cookie.
    static std::string remembered_value(const answer& a)
    {
        std::smatch m;
        std::regex value("Set-Cookie: session=\"([^\"]*)\"");
        return std::regex_search(a.text, m, value) ? m[1].str() : "";
    }

    // A remembered login of the fields: the cookie value.
    std::string remember(const std::string& fields, const std::string& page)
    {
        std::string visitor = new_session();
        answer in = login(visitor, fields + "&login=1&login_cookie=true");
        EXPECT_EQ(in.header("Location"), page) << in.text;
        return remembered_value(in);
    }

    // Waits until the session of the cookie has expired (session_timeout
    // short_session).
    void wait_expired(const std::string& value)
    {
        ASSERT_GE(value.size(), 20u);
        std::string id = value.substr(0, 20);
        ASSERT_TRUE(wait_log("Remove http session " + id, short_session + 20)) << log_text();
    }

    answer with_cookie(const std::string& page, const std::string& value, const std::string& source = "127.0.0.1")
    {
        return get(page, "\"" + value + "\"", "", source);
    }

    void restart()
    {
        for (pid_t pid : started)
            stop(pid);
        started.clear();
    }

    void start_again()
    {
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    }

    // threads connections from source send the request over and over for the
    // given seconds (a new connection when the server closes one); every
    // answer with the time it took.
    std::vector<timed_status> hammer(const std::string& request, int threads, int seconds,
                                     const std::string& source = "127.0.0.1")
    {
        std::mutex lock;
        std::vector<timed_status> answers;
        auto first = steady::now();
        auto deadline = first + std::chrono::seconds(seconds);
        std::vector<std::thread> running;
        for (int t = 0; t < threads; t++)
            running.emplace_back([&] {
                raw_connection connection(source, http_port);
                while (steady::now() < deadline) {
                    auto begin = steady::now();
                    std::string status = connection.exchange(request);
                    double took = std::chrono::duration<double>(steady::now() - begin).count();
                    double started = std::chrono::duration<double>(begin - first).count();
                    std::lock_guard<std::mutex> hold(lock);
                    answers.push_back({status, took, started, connection.failure});
                    // Paced, so that forty of them leave the daemon some CPU.
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            });
        for (std::thread& t : running)
            t.join();
        return answers;
    }

    static std::string basic(const std::string& user_password)
    {
        return command_output("printf '%s' '" + user_password + "' | base64 -w0");
    }
};

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

// The cookie parts: id, name, kind, expiry, generation, tag.
std::vector<std::string> parts(const std::string& value)
{
    std::smatch m;
    std::regex form("([0-9a-z]{20}) (\\S+) (\\S+) ([0-9]+)\\.([0-9]+)\\.([0-9a-f]{64})");
    if (!std::regex_match(value, m, form))
        return {};
    return {m[1], m[2], m[3], m[4], m[5], m[6]};
}

std::string join(const std::vector<std::string>& p)
{
    return p[0] + " " + p[1] + " " + p[2] + " " + p[3] + "." + p[4] + "." + p[5];
}

TEST_F(login_guard_daemon, a_remembered_login_comes_back_at_its_level_and_any_change_gives_the_login_page)
{
    start_web("<session_timeout>" + std::to_string(short_session) + "</session_timeout>");
    std::string value = remember("login_account=201@a.test&login_password=pw201&login_type=auto", "usr_index.htm");
    std::vector<std::string> p = parts(value);
    ASSERT_EQ(p.size(), 6u) << value;
    EXPECT_EQ(p[1], "201@a.test");
    EXPECT_EQ(p[2], "user");
    // The value alone is quoted; the attributes follow outside the quotes.
    std::string visitor = new_session();
    answer in = login(visitor, "login_account=201@a.test&login_password=pw201&login_type=auto&login=1&"
                               "login_cookie=true");
    std::regex header("session=\"[^\"]+\"; Expires=[A-Z][a-z]{2}, [0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9:]{8} GMT; "
                      "Path=/; HttpOnly; SameSite=Lax");
    EXPECT_TRUE(std::regex_match(in.header("Set-Cookie"), header)) << in.header("Set-Cookie");

    // The key of this installation: a file of the owner alone, never logged.
    struct stat st;
    ASSERT_EQ(stat((dir + "/remembered_logins.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string key = slurp_file(dir + "/remembered_logins.key");
    ASSERT_GE(key.size(), 64u);
    EXPECT_EQ(log_text().find(key.substr(0, 64)), std::string::npos);

    wait_expired(value);
    answer back = with_cookie("/dom_index.htm", value);
    EXPECT_EQ(back.header("Location"), "usr_index.htm") << back.text;
    std::vector<std::string> renewed = parts(remembered_value(back));
    ASSERT_EQ(renewed.size(), 6u) << back.text;
    EXPECT_NE(renewed[0], p[0]) << "the session id is made by the server";
    EXPECT_EQ(renewed[3], p[3]) << "the expiry stays";
    // Both pages on one connection: the renewed session lives short_session
    // seconds from its last request, which a second curl start on a busy
    // host can pass.
    answer levels = curl("-H 'Cookie: session=" + renewed[0] + "' '" + url("/dom_index.htm") + "' '" +
                         url("/usr_index.htm") + "'");
    EXPECT_EQ(levels.status(), "HTTP/1.1 403 Permission Denied") << levels.text;
    EXPECT_NE(levels.text.find("HTTP/1.1 200 Ok"), std::string::npos) << levels.text;

    // Altered parts, and the value of issue 133's attack: the check of the
    // old form over the user's own password, with the kind "domain".
    std::string old_check = command_output("printf '201@a.test:pw201:abcdefghij0123456789' | md5sum").substr(0, 32);
    struct change {
        int part;
        std::string to;
    };
    std::vector<std::pair<std::string, std::string>> forged;
    for (change c : std::vector<change>{{2, "domain"},
                                        {1, "100@a.test"},
                                        {3, std::to_string(std::stoll(p[3]) + 1)},
                                        {4, "1"},
                                        {0, "abcdefghij0123456789"},
                                        {5, std::string(64, 'a')}}) {
        std::vector<std::string> q = p;
        q[c.part] = c.to;
        forged.push_back({"part " + std::to_string(c.part), join(q)});
    }
    forged.push_back({"old form", "abcdefghij0123456789 201@a.test domain " + old_check});
    // All at once, each from an address of its own: each value is checked
    // and pays its own pause (one address would get the later ones refused
    // unchecked during the pause of the first).
    std::vector<answer> refused(forged.size());
    std::vector<std::thread> senders;
    for (size_t i = 0; i < forged.size(); i++)
        senders.emplace_back([&, i] {
            refused[i] = with_cookie("/dom_index.htm", forged[i].second, "127.0.0." + std::to_string(10 + i));
        });
    for (std::thread& t : senders)
        t.join();
    for (size_t i = 0; i < forged.size(); i++) {
        EXPECT_EQ(refused[i].header("Location"), "login.htm") << forged[i].first << "\n" << refused[i].text;
        EXPECT_EQ(remembered_value(refused[i]), "") << forged[i].first;
        EXPECT_GE(refused[i].seconds, 4.0) << forged[i].first << ": a failed login pays its pause";
    }
    EXPECT_TRUE(wait_log("Session could not be restored", 5));
}

TEST_F(login_guard_daemon, the_rows_decide_the_level_a_remembered_login_gets_back)
{
    start_web("<session_timeout>" + std::to_string(short_session) + "</session_timeout>");
    std::string domain = remember("login_account=100@a.test&login_password=pw100&login_type=auto", "dom_index.htm");
    std::string user = remember("login_account=201@a.test&login_password=pw201&login_type=auto", "usr_index.htm");
    std::string admin = remember("login_account=admin&login_password=pw&login_type=system", "reg_index.htm");
    ASSERT_EQ(parts(domain).size(), 6u);
    wait_expired(domain);
    wait_expired(user);
    wait_expired(admin);
    // Taken away after the login: 100's admin flag, 201's password (the key
    // file stays, and with it every other remembered login).
    restart();
    write_account_rows(dir, 12, 1, "extensions", "100", {{"web_pass", "pw100"}, {"admin", "false"}});
    write_account_rows(dir, 11, 1, "extensions", "201", {{"web_pass", "new201"}, {"admin", "false"}});
    start_again();
    struct row {
        std::string name, value, location;
    } rows[] = {{"domain administrator no longer", domain, "login.htm"},
                {"user with a new password", user, "login.htm"},
                {"administrator unchanged", admin, "reg_index.htm"}};
    for (const row& r : rows) {
        answer a = with_cookie("/reg_index.htm", r.value);
        EXPECT_EQ(a.header("Location"), r.location) << r.name << "\n" << a.text;
    }
}

TEST_F(login_guard_daemon, logout_ends_the_session_and_every_remembered_login_of_the_account)
{
    start_web("<session_timeout>" + std::to_string(short_session) + "</session_timeout>");
    std::string first = remember("login_account=201@a.test&login_password=pw201&login_type=auto", "usr_index.htm");
    std::string second = remember("login_account=201@a.test&login_password=pw201&login_type=user", "usr_index.htm");
    ASSERT_EQ(parts(second).size(), 6u);
    // Within the session's short_session seconds.
    std::string id = parts(second)[0];
    EXPECT_EQ(get("/logout.htm", id).status(), "HTTP/1.1 200 Ok");
    EXPECT_EQ(get("/usr_index.htm", id).header("Location"), "login.htm") << "the session is gone";
    std::string other = remember("login_account=100@a.test&login_password=pw100&login_type=auto", "dom_index.htm");
    wait_expired(first);
    wait_expired(other);
    for (const std::string& value : {first, second}) {
        answer a = with_cookie("/usr_index.htm", value);
        EXPECT_EQ(a.header("Location"), "login.htm") << a.text;
        // A cookie of ours that a logout ended is no guess: no pause.
        EXPECT_LT(a.seconds, 4.0);
    }
    EXPECT_EQ(with_cookie("/usr_index.htm", other).header("Location"), "dom_index.htm");
}

TEST_F(login_guard_daemon, every_login_hands_out_a_new_id_and_the_old_one_opens_nothing)
{
    start_web();
    struct row {
        std::string fields, page;
    } rows[] = {{"login_account=admin&login_password=pw&login_type=system&login=1", "reg_index.htm"},
                {"login_account=100@a.test&login_password=pw100&login_type=auto&login=1", "dom_index.htm"},
                {"login_account=201@a.test&login_password=pw201&login_type=user&login=1", "usr_index.htm"},
                {"login_account=201@a.test&login_password=pw201&login_type=console&login=1", "usr_monitor.htm"}};
    for (const row& r : rows) {
        // The id a stranger planted in the victim's browser.
        std::string planted = new_session();
        std::string id = log_in(planted, r.fields, r.page);
        EXPECT_EQ(get("/" + r.page, id).status(), "HTTP/1.1 200 Ok") << r.page;
        answer stranger = get("/" + r.page, planted);
        EXPECT_EQ(stranger.header("Location"), "login.htm") << r.page << "\n" << stranger.text.substr(0, 300);
    }
}

TEST_F(login_guard_daemon, the_log_shows_neither_session_ids_nor_encoded_secrets)
{
    start_web();
    std::string visitor = new_session();
    std::string id = log_in(visitor, "login_account=admin&login_password=pw&login_type=system&login=1",
                            "reg_index.htm");
    ASSERT_TRUE(wait_log("Administrator logged in from 127.0.0.1", 5));
    std::string log = log_text();
    size_t line = log.find("Administrator logged in from 127.0.0.1");
    EXPECT_EQ(log.substr(line, log.find('\n', line) - line).find("session"), std::string::npos);
    EXPECT_EQ(log.find("(session="), std::string::npos) << log;

    struct row {
        std::string name, secret;
    } rows[] = {{"login_pass%77ord", "hunter2a"}, {"p%61ss", "hunter2b"},     {"PASS", "hunter2c"},
                {"auth%6Fr%69zation", "hunter2d"}, {"login%5Fpassword", "hunter2e"}};
    for (const row& r : rows) {
        get("/reg_index.htm?x=1&" + r.name + "=" + r.secret, id);
        ASSERT_TRUE(wait_log(r.name + "=****", 5)) << r.name;
        EXPECT_EQ(log_text().find(r.secret), std::string::npos) << r.name;
    }
}

// 40 connections from one address guess one account's password on each
// login path for 8 seconds: a guess made while an earlier failure of the
// address and account pays its 5-second pause is refused at once with the
// same answer, unchecked. At most 12 a minute reach the password check: one
// every 5 seconds (the daemon logs each checked failure).
TEST_F(login_guard_daemon, forty_connections_guess_no_faster_than_one)
{
    start_web("<blacklist_attempts>100000</blacklist_attempts>");
    std::string session = new_session();
    std::string form_body = "login_account=201@a.test&login_password=nope&login_type=auto&login=1";
    struct row {
        std::string path, request, status, account;
    } rows[] = {
        {"form",
         "POST /login.htm HTTP/1.1\r\nHost: a.test\r\nCookie: session=" + session +
             "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
             std::to_string(form_body.size()) + "\r\n\r\n" + form_body,
         "HTTP/1.1 200 Ok", "account 11"},
        {"basic",
         "GET /usr_index.htm?auth=basic HTTP/1.1\r\nHost: a.test\r\nAuthorization: Basic " +
             basic("100@a.test:nope") + "\r\n\r\n",
         "HTTP/1.1 401 Unauthorized", "account 12"},
        {"console", "GET /pac_login.htm?login_account=301@b.test&login_password=nope HTTP/1.1\r\nHost: b.test\r\n\r\n",
         "HTTP/1.1 404 Not found", "account 21"},
        {"post.htm", "GET /post.htm?user=admin&pass=nope&file=reg_index.htm HTTP/1.1\r\nHost: a.test\r\n\r\n",
         "HTTP/1.1 404 Not Found", "admin"},
    };
    // Each path guesses from an address of its own: the forty connections of
    // the path before may still be parked for their address while the daemon
    // notices they closed, and an address may park 64.
    int path_index = 0;
    for (const row& r : rows) {
        std::string source = "127.0.0." + std::to_string(2 + path_index++);
        std::string checked_line = "Web login failed from " + source + " (" + r.account + ")";
        auto begin = steady::now();
        std::vector<timed_status> answers = hammer(r.request, 40, 8, source);
        // Requests sent before the end may be answered a little later.
        double seconds = std::chrono::duration<double>(steady::now() - begin).count();
        for (const timed_status& a : answers)
            EXPECT_EQ(a.status, r.status) << r.path << ", sent " << a.started << " s in, " << a.seconds
                                          << " s for the exchange: " << a.failure;
        EXPECT_GT(answers.size(), 40u) << r.path;
        ASSERT_TRUE(wait_log(checked_line, 5)) << r.path;
        int checked = count_of(log_text(), checked_line);
        EXPECT_LE(checked, (int)(seconds / 5) + 1) << r.path << ": " << answers.size() << " answers in " << seconds;
    }
}

// Slow guessing, a static file between guesses, every login path: the
// address is listed after the configured number of failures, and the right
// password from another address still logs in.
TEST_F(login_guard_daemon, failures_are_counted_over_minutes_on_every_login_path)
{
    start_web("<blacklist_attempts>3</blacklist_attempts><blacklist_period>1000</blacklist_period>");
    std::string form_body = "login_account=admin&login_password=nope&login_type=system&login=1";
    std::string robots = "GET /robots.txt HTTP/1.1\r\nHost: a.test\r\n\r\n";
    struct row {
        std::string address, guess;
        bool needs_session;
    } rows[] = {
        {"127.0.0.2", "", true},
        {"127.0.0.3", "GET /usr_index.htm?auth=basic HTTP/1.1\r\nHost: a.test\r\nAuthorization: Basic " +
                          basic("201@a.test:nope") + "\r\n\r\n", false},
        {"127.0.0.4", "GET /pac_login.htm?login_account=201@a.test&login_password=nope HTTP/1.1\r\nHost: x\r\n\r\n",
         false},
        {"127.0.0.5", "GET /post.htm?user=admin&pass=nope&file=reg_index.htm HTTP/1.1\r\nHost: a.test\r\n\r\n", false},
        {"127.0.0.6", "GET /reg_index.htm HTTP/1.1\r\nHost: a.test\r\nCookie: session=\"abcdefghij0123456789 admin "
                      "administrator 1999999999.0." + std::string(64, '0') + "\"\r\n\r\n", false},
    };
    std::vector<std::thread> guessing;
    for (row& r : rows) {
        if (r.needs_session) {
            std::string session = new_session(r.address);
            r.guess = "POST /login.htm HTTP/1.1\r\nHost: a.test\r\nCookie: session=" + session +
                      "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                      std::to_string(form_body.size()) + "\r\n\r\n" + form_body;
        }
        guessing.emplace_back([&r, &robots, this] {
            // Each guess pays 5 seconds, far beyond blacklist_period; the
            // static file between them is a success of the address that
            // must not clear its count.
            raw_connection connection(r.address, http_port);
            for (int i = 0; i < 3; i++) {
                connection.exchange(r.guess);
                connection.exchange(robots);
            }
        });
    }
    // While they guess, the administrator from an address of his own gets in
    // at once.
    ASSERT_TRUE(wait_log("Login attempt with wrong password", 10));
    std::string own = new_session("127.0.0.9");
    auto begin = steady::now();
    log_in(own, "login_account=admin&login_password=pw&login_type=system&login=1", "reg_index.htm", "127.0.0.9");
    EXPECT_LT(std::chrono::duration<double>(steady::now() - begin).count(), 4.0);
    for (std::thread& t : guessing)
        t.join();
    for (const row& r : rows) {
        EXPECT_TRUE(wait_log("The IP address " + r.address + " has been blacklisted for ", 10)) << r.address;
        EXPECT_TRUE(closed_at_once_from(r.address.c_str(), http_port)) << r.address;
    }
}

}
