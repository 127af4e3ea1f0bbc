// The answers of the web server byte for byte, as the client of a real
// connection reads them: the plain 200, any status, the error page (its
// message escaped), the Basic challenge, the redirect with its cookie, the
// generated page, and a streamed file in chunks of 30000 bytes.
#include "web_connection_fixture.h"

#include <fcntl.h>

#include "../common/text.h"
#include "runtime/time.h"

namespace http_responses_test {

using http_responses = web_connection_test;

// Fri, 11 Dec 2026 17:05:09 GMT
const uint64_t pinned_ms = 1797008709000ull;

// Every lambda gives one answer on a fresh connection, and flush() must return exactly the
// expected bytes. Header order, a repeated Cache-Control line and each Content-Length are
// therefore part of what is tested.
TEST_F(http_responses, each_answer_has_its_exact_lines)
{
    // Pinned before any answer is made, because the Date lines are compared literally.
    walltime_pin(pinned_ms);
    std::string server_line = text_of(web_server_line());
    // Must stay ahead of the next check: the prefix has 12 characters, so subtracting 10 from the
    // size cannot wrap around. The text between prefix and suffix is left open and goes into the
    // expected answers as read.
    ASSERT_EQ(server_line.rfind("Server: PBX/", 0), 0u);
    ASSERT_EQ(server_line.substr(server_line.size() - 10), " (Linux)\r\n");
    const std::string date = "Date: Fri, 11 Dec 2026 17:05:09 GMT\r\n";
    struct response_case {
        // A plain function pointer, so the lambdas must capture nothing; whatever they need comes
        // through the request.
        void (*answer)(http_request& request);
        std::string expected;
        const char* why;
    } cases[] = {
        {[](http_request& r) { r.send_ok("", "", "", false); },
         "HTTP/1.1 200 Ok\r\n" + date + "Content-Length: 0\r\n" + server_line + "Cache-Control: no-cache\r\n\r\n",
         "empty body, no type, no keep-alive"},
        {[](http_request& r) { r.send_ok("body", "text/css", "Thu, 10 Dec 2026 08:00:00 GMT", true); },
         "HTTP/1.1 200 Ok\r\n" + date + "Content-Length: 4\r\n" + server_line +
             "Connection: Keep-Alive\r\nKeep-Alive: timeout=15\r\nLast-Modified: Thu, 10 Dec 2026 08:00:00 GMT\r\n"
             "Cache-Control: public\r\nContent-Type: text/css\r\n\r\nbody",
         "keep-alive and last-modified"},
        {[](http_request& r) { r.send_response(200, "", "application/xml", ""); },
         "HTTP/1.1 200 \r\nContent-Type: application/xml\r\nContent-Length: 0\r\n\r\n", "empty reason"},
        {[](http_request& r) { r.send_error("404 Not Found", "File <b>&\"x\" not found"); },
         "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nCache-Control: no-cache\r\nCache-Control: no-store\r\n"
         "Content-Length: 180\r\n\r\n<html><head>\r\n<title>Error</title>\r\n</head><body>\r\n"
         "<h1>File &#60;b&#62;&#38;\"x\" not found</h1>\r\n<p>Please ask your system administrator to check the "
         "log file.</p>\r\n</body></html>\r\n",
         "the message is escaped"},
        {[](http_request& r) { r.send_unauthorized("example.org"); },
         "HTTP/1.1 401 Unauthorized\r\nWww-Authenticate: Basic REALM=\"example.org\"\r\nContent-Type: text/plain\r\n"
         "Content-Length: 22\r\n\r\nUnauthorized request\r\n",
         "Basic challenge"},
        {[](http_request& r) {
             // Set to something other than the HTTP/1.1 of the other answers, so that the status
             // line shows whether the request's version was used.
             r.version = "HTTP/1.0";
             r.page_buffer = "<p>x</p>";
             r.send_page("text/html");
         },
         "HTTP/1.0 200 Ok\r\n" + date + "Content-Type: text/html\r\nCache-Control: no-cache\r\n"
             "Cache-Control: no-store\r\n" + server_line + "Content-Length: 8\r\n\r\n<p>x</p>",
         "a page, with the request's version"},
        {[](http_request& r) { r.send_redirect("dom_index.htm", ""); },
         "HTTP/1.1 302 Moved Temporarily\r\nLocation: dom_index.htm\r\nContent-Type: text/html\r\n"
         "Cache-Control: no-cache\r\nCache-Control: no-store\r\nContent-Length: 160\r\n\r\n<html><head>\r\n"
         "<title>Redirect</title>\r\n</head><body>\r\nIf you don't get redirected automatically, please click "
         "<a href=\"dom_index.htm\">here</a>\r\n</body></html>\r\n",
         "a redirect without cookie"},
    };
    // The lengths count the body as sent, after escaping: in the 404 page "<", ">" and "&" take
    // five bytes each, which brings it to 180.
    for (const response_case& c : cases) {
        connect_client();
        c.answer(*server);
        EXPECT_EQ(flush(), c.expected) << c.why;
    }
    connect_client();
    // The cookie line expected below is the one for plain HTTP, without a Secure attribute.
    server->https = false;
    // Any value but zero will do; it makes the reset by send_redirect visible.
    server->skip_count = 3;
    server->send_redirect("login.htm", "abcdefghij0123456789");
    EXPECT_EQ(server->skip_count, 0);
    // The searched text runs from the cookie straight into Content-Length, so one more cookie
    // attribute would fail. The body names the target: "login.htm" is four characters shorter than
    // "dom_index.htm", hence 156 instead of 160.
    EXPECT_NE(flush().find("\r\nSet-Cookie: session=abcdefghij0123456789; Path=/; HttpOnly; SameSite=Lax\r\n"
                           "Content-Length: 156\r\n\r\n"),
              std::string::npos);
    EXPECT_TRUE(server->page_buffer.empty());
    // Later tests in the same process must not inherit the pinned time.
    walltime_pin(0);
}

// send_file sends only the head; the body is then fetched by read_file_chunk until it returns an
// empty chunk, which also closes the file.
TEST_F(http_responses, a_file_is_streamed_in_chunks_of_30000_bytes)
{
    std::string content;
    // 30000 is not a multiple of 26, so the chunks start with different letters (a, w, s), and a
    // repeated or swapped chunk shows up in the comparison of the whole body.
    for (int i = 0; i < 70000; i++)
        content += (char)('a' + i % 26);
    write_text("stream.bin", content.c_str());
    // A failed open must leave the connection untouched, so that the caller can still send an
    // answer of its own.
    EXPECT_FALSE(server->send_file("missing.bin", "audio/wav"));
    EXPECT_EQ(flush(), "") << "nothing is sent for a missing file";
    ASSERT_TRUE(server->send_file("stream.bin", "audio/wav"));
    // The clock is not pinned here, so the head is checked in pieces around its date. That it ends
    // with the blank line shows that no file content was sent along.
    std::string head = flush();
    EXPECT_EQ(head.rfind("HTTP/1.1 200 Ok\r\nDate: ", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nContent-Length: 70000\r\nServer: PBX/"), std::string::npos) << head;
    const std::string tail = "\r\nContent-Type: audio/wav\r\n\r\n";
    ASSERT_GT(head.size(), tail.size());
    EXPECT_EQ(head.substr(head.size() - tail.size()), tail) << head;
    std::string body;
    for (int expected : {30000, 30000, 10000}) {
        str chunk = server->read_file_chunk();
        EXPECT_EQ(chunk.length(), expected);
        body += text_of(chunk);
    }
    EXPECT_EQ(body, content);
    // The short third chunk does not close the file; it takes one more read, which finds nothing.
    EXPECT_GE(server->file_fd, 0) << "open until the end is read";
    EXPECT_TRUE(server->read_file_chunk().empty());
    EXPECT_EQ(server->file_fd, -1) << "closed at its end";
}

}  // namespace http_responses_test
