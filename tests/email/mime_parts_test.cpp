// The MIME builders: boundaries, delimiters, part heads, text parts with
// their line ends made CR LF (dots are left to the SMTP client).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/email/str_text.h"
#include "runtime/mime_parts.h"
#include "runtime/multipart.h"

TEST(mime_parts, boundaries_differ_and_have_their_form)
{
    // Both values come from back-to-back calls, so a boundary derived from the clock alone could
    // repeat here and fail the test.
    str a = make_mime_boundary(), b = make_mime_boundary();
    EXPECT_NE(text(a), text(b));
    for (const str& x : {a, b}) {
        // The 28 characters are the two of "b-" and 26 lower-case letters or digits. The assertion
        // stops the test on a wrong length, since substr(2) below throws on a text shorter than
        // two.
        ASSERT_EQ(x.length(), 28);
        EXPECT_EQ(text(x).substr(0, 2), "b-");
        for (char c : text(x).substr(2))
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')) << c;
    }
}

TEST(mime_parts, text_and_verbatim_parts)
{
    // With lines set, a lone CR, a lone LF, CR LF and LF CR each count as one line end:
    // "a\rb\n\rc" gives three lines. An unfinished last line gets its CR LF, a finished one no
    // second, and then one more CR LF closes the part. Without lines, only that closing CR LF is
    // added.
    struct row {
        const char* part;
        bool lines;
        const char* expected;
    } rows[] = {
        {"a\nb", true, "Content-Type: t\r\n\r\na\r\nb\r\n\r\n"},
        {"a\r\n\r\nb\r\n", true, "Content-Type: t\r\n\r\na\r\n\r\nb\r\n\r\n"},
        {"a\rb\n\rc", true, "Content-Type: t\r\n\r\na\r\nb\r\nc\r\n\r\n"},
        {".\n.x\n..y", true, "Content-Type: t\r\n\r\n.\r\n.x\r\n..y\r\n\r\n"},
        {"raw\n.", false, "Content-Type: t\r\n\r\nraw\n.\r\n"},
    };
    for (const row& r : rows) {
        str body;
        append_mime_part(body, "t", r.part, r.lines);
        EXPECT_EQ(text(body), r.expected) << r.part;
    }
}

TEST(mime_parts, a_built_body_splits_back_into_its_parts)
{
    str body = "preamble\r\n";
    append_mime_boundary(body, "b-1");
    // Extra headers must come before append_mime_part, which writes Content-Type and then the
    // blank line that ends the head.
    append_mime_header(body, "Content-Transfer-Encoding", "base64");
    append_mime_part(body, "text/plain", "one", true);
    append_mime_boundary(body, "b-1");
    append_mime_part(body, "audio/wav", "7", false);
    append_mime_end(body, "b-1");
    EXPECT_EQ(text(body), "preamble\r\n--b-1\r\nContent-Transfer-Encoding: base64\r\nContent-Type: text/plain\r\n\r\n"
                          "one\r\n\r\n--b-1\r\nContent-Type: audio/wav\r\n\r\n7\r\n--b-1--\r\n");
    std::vector<str> pieces;
    split_multipart(pieces, body, "b-1");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(text(pieces[0]), "preamble\r\n");
    // The line end after the delimiter is cut off, while the CR LF before the next delimiter stays
    // in the piece.
    EXPECT_EQ(text(pieces[2]), "Content-Type: audio/wav\r\n\r\n7\r\n");
}

// The pieces between delimiters: a preamble only when not empty, empty pieces
// never, and a last part without its closing delimiter is dropped.
TEST(mime_parts, split_keeps_only_pieces_closed_by_a_delimiter)
{
    // The delimiter is found anywhere, not just at the start of a line, and needs no line end
    // after it: "--bxA--b--" yields "xA".
    struct row {
        const char* body;
        std::vector<std::string> pieces;
    } rows[] = {
        {"pre\r\n--b\r\nA\r\n--b\r\nB\r\n--b--\r\n", {"pre\r\n", "A\r\n", "B\r\n"}},
        {"--b\r\nA\r\n--b\r\nB\r\n--b--", {"A\r\n", "B\r\n"}},
        {"--b\r\nA\r\n--b\r\nB cut short\r\n", {"A\r\n"}},
        {"--b\r\nonly part, never closed", {}},
        {"pre\r\n--b\r\nnever closed", {"pre\r\n"}},
        {"--b\r\n--b\r\nA\r\n--b--", {"A\r\n"}},
        {"--bxA--b--", {"xA"}},
        {"no delimiter at all", {}},
        {"", {}},
    };
    for (const row& r : rows) {
        std::vector<str> pieces;
        split_multipart(pieces, r.body, "b");
        std::vector<std::string> got;
        for (const str& p : pieces)
            got.push_back(text(p));
        EXPECT_EQ(got, r.pieces) << r.body;
    }
}
