// One web connection in this process and the guards that every request
// passes before it is answered: the framing of its body (one Content-Length,
// no Transfer-Encoding) and the access list, asked again for each request of
// a kept-alive connection; and which answers clear an address's failure count
// (none but a login).
#include "web_connection_fixture.h"

#include "net/access_list.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_framing.h"

namespace request_guards_test {

class request_guards : public web_connection_test {
protected:
    void TearDown() override
    {
        access_list_reset();
        web_connection_test::TearDown();
    }
};

int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The smuggled request that would be answered if a body were read as one.
const std::string smuggled = "GET /wac/css/reset.css HTTP/1.1\r\nHost: x\r\n\r\n";

TEST_F(request_guards, framing_the_server_does_not_read_gets_400_and_the_connection_closes)
{
    struct framing_case {
        const char* name;
        std::string request;
    } cases[] = {
        {"two differing lengths", "GET /wac/css/reset.css HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                                  "Content-Length: " + std::to_string(5 + smuggled.size()) + "\r\n\r\nhello" +
                                      smuggled},
        {"length and chunked", "POST /wac/css/reset.css HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n"
                               "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled},
        {"chunked alone", "POST /wac/css/reset.css HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5\r\nhello\r\n0\r\n\r\n" + smuggled},
        {"an encoding in other case", "POST /wac/css/reset.css HTTP/1.1\r\nHost: x\r\ntransfer-encoding: gzip\r\n"
                                      "\r\n" + smuggled},
        {"a list of lengths", "POST /wac/css/reset.css HTTP/1.1\r\nHost: x\r\nContent-Length: 0, 0\r\n\r\n" +
                                  smuggled},
        {"a blank before the colon", "POST /wac/css/reset.css HTTP/1.1\r\nHost: x\r\nContent-Length : 0\r\n\r\n" +
                                         smuggled},
        {"a folded length", "POST /wac/css/reset.css HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n 5\r\n\r\n" +
                                smuggled},
    };
    for (const framing_case& c : cases) {
        connect_client();
        std::string answer = exchange(c.request);
        EXPECT_EQ(answer.rfind("HTTP/1.1 400 Bad Request\r\n", 0), 0u) << c.name << ": " << answer;
        EXPECT_EQ(count_of(answer, "HTTP/1.1 "), 1) << c.name << ": only the 400, nothing of the body";
        EXPECT_TRUE(server->close_after_sending) << c.name;
        EXPECT_TRUE(log_capture_has("HTTP request from 127.0.0.1 with unusable body framing, answered 400 and closed"))
            << c.name;
    }
}

// An empty SOAP request of a session: answered 200 at once.
std::string soap_request(const std::string& session, const std::string& lengths = "")
{
    return "POST /soap HTTP/1.1\r\nHost: x\r\nContent-Type: text/xml\r\nCookie: session=" + session + "\r\n" +
           lengths + "\r\n";
}

TEST_F(request_guards, one_length_repeated_alike_is_read_and_the_connection_stays)
{
    std::string session = add_session(0);
    std::string answer =
        exchange(soap_request(session, "Content-Length: 0\r\nContent-Length: 00\r\n") + soap_request(session));
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 \r\n", 0), 0u) << answer;
    EXPECT_EQ(count_of(answer, "HTTP/1.1 200 \r\n"), 2) << "the next request is its own: " << answer;
    EXPECT_FALSE(server->close_after_sending);
}

TEST_F(request_guards, head_framing_rules)
{
    struct head_case {
        const char* head;
        bool acceptable;
    } cases[] = {
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\n", true},
        {"POST / HTTP/1.1\r\nContent-Length: 12\r\n\r\n", true},
        {"POST / HTTP/1.1\r\ncontent-length:12\r\nCONTENT-LENGTH: 012\r\n\r\n", true},
        {"POST / HTTP/1.1\r\nX-Folded: a\r\n b\r\n\r\n", true},
        {"POST / HTTP/1.1\r\nContent-Length: 12\r\nContent-Length: 13\r\n\r\n", false},
        {"POST / HTTP/1.1\r\nl: 3\r\nContent-Length: 4\r\n\r\n", false},
        {"POST / HTTP/1.1\r\nContent-Length: \r\n\r\n", false},
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", false},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: identity\r\n\r\n", false},
        {"POST / HTTP/1.1\nTransfer-Encoding: chunked\n\n", false},
        {"POST / HTTP/1.1\r\nHost\t: x\r\n\r\n", false},
        // Lines the stream framer reads as lengths and a reading by LF alone would not.
        {"POST / HTTP/1.1\r\nX: y\rContent-Length: 50\r\nContent-Length: 5\r\n\r\n", false},
        {"POST / HTTP/1.1\r\n::Content-Length: 50\r\nContent-Length: 5\r\n\r\n", false},
        {"POST / HTTP/1.1\r\n::Content-Length: 5\r\n\r\n", true},
    };
    long long length = 0;
    ASSERT_TRUE(http_framing_acceptable(str("POST / HTTP/1.1\r\nContent-Length: 0012\r\n\r\n"), length));
    EXPECT_EQ(length, 12);
    ASSERT_TRUE(http_framing_acceptable(str("GET / HTTP/1.1\r\n\r\n"), length));
    EXPECT_EQ(length, -1);
    // The stream framer reads the name after the colons up to the next one:
    // here a blank, so no length, and a body behind it would be a request.
    ASSERT_TRUE(http_framing_acceptable(str("POST / HTTP/1.1\r\n:\t:Content-Length: 5\r\n\r\n"), length));
    EXPECT_EQ(length, -1);
    ASSERT_TRUE(http_framing_acceptable(str("POST / HTTP/1.1\r\n: \tContent-Length: 5\r\n\r\n"), length));
    EXPECT_EQ(length, 5);
    for (const head_case& c : cases) {
        long long length;
        EXPECT_EQ(http_framing_acceptable(str(c.head), length), c.acceptable) << c.head;
    }
}

// A kept-alive connection whose address is listed meanwhile gets no answer
// to its next request and is closed.
TEST_F(request_guards, the_access_list_is_asked_before_every_request)
{
    std::string session = add_session(0);
    EXPECT_EQ(exchange(soap_request(session)).rfind("HTTP/1.1 200 \r\n", 0), 0u);
    access_list_set(str("\x7f\x00\x00\x01", 4), 32, 0);
    EXPECT_EQ(exchange(soap_request(session)), "");
    EXPECT_TRUE(server->close_after_sending);
    EXPECT_TRUE(log_capture_has("Rejecting blacklisted IP address 127.0.0.1"));
}

// Answers of 2xx other than a login's leave the count of failures as it was.
TEST_F(request_guards, answers_other_than_a_login_clear_no_failure_count)
{
    set_setting_raw(setting_blacklist_attempts, str("10"));
    set_setting_raw(setting_blacklist_period, str("600000"));
    register_access_attempt(rtimestamp::now(), str("\x7f\x00\x00\x01", 4), false, str("http"));
    ASSERT_EQ(authentication_failure_count(), 1);
    std::string session = add_session(0);
    EXPECT_EQ(exchange(soap_request(session)).rfind("HTTP/1.1 200 \r\n", 0), 0u);
    EXPECT_EQ(authentication_failure_count(), 1);
}

}
