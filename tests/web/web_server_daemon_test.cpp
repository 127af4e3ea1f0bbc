// The web server of a started pbx, seen from outside with curl, raw sockets,
// a python CSTA client and a fixed wall clock: the first visit's redirect and its
// session id, the loop guard and the answers without a session, several requests on
// one connection and when it closes, hostile input, SOAP from an untrusted
// address, credentials kept out of the log, and CSTA framing.
#include <arpa/inet.h>
#include <unistd.h>
#include <poll.h>
#include <sys/time.h>

#include <chrono>
#include <regex>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"
#include "tests/common/test_paths.h"

namespace web_server_daemon_test {

// What one raw connection yielded. closed turns true only when recv returns 0 or an error before
// the quiet time runs out, so a test can tell a server that hung up from one that left the
// connection open. If bind or connect fails, the struct comes back as it starts, with no bytes and
// closed false, which looks the same as a server that stays silent.
struct peer_answer {
    std::string bytes;
    bool closed = false;
};

// Connects from the address, sends the pieces pause_ms apart, and reads until
// the server closes or quiet_ms pass without a byte.
peer_answer talk(int port, const std::vector<std::string>& pieces, int quiet_ms = 2500,
                 const char* from = "127.0.0.1", int pause_ms = 300)
{
    peer_answer out;
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local = {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server = loopback_address(port);
    if (bind(s, (sockaddr*)&local, sizeof local) != 0 || connect(s, (sockaddr*)&server, sizeof server) != 0) {
        close(s);
        return out;
    }
    // The pause before each later piece gives the server the chance to read the pieces one by one.
    // TCP itself keeps no boundaries between them, so without it they could arrive as a single
    // read.
    for (size_t i = 0; i < pieces.size(); i++) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        send_all(s, pieces[i]);
    }
    pollfd p = {s, POLLIN, 0};
    char buffer[8192];
    // The quiet time starts anew after each read, so it limits the silence and not the total time.
    // A server that keeps the connection open costs the caller the full quiet_ms after its last
    // byte.
    while (poll(&p, 1, quiet_ms) == 1) {
        ssize_t n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0) {
            out.closed = true;
            break;
        }
        out.bytes.append(buffer, (size_t)n);
    }
    close(s);
    return out;
}

// The search moves on by one character after a match, so overlapping matches count too: "aa" is
// found twice in "aaa".
int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The expected Content-Length is taken from the size of this text and the body is compared byte
// for byte, so the line ends are part of what is checked.
const char* const redirect_body =
    "<html><head>\r\n<title>Redirect</title>\r\n</head><body>\r\nIf you don't get redirected automatically, please "
    "click <a href=\"login.htm\">here</a>\r\n</body></html>\r\n";

// The session id that a redirect sets; empty when none.
std::string cookie_id(const std::string& answer)
{
    // The pattern spells out the attributes and their order, so a cookie with a shorter id or a
    // changed attribute gives the empty string as well. m refers into answer, and m[1].str() makes
    // the copy that is returned.
    std::smatch m;
    std::regex cookie("Set-Cookie: session=([0-9a-z]{20}); Path=/; HttpOnly; SameSite=Lax\r\n");
    return std::regex_search(answer, m, cookie) ? m[1].str() : "";
}

class web_server_daemon : public daemon_test {
protected:
    // The settings are written before the process starts, and the wait for the port keeps a test's
    // first request from reaching a daemon that does not listen yet. A test with settings of its
    // own replaces the default and has to repeat log_level if it wants the full log.
    void start_web(const std::string& settings = "<log_level>9</log_level>")
    {
        write_settings(settings);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    }
};

