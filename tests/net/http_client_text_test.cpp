// The HTTP client's request text and its framing of responses, without any
// connection.
#include <gtest/gtest.h>

#include "net/http_client.h"
#include "tests/net/net_test_util.h"

namespace {

// A URL and the three parts expected from it. The host part includes the port.
struct url_case {
    // Also becomes the name of the test instance, so it must be unique within the table and
    // consist of letters, digits and underscores.
    const char* label;
    const char* url;
    const char* scheme, *host, *path;   // scheme "-": untouched
    // googletest finds this by argument lookup and prints the label in its messages instead of the
    // raw bytes of the struct.
    friend void PrintTo(const url_case& c, std::ostream* out) { *out << c.label; }
};

class url_table : public ::testing::TestWithParam<url_case> {};

TEST_P(url_table, split)
{
    const url_case& c = GetParam();
    // The scheme starts with a marker that no URL yields, so a rejected URL, which leaves it as it
    // is, differs from one that sets the scheme to empty.
    str scheme = "-", host, path;
    parse_http_url(str(c.url), scheme, host, path);
    EXPECT_EQ(text_of(scheme), c.scheme);
    EXPECT_EQ(text_of(host), c.host);
    EXPECT_EQ(text_of(path), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    cases, url_table,
    ::testing::Values(url_case{"https_no_port_no_path", "https://a.example", "https", "a.example:443", "/"},
                      url_case{"http_no_port", "http://a.example/x?y=1", "http", "a.example:80", "/x?y=1"},
                      url_case{"port_kept", "http://a.example:8080/p", "http", "a.example:8080", "/p"},
                      url_case{"upper_case_scheme_not_recognised", "HTTP://a.example/", "-", "", ""},
                      url_case{"other_scheme", "ftp://a.example/", "-", "", ""},
                      url_case{"slash_first_is_part_of_host", "http:///path", "http", "/path:80", "/"}),
    [](const auto& info) { return std::string(info.param.label); });

// The inputs of one request and its exact text, so the order of the header lines is checked too.
struct request_case {
    const char* label;
    const char* host;
    const char* method;
    const char* body;
    const char* headers;
    // In these rows 0 goes with plain HTTP hosts, 1 with the HTTPS host, and 2 sends the body with
    // no request line or headers.
    int mode;
    const char* expected;
    friend void PrintTo(const request_case& c, std::ostream* out) { *out << c.label; }
};

class request_table : public ::testing::TestWithParam<request_case> {};

TEST_P(request_table, text)
{
    const request_case& c = GetParam();
    // The id, the path "/p" and the null argument are the same for all rows; the rest comes from
    // the table.
    http_client_job job{str("id"), str(c.host), str("/p"), str(c.method), str(c.body), str(c.headers),
                        nullptr, c.mode};
    EXPECT_EQ(text_of(build_http_client_request(job)), c.expected);
}

// The caller's headers bring their own line ends and stand between the generated Host and
// Content-Length lines and the two fixed ones. Content-Length appears only in the row with a body,
// where "12345" gives 5. Dropping port 80 from an IPv6 host takes the brackets away as well, while
// port 443 stays in the Host line.
INSTANTIATE_TEST_SUITE_P(
    cases, request_table,
    ::testing::Values(
        request_case{"get_port_80_dropped", "a.example:80", "GET", "", "Accept: */*\r\n", 0,
                     "GET /p HTTP/1.1\r\nHost: a.example\r\nAccept: */*\r\nAccept-Language: en-us\r\n"
                     "User-Agent: Mozilla/4.0 (compatible; PBX)\r\n\r\n"},
        request_case{"https_port_kept", "a.example:443", "GET", "", "Accept: */*\r\n", 1,
                     "GET /p HTTP/1.1\r\nHost: a.example:443\r\nAccept: */*\r\nAccept-Language: en-us\r\n"
                     "User-Agent: Mozilla/4.0 (compatible; PBX)\r\n\r\n"},
        request_case{"ipv6_port_80_loses_brackets", "[2001:db8::1]:80", "GET", "", "", 0,
                     "GET /p HTTP/1.1\r\nHost: 2001:db8::1\r\nAccept-Language: en-us\r\n"
                     "User-Agent: Mozilla/4.0 (compatible; PBX)\r\n\r\n"},
        request_case{"post_body_has_length", "h:8080", "POST", "12345", "X-A: b\r\n", 0,
                     "POST /p HTTP/1.1\r\nHost: h:8080\r\nContent-Length: 5\r\nX-A: b\r\nAccept-Language: en-us\r\n"
                     "User-Agent: Mozilla/4.0 (compatible; PBX)\r\n\r\n12345"},
        request_case{"plain_is_the_payload_alone", "h:9", "", "record;1\r\n", "", 2, "record;1\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// One response as it arrives from the connection, and the result of the last parse. Status, body
// and left are compared only when complete is true.
struct response_case {
    const char* label;
    std::vector<const char*> pieces;    // arrive one after the other
    bool closed_after;                  // the peer closes after the last piece
    bool complete;
    int status;
    const char* body;
    const char* left;                   // what stays in the buffer
    friend void PrintTo(const response_case& c, std::ostream* out) { *out << c.label; }
};

class response_table : public ::testing::TestWithParam<response_case> {};

// Every piece is parsed as it arrives (closed clear); only the last parse may
// see the close. Earlier parses must not report completion.
TEST_P(response_table, framing)
{
    const response_case& c = GetParam();
    // All three live across the pieces: the buffer keeps growing until a parse reports completion,
    // and what that parse did not use stays in it.
    str buffer, head, body;
    bool complete = false;
    for (size_t i = 0; i < c.pieces.size(); i++) {
        buffer += str(c.pieces[i]);
        bool last = i + 1 == c.pieces.size();
        complete = parse_http_client_response(buffer, last && c.closed_after, head, body);
        if (!last) {
            // Stops the test at once, since later pieces would be appended to a buffer that has
            // already given up its response.
            ASSERT_FALSE(complete) << "piece " << i;
        }
    }
    EXPECT_EQ(complete, c.complete);
    if (!c.complete)
        return;
    EXPECT_EQ(http_response_status(head), c.status);
    EXPECT_EQ(text_of(body), c.body);
    // Bytes behind the response must survive, because they may be the start of the next one.
    EXPECT_EQ(text_of(buffer), c.left);
}

// With a length, the body ends by count: "he" is 2 of 5 bytes and "llo" completes it. Without one,
// only the close ends it, even for status 204. A close also completes a cut-off head or a short
// body with what has arrived. Chunk sizes are hexadecimal: "a" takes the 10 bytes "0123456789"
// across two pieces, with its line end split as well, and "1A" takes 26 letters. Text after a
// semicolon is ignored. An unreadable size such as "zz" ends the body, keeps the earlier chunks
// and empties the buffer.
INSTANTIATE_TEST_SUITE_P(
    cases, response_table,
    ::testing::Values(
        response_case{"length_split", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhe", "llo"}, false, true, 200,
                      "hello", ""},
        response_case{"compact_length_and_rest", {"HTTP/1.1 201 C\r\nl: 2\r\n\r\nokHTTP"}, false, true, 201, "ok",
                      "HTTP"},
        response_case{"head_incomplete", {"HTTP/1.1 200 OK\r\nContent-Len"}, false, false, 0, "", ""},
        response_case{"head_incomplete_closed", {"HTTP/1.1 200 OK\r\n"}, true, true, 200, "", ""},
        response_case{"short_body_closed", {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabc"}, true, true, 200,
                      "abc", ""},
        response_case{"no_length_waits_for_close", {"HTTP/1.1 200 OK\r\n\r\nab", "cd"}, true, true, 200, "abcd", ""},
        response_case{"no_length_open", {"HTTP/1.1 204 No\r\n\r\n"}, false, false, 0, "", ""},
        response_case{"chunked_two_chunks",
                      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;x=1\r\npedia\r\n0\r\n\r\n"},
                      false, true, 200, "Wikipedia", ""},
        response_case{"chunked_in_small_pieces",
                      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked ; q\r\n\r\n", "a\r\n0123", "456789\r", "\n",
                       "3\r\nabc\r\n0", "\r\n\r\nNEXT"},
                      false, true, 200, "0123456789abc", "NEXT"},
        response_case{"chunked_hex_upper", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1A\r\n"
                                            "abcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n"},
                      false, true, 200, "abcdefghijklmnopqrstuvwxyz", ""},
        response_case{"chunked_bad_size_ends", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\n"},
                      false, true, 200, "ab", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// The status is taken by position, so text without a second field and an empty head both give 0, a
// value no real response carries.
TEST(http_client_status, second_field_or_zero)
{
    EXPECT_EQ(http_response_status(str("HTTP/1.1 404 Not Found\r\n")), 404);
    EXPECT_EQ(http_response_status(str("garbage")), 0);
    EXPECT_EQ(http_response_status(str()), 0);
}

}
