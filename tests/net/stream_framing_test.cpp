// Stream framing: header-block ends, Content-Length bodies, keep-alives, and the
// refusal of lengths that would hang or misframe a stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/stream_framing.h"
#include "tests/net/net_test_util.h"

namespace {

struct end_case {
    std::string text;
    int expected;
};

TEST(stream_framing, find_end_of_headers_table)
{
    const end_case cases[] = {
        {"INVITE x SIP/2.0\r\nA: b\r\n\r\nbody", 26},
        {"A: b\n\n", 6},
        {"A: b\r\rrest", 6},
        {"   \r\n\t ", 0},
        {"", 0},
        {"A: b\r\n\r", 0},
        {"A: b\r\n", 0},
        {"\r\n\r\nA: b\r\n\r\n", 12},      // leading blanks are skipped, offsets count them
        {"A\n\r\n", 0},                    // LF CR LF is no blank line
        {"A\r\n\n", 4},
    };
    for (const end_case& c : cases)
        EXPECT_EQ(find_end_of_headers(str(c.text.data(), (int)c.text.size())), c.expected) << c.text;
}

TEST(stream_framing, head_body_and_blanks)
{
    str text("\r\n GET / HTTP/1.1\r\nHost: a\r\n\r\nxyz");
    EXPECT_EQ(skip_blanks(text), 3);
    EXPECT_EQ(skip_blanks(str("\0\0a", 3)), 2);
    EXPECT_EQ(text_of(get_message_head(text)), "GET / HTTP/1.1\r\nHost: a\r\n\r\n");
    EXPECT_EQ(text_of(get_message_body(text)), "xyz");
    EXPECT_TRUE(get_message_head(str("GET / HTTP/1.1\r\n")).empty());
    EXPECT_TRUE(get_message_body(str("GET / HTTP/1.1\r\n")).empty());
}

struct cut_case {
    std::string buffer;
    bool require_length;
    std::string expected;   // empty: str::null
};

TEST(stream_framing, cut_complete_message_table)
{
    const std::string head = "OPTIONS sip:a SIP/2.0\r\nCall-ID: 1\r\n\r\n";
    const std::string head5 = "MESSAGE sip:a SIP/2.0\r\nl: 5\r\n\r\n";
    const cut_case cases[] = {
        {head, true, head},                                 // no length: the head alone
        {head + "trailing", true, head},
        {head + "trailing", false, head + "trailing"},      // no length: to the end
        {head5 + "abc", true, ""},                          // 3 of 5 body bytes
        {head5 + "abcdefg", true, head5 + "abcde"},
        {"\r\n\r\n" + head, true, head},                    // keep-alives before the request
        {"\r\n\r\n", true, ""},                             // nothing but blanks
        {"MESSAGE a SIP/2.0\r\nContent-Length: 0\r\n\r\nX", true, "MESSAGE a SIP/2.0\r\nContent-Length: 0\r\n\r\n"},
        {"M a\r\ncontent-length:   2  \r\n\r\nxyz", false, "M a\r\ncontent-length:   2  \r\n\r\nxy"},
        {"M a\r\nContent-Length:\r\n 3\r\n\r\nxyz", true, "M a\r\nContent-Length:\r\n 3\r\n\r\nxyz"},  // folded
        {"M a\r\nContent-Length: 3\r\n", true, ""},         // head not ended
        // Unusable lengths are never taken as 0.
        {"M a\r\nContent-Length: -1\r\n\r\nxyz", true, ""},
        {"M a\r\nContent-Length: abc\r\n\r\nxyz", true, ""},
        {"M a\r\nContent-Length: 2x\r\n\r\nxyz", true, ""},
        {"M a\r\nContent-Length:\r\n\r\nxyz", false, ""},
        {"M a\r\nContent-Length: 99999999999999999999\r\n\r\nxyz", true, ""},
    };
    for (const cut_case& c : cases) {
        str buffer(c.buffer.data(), (int)c.buffer.size());
        str message = cut_complete_message(buffer, c.require_length);
        EXPECT_EQ(text_of(message), c.expected) << c.buffer;
    }
}

struct checked_case {
    std::string buffer;
    int limit;
    int expected;
};

TEST(stream_framing, checked_cut_refuses_what_would_hang_or_misframe)
{
    const checked_case cases[] = {
        {"M a\r\nContent-Length: 4\r\n\r\nabcd", 100, frame_complete},
        {"M a\r\nContent-Length: 4\r\n\r\nab", 100, frame_incomplete},
        {"M a\r\nContent-Length: -4\r\n\r\nabcd", 100, frame_bad},
        {"M a\r\nContent-Length: four\r\n\r\nabcd", 100, frame_bad},
        {"M a\r\nContent-Length: 101\r\n\r\n", 100, frame_bad},            // above the limit
        {"M a\r\nContent-Length: 90\r\n\r\n", 100, frame_bad},             // head and body above it
        {"M a\r\nContent-Length: 2147483648\r\n\r\n", 0x7FFFFFFF, frame_bad},
        {std::string(150, 'A'), 100, frame_bad},                             // a head that never ends
        {std::string(50, 'A'), 100, frame_incomplete},
        {std::string(500, '\n'), 100, frame_incomplete},                   // blanks are not a message
    };
    for (const checked_case& c : cases) {
        str message;
        int r = cut_complete_message(str(c.buffer.data(), (int)c.buffer.size()), true, c.limit, message);
        EXPECT_EQ(r, c.expected) << c.buffer.substr(0, 60);
        EXPECT_EQ(message.empty(), r != frame_complete);
    }
}

// What the framing reads from a head as Content-Length, by the general
// header search of the text type: -2 absent, -1 unusable, else the length.
int length_by_header_search(const str& head)
{
    const str name("Content-Length"), short_name("l");
    if (head.header_line(name, short_name, ':', str::lws).empty())
        return -2;
    str value = head.header_value(name, short_name, ':', str::lws);
    if (value.empty())
        return -1;
    long long n = 0;
    for (int i = 0; i < value.length(); i++) {
        if (value.at(i) < '0' || value.at(i) > '9')
            return -1;
        n = n * 10 + (value.at(i) - '0');
        if (n > 1000000)
            return -1;
    }
    return (int)n;
}

struct length_case {
    std::string head;   // header lines after the request line, without the blank line
    int expected;       // -2 absent, -1 unusable, else the length
};

// The framing's own one-pass Content-Length reading against the table and
// against the general header search it stands in for (lengths below the
// 100 body bytes given): long and compact names
// in any case, blanks and colons around the name, repeats (the first counts),
// folded lines, bare CR or LF line ends, bad and missing values.
TEST(stream_framing, content_length_heads_table)
{
    const length_case cases[] = {
        {"Content-Length: 12\r\n", 12},
        {"content-length:12\r\n", 12},
        {"CONTENT-LENGTH   :  7 \t\r\n", 7},
        {"l: 5\r\n", 5},
        {"L:5\r\n", 5},
        {"Via: x\r\nl: 3\r\nContent-Length: 9\r\n", 3},            // the first of two counts
        {"Content-Length: 9\r\nl: 3\r\n", 9},
        {"Content-Length: 4\r\nContent-Length: x\r\n", 4},
        {"Content-Length:\r\n 6\r\n", 6},                           // folded value
        {"Content-Length:\r\n\t6\r\n", 6},
        {"Content-Length: 6\r\n 7\r\n", -1},                        // folded into two numbers
        {"Content-Length\r\n : 6\r\n", -1},                         // name folded away from its colon
        {"X: a\r\n Content-Length: 8\r\n", -2},                    // a folded part is no line of its own
        {":Content-Length: 8\r\n", 8},                              // leading colons pass
        {" Content-Length: 8\r\n", -2},                            // a leading blank folds it into the line before
        {"Content-Length: 2\n\n", 2},                               // bare LF
        {"Via: y\rContent-Length: 2\r", 2},                         // bare CR
        {"Via: y\n\rContent-Length: 2\n\r", 2},                     // LF CR
        {"Content-Lengths: 2\r\n", -2},
        {"Content-Lengt: 2\r\n", -2},
        {"lx: 2\r\n", -2},
        {"X-Content-Length: 2\r\n", -2},
        {"Content-Type: text/plain\r\n", -2},
        {"", -2},
        {"Content-Length:\r\n", -1},
        {"Content-Length:  \r\n", -1},
        {"Content-Length: -1\r\n", -1},
        {"Content-Length: +1\r\n", -1},
        {"Content-Length: 1 2\r\n", -1},
        {"Content-Length: 0x10\r\n", -1},
        {"Content-Length: 99999999999999999999\r\n", -1},
        {"Content-Length: 0\r\n", 0},
        {"Content-Length: 0004\r\n", 4},
        {"Content-Length::4\r\n", -1},
        {std::string("Content-Length: 4\0\r\n", 20), -1},
    };
    for (const length_case& c : cases) {
        std::string text = "MESSAGE sip:a SIP/2.0\r\n" + c.head + "\r\n" + std::string(100, 'b');
        str buffer(text.data(), (int)text.size());
        int end = find_end_of_headers(buffer);
        ASSERT_GT(end, 0) << c.head;
        str message;
        int r = cut_complete_message(buffer, false, 1000000, message);
        int got = r == frame_bad ? -1 : message.length() == (int)text.size() ? -2 : message.length() - end;
        EXPECT_EQ(got, c.expected) << c.head;
        EXPECT_EQ(length_by_header_search(get_message_head(buffer)), c.expected) << c.head;
    }
}

// Feeds a stream in the given chunks and collects what the framer hands out.
std::vector<std::string> frame_stream(const std::vector<std::string>& chunks, int& out_last)
{
    message_framer f(4096, true);
    std::vector<std::string> messages;
    out_last = frame_incomplete;
    for (const std::string& chunk : chunks) {
        message_framer_push(f, str(chunk.data(), (int)chunk.size()));
        str m;
        while ((out_last = message_framer_next(f, m)) == frame_complete)
            messages.push_back(text_of(m));
        if (out_last == frame_bad)
            break;
    }
    return messages;
}

TEST(stream_framing, framer_two_messages_in_one_read)
{
    std::string a = "INVITE sip:a SIP/2.0\r\nContent-Length: 3\r\n\r\nabc";
    std::string b = "BYE sip:a SIP/2.0\r\nContent-Length: 0\r\n\r\n";
    int last;
    std::vector<std::string> got = frame_stream({a + b}, last);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
    EXPECT_EQ(last, frame_incomplete);
}

TEST(stream_framing, framer_one_message_over_three_reads)
{
    std::string a = "INVITE sip:a SIP/2.0\r\nContent-Length: 10\r\n\r\n0123456789";
    int last;
    std::vector<std::string> got = frame_stream({a.substr(0, 12), a.substr(12, 30), a.substr(42)}, last);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], a);
}

TEST(stream_framing, framer_drops_keep_alives_between_messages)
{
    std::string a = "OPTIONS sip:a SIP/2.0\r\nContent-Length: 0\r\n\r\n";
    int last;
    std::vector<std::string> got = frame_stream({"\r\n\r\n", "\r\n", a + "\r\n\r\n" + a, "\r\n\r\n"}, last);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], a);
}

TEST(stream_framing, framer_fails_for_good_on_a_bad_length)
{
    std::string good = "M a\r\nContent-Length: 1\r\n\r\nx";
    message_framer f(4096, true);
    message_framer_push(f, str((good + "M b\r\nContent-Length: -5\r\n\r\n" + good).c_str()));
    str m;
    EXPECT_EQ(message_framer_next(f, m), frame_complete);
    EXPECT_EQ(text_of(m), good);
    EXPECT_EQ(message_framer_next(f, m), frame_bad);
    EXPECT_TRUE(f.failed);
    EXPECT_TRUE(f.buffer.empty());
    message_framer_push(f, str(good.c_str()));
    EXPECT_EQ(message_framer_next(f, m), frame_bad);    // the stream is done: no resync on garbage
    EXPECT_TRUE(f.buffer.empty());
}

} // namespace