TEST_F(web_server_daemon, first_visit_is_redirected_after_a_second_with_a_new_session)
{
    start_web();
    // A steady clock is not moved by changes of the wall time. The span also holds the start of
    // curl, which can only lengthen it, so just the lower bound is checked.
    auto begin = std::chrono::steady_clock::now();
    std::string answer = command_output("curl -s -i http://127.0.0.1:" + std::to_string(http_port) + "/");
    auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(took, std::chrono::seconds(1)) << "every redirect waits a second";
    // rfind with position 0 can match only at the very start, so this is a prefix test. The other
    // tests here use the same form.
    EXPECT_EQ(answer.rfind("HTTP/1.1 302 Moved Temporarily\r\nLocation: login.htm\r\n", 0), 0u) << answer;
    EXPECT_EQ(cookie_id(answer).size(), 20u) << answer;
    std::string body = redirect_body;
    EXPECT_NE(answer.find("Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body), std::string::npos)
        << answer;
    // The 4 is the length of the blank line "\r\n\r\n" that ends the head, so the left side counts
    // exactly the bytes behind it.
    EXPECT_EQ(answer.size() - answer.find("\r\n\r\n") - 4, body.size()) << "nothing after the body";
    // curl sends no cookie here either, so the server sees another first visit and has to hand out
    // a fresh id.
    std::string second = command_output("curl -s -i http://127.0.0.1:" + std::to_string(http_port) + "/");
    EXPECT_NE(cookie_id(second), cookie_id(answer));
}

TEST_F(web_server_daemon, daemons_started_at_the_same_time_give_different_session_ids)
{
    // Both daemons start at the same wall-clock second (tests/common/fixed_wall_clock):
    // their session ids must still differ.
    std::string clock = std::string(PBX_BIN_DIR) + "/fixed_wall_clock.so";
    ASSERT_EQ(access(clock.c_str(), R_OK), 0) << clock;
    std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
    // The ASan runtime insists on being loaded first, which a preloaded library prevents, so that
    // check is switched off. Options are joined by colons and the present ones are kept: "a=1"
    // becomes "a=1:verify_asan_link_order=0".
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "verify_asan_link_order=0").c_str(), 1);
    setenv("LD_PRELOAD", clock.c_str(), 1);
    setenv("PBX_FIXED_WALL_CLOCK", "1797008709", 1);    // 2026-12-11 17:05:09 UTC
    write_settings();
    std::vector<std::string> ids;
    for (int run = 0; run < 2; run++) {
        pid_t pid = start(foreground_args());
        // The loop is left without an assertion, so that the environment is restored below before
        // the size check fails the test.
        if (!wait_connect("127.0.0.1", http_port, 20))
            break;
        ids.push_back(cookie_id(talk(http_port, {"GET / HTTP/1.0\r\n\r\n"}).bytes));
        // Both runs use the same http_port and directory, so the first daemon has to be gone
        // before the second starts.
        stop(pid);
    }
    // These lines come before the first assertion that could leave the test, so later tests in
    // this process do not inherit the fixed clock. ASAN_OPTIONS gets its earlier text back, or an
    // empty string if it was not set.
    unsetenv("LD_PRELOAD");
    unsetenv("PBX_FIXED_WALL_CLOCK");
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ASSERT_EQ(ids.size(), 2u) << err();
    // The log file's name carries the date of the fixed clock, so its presence shows that the
    // preloaded library took effect. Without this, two different ids would prove nothing, as the
    // clocks might have differed too.
    EXPECT_FALSE(slurp_file(dir + "/log-2026-12-11.txt").empty()) << "the daemons ran on the fixed clock";
    EXPECT_EQ(ids[0].size(), 20u);
    EXPECT_EQ(ids[1].size(), 20u);
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(web_server_daemon, loop_guard_and_the_answers_without_a_session)
{
    start_web();
    // head has to start the answer and heading may stand anywhere in it. An empty string matches
    // all answers, so the last row is decided by the extra check for no bytes at all. The rows
    // also mark the edge of the loop guard: a path ending in .cgi is refused with or without a
    // query, while /x.cgi/y gets the redirect. The name in a 404 page comes back with < and > as
    // numeric entities.
    struct answer_case {
        const char* request;
        const char* head;
        const char* heading;
    } cases[] = {
        {"GET /x.cgi HTTP/1.0\r\n\r\n", "HTTP/1.0 500 Loop Detected\r\n", "<h1>Request would create a loop</h1>"},
        {"GET /x.cgi?a HTTP/1.0\r\n\r\n", "HTTP/1.0 500 Loop Detected\r\n", "<h1>Request would create a loop</h1>"},
        {"GET /x.cgi/y HTTP/1.0\r\n\r\n", "HTTP/1.0 302 Moved Temporarily\r\n", "please click"},
        {"GET /prov/<b>.cfg HTTP/1.0\r\n\r\n", "HTTP/1.0 404 Not Found\r\n", "<h1>File &#60;b&#62;.cfg not found</h1>"},
        {"GET /tftp/none.cfg HTTP/1.0\r\n\r\n", "HTTP/1.0 404 Not Found\r\n", "<h1>File none.cfg not found</h1>"},
        {"GET /remote_call.htm HTTP/1.0\r\n\r\n", "HTTP/1.0 401 Unauthorized\r\n", "Www-Authenticate: Basic REALM=\"\""},
        {"GET /robots.txt HTTP/1.0\r\n\r\n", "HTTP/1.0 200 Ok\r\n", "\r\n\r\nUser-agent: *\nDisallow: /\n"},
        {"http://x/ HTTP/1.0\r\n\r\n", "", ""},
    };
    // The requests use HTTP/1.0, after which the server closes, so talk returns at the close and
    // does not have to wait out its quiet time.
    for (const answer_case& c : cases) {
        peer_answer a = talk(http_port, {c.request});
        EXPECT_EQ(a.bytes.rfind(c.head, 0), 0u) << c.request << a.bytes;
        EXPECT_NE(a.bytes.find(c.heading), std::string::npos) << c.request << a.bytes;
        if (!*c.head) {
            EXPECT_EQ(a.bytes, "") << "a first word \"http\" stays unanswered";
        }
    }
    peer_answer a = talk(http_port, {"GET /x.cgi HTTP/1.0\r\n\r\n"});
    // The answer ends with the connection, so all that follows the blank line is the body and its
    // size can be held against the header.
    std::string body = a.bytes.substr(a.bytes.find("\r\n\r\n") + 4);
    EXPECT_NE(a.bytes.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
}

TEST_F(web_server_daemon, requests_on_one_connection_are_answered_in_order_and_closed_as_asked)
{
    start_web();
    // Both requests go out in one write. Their answers differ in status, 500 for the first and 404
    // for the second, so the positions of the two texts show the order.
    peer_answer two = talk(http_port, {"GET /x.cgi HTTP/1.1\r\n\r\nGET /prov/a.cfg HTTP/1.1\r\n\r\n"});
    EXPECT_EQ(count_of(two.bytes, "HTTP/1.1 "), 2) << two.bytes;
    EXPECT_LT(two.bytes.find("500 Loop Detected"), two.bytes.find("404 Not Found")) << two.bytes;
    EXPECT_FALSE(two.closed) << "HTTP/1.1 stays open";

    // The rows fix when the server closes: after HTTP/1.0, after a request line without a version,
    // and in HTTP/1.1 when the Connection header begins with close in either case. "CLOSE; x"
    // therefore closes, while "Keep-Alive, close" leaves the connection open.
    struct closing_case {
        const char* request;
        bool closed;
    } cases[] = {
        {"GET /x.cgi HTTP/1.0\r\n\r\n", true},
        {"GET /x.cgi\r\n\r\n", true},
        {"GET /x.cgi HTTP/1.1\r\nConnection: close\r\n\r\n", true},
        {"GET /x.cgi HTTP/1.1\r\nConnection: CLOSE; x\r\n\r\n", true},
        {"GET /x.cgi HTTP/1.1\r\nConnection: Keep-Alive, close\r\n\r\n", false},
        {"GET /x.cgi HTTP/1.1\r\n\r\n", false},
    };
    for (const closing_case& c : cases) {
        peer_answer a = talk(http_port, {c.request});
        EXPECT_NE(a.bytes.find("500 Loop Detected"), std::string::npos) << c.request;
        EXPECT_EQ(a.closed, c.closed) << c.request;
    }

    // The ten announced bytes arrive as 4 and 6 in later pieces, and the request still has to give
    // a single answer.
    peer_answer split = talk(http_port, {"POST /x.cgi HTTP/1.1\r\nContent-Length: 10\r\n\r\n", "abcd", "efghij"});
    EXPECT_EQ(count_of(split.bytes, "HTTP/1.1 "), 1) << split.bytes;
    // Only 4 of the 10 bytes are ever sent, so the server has to keep waiting, and one second of
    // silence is taken as proof.
    peer_answer early = talk(http_port, {"POST /x.cgi HTTP/1.1\r\nContent-Length: 10\r\n\r\nabcd"}, 1000);
    EXPECT_EQ(early.bytes, "") << "an incomplete body is not answered";
}

TEST_F(web_server_daemon, hostile_requests_are_closed_unanswered_and_files_stay_confined)
{
    start_web();
    // The server answers /images/pic.png below from this folder. The sound file beside it lets the
    // test show that the same path does not hand out recordings.
    mkdir((dir + "/recordings").c_str(), 0700);
    write_text_file(dir + "/recordings/msg1.wav", "RIFF-message-of-a-mailbox");
    write_text_file(dir + "/recordings/pic.png", "PNG-picture");

    // The header line never ends, so the server cannot complete the request and has to give up on
    // its size alone, here a little over 1,126,400 bytes.
    peer_answer big = talk(http_port, {"GET / HTTP/1.1\r\nX: " + std::string(1100 * 1024, 'a')});
    EXPECT_TRUE(big.closed);
    EXPECT_EQ(big.bytes, "");
    EXPECT_TRUE(wait_log("Received too long packet from 127.0.0.1", 10)) << log_text();

    // A length that is no number: 400, then the connection closes.
    for (const char* length : {"-1", "abc"}) {
        peer_answer a = talk(http_port, {std::string("POST /x.cgi HTTP/1.1\r\nContent-Length: ") + length +
                                         "\r\n\r\nbody"});
        // An HTTP/1.1 connection would otherwise stay open, so the close shows that the bad length
        // ended it: the server cannot tell where the next request would begin.
        EXPECT_TRUE(a.closed) << length;
        EXPECT_EQ(a.bytes.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << length << ": " << a.bytes;
    }

    // The last three targets climb out of the folder with a plain "..", with an encoded slash and
    // by way of a further folder. They go through a raw socket because curl would resolve the ".."
    // before sending.
    struct file_case {
        const char* target;
        const char* served;     // null: not served
    } cases[] = {
        {"/images/pic.png", "PNG-picture"},
        {"/images/msg1.wav", nullptr},
        {"/images/../pbx.xml", nullptr},
        {"/images/..%2Fpbx.xml", nullptr},
        {"/images/x/../../pbx.xml", nullptr},
    };
    for (const file_case& c : cases) {
        peer_answer a = talk(http_port, {std::string("GET ") + c.target + " HTTP/1.0\r\n\r\n"});
        if (c.served) {
            EXPECT_EQ(a.bytes.rfind("HTTP/1.0 200 Ok\r\n", 0), 0u) << c.target << a.bytes;
            EXPECT_EQ(a.bytes.substr(a.bytes.size() - strlen(c.served)), c.served) << c.target;
        } else {
            // The form of the refusal is left open. The content of the recording, a word from the
            // settings file and a success status must all be absent.
            EXPECT_EQ(a.bytes.find("RIFF"), std::string::npos) << c.target;
            EXPECT_EQ(a.bytes.find("pbx-config"), std::string::npos) << c.target;
            EXPECT_EQ(a.bytes.find(" 200 "), std::string::npos) << c.target << a.bytes;
        }
    }
}

// Only a refused login counts against an address: answers that are no
// success (the loop guard's 500) list nobody, and successes clear nothing.
TEST_F(web_server_daemon, requests_without_a_login_count_nothing_against_an_address)
{
    start_web("<log_level>9</log_level><blacklist_attempts>4</blacklist_attempts>"
              "<blacklist_period>60000</blacklist_period>");
    mkdir((dir + "/recordings").c_str(), 0700);
    write_text_file(dir + "/recordings/pic.png", "PNG-picture");
    const std::string failing = "GET /x.cgi HTTP/1.0\r\n\r\n";
    const std::string succeeding = "GET /images/pic.png HTTP/1.0\r\n\r\n";
    // Rounds 3 and 7 succeed and the other six fail. Six is above the blacklist_attempts of 4, so
    // a server that counted these failures would have listed the address by the end.
    for (int i = 0; i < 8; i++) {
        peer_answer a = talk(http_port, {i % 4 == 3 ? succeeding : failing}, 2500, "127.0.0.2");
        EXPECT_NE(a.bytes.find(i % 4 == 3 ? " 200 " : " 500 "), std::string::npos) << i;
    }
    EXPECT_EQ(count_in_log("has been blacklisted"), 0) << log_text();
}

TEST_F(web_server_daemon, soap_needs_a_trusted_address_or_a_login_and_passwords_stay_out_of_the_log)
{
    start_web();
    // A visit without a session is answered by the redirect, so an id is fetched first, from the
    // same address that sends the SOAP request.
    std::string id = cookie_id(talk(http_port, {"GET / HTTP/1.0\r\n\r\n"}, 2500, "127.0.0.2").bytes);
    ASSERT_EQ(id.size(), 20u);
    std::string soap = "POST /soap HTTP/1.1\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n"
                       "Cookie: session=" + id + "\r\nContent-Length: 4\r\n\r\n<x/>";
    peer_answer untrusted = talk(http_port, {soap}, 2500, "127.0.0.2");
    // The log is polled because its line need not be on disk when the answer arrives.
    EXPECT_TRUE(wait_log("SOAP: Request from untrusted IP address 127.0.0.2", 10)) << log_text();
    // Handled as a page: a session that has not logged in gets the login page.
    EXPECT_EQ(untrusted.bytes.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << "handled as a page: " << untrusted.bytes;
    EXPECT_NE(untrusted.bytes.find("id=\"login_form\""), std::string::npos) << untrusted.bytes;
    // From a trusted address (setting soap_trusted_ip: localhost) SOAP is run: a root that is no envelope.
    peer_answer trusted = talk(http_port, {"POST /soap HTTP/1.0\r\nContent-Type: application/xml\r\n"
                                           "Content-Length: 4\r\n\r\n<x/>"});
    EXPECT_EQ(trusted.bytes.rfind("HTTP/1.0 500 Not Implemented\r\nContent-Type: application/xml\r\n", 0), 0u)
        << trusted.bytes;
    EXPECT_TRUE(wait_log("SOAP: Unrecognized type x, expect envelope", 10)) << log_text();

    // The password travels once in the query and once in a form body, as either could reach the
    // log by its own way. The 39 of the second request is the length of its body: 17 for the
    // account, 1 for the ampersand and 21 for the password.
    talk(http_port, {"GET /login.htm?login_account=bob&login_password=secret HTTP/1.0\r\nCookie: session=" + id +
                     "\r\n\r\n"});
    talk(http_port, {"POST /login.htm HTTP/1.0\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                     "Content-Length: 39\r\n\r\nlogin_account=bob&login_password=secret"});
    // This has to hold before the next check means anything: "secret" is also absent from a log
    // that has not recorded the logins yet.
    ASSERT_TRUE(wait_log("login_password=****", 10)) << log_text();
    EXPECT_EQ(log_text().find("secret"), std::string::npos);
}

TEST_F(web_server_daemon, ldap_connections_answer_ldap_and_not_http)
{
    start_web();
    ASSERT_TRUE(wait_connect("127.0.0.1", ldap_port, 20));
    // An anonymous bind is answered with success.
    const std::string bind_request("\x30\x0c\x02\x01\x01\x60\x07\x02\x01\x03\x04\x00\x80\x00", 14);
    // Both strings are built with an explicit length of 14, because they hold zero bytes and a
    // plain literal would end at the first one.
    EXPECT_EQ(talk(ldap_port, {bind_request}, 1500).bytes,
              std::string("\x30\x0c\x02\x01\x01\x61\x07\x0a\x01\x00\x04\x00\x04\x00", 14));
    EXPECT_EQ(talk(ldap_port, {"GET /x.cgi HTTP/1.0\r\n\r\n"}, 1500).bytes, "") << "no HTTP on the LDAP port";
    // The same request is answered on the web port, so the silence before was due to the port and
    // not to the request or a dead daemon.
    EXPECT_NE(talk(http_port, {"GET /x.cgi HTTP/1.0\r\n\r\n"}).bytes.find("500 Loop Detected"), std::string::npos);
}

TEST_F(web_server_daemon, csta_requests_are_framed_by_their_length_or_sent_bare)
{
    start_web();
    std::string peer = std::string("python3 ") + PBX_SOURCE_DIR + "/tests/web/csta_peer.py " +
                       std::to_string(http_port);
    const std::string error_xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CSTAErrorCode "
        "xmlns=\"http://www.ecma-international.org/standards/ecma-323/csta/ed4\"><operation>serviceNotSupported"
        "</operation></CSTAErrorCode>";
    // GetCSTAFeatures is answered with its fixed body (tests/apis/csta_sessions_daemon_test.cpp).
    const std::string features = "|<?xml version=\"1.0\" encoding=\"UTF-8\"?><GetCSTAFeaturesResponse ";
    // The invoke id given to the script has to come back in front of the bar, as the answer's own
    // frame.
    std::string framed = command_output(peer + " framed 0042");
    EXPECT_EQ(framed.rfind("0042" + features, 0), 0u) << framed;
    EXPECT_EQ(count_of(framed, "\n"), 1);
    std::string bare = command_output(peer + " bare 0042");
    // A bare request carries no invoke id, so the answer shows 0000 even though the script was
    // given 0042.
    EXPECT_EQ(bare.rfind("0000" + features, 0), 0u) << bare;
    // The second frame, under id 4321, asks for something the server does not know, so the pair
    // shows that an error for one frame leaves the other's answer alone.
    std::string two = command_output(peer + " two 1234");
    EXPECT_EQ(two.rfind("1234" + features, 0), 0u) << two;
    EXPECT_NE(two.find("\n4321|" + error_xml + "\n"), std::string::npos)
        << "two frames in one write: each answered under its own invoke id";
    EXPECT_TRUE(wait_log("Unsupported CSTA request FooBar", 10)) << log_text();
    EXPECT_EQ(log_text().find("Unsupported CSTA request GetCSTAFeatures"), std::string::npos);
}

}  // namespace web_server_daemon_test
