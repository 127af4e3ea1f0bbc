// Folding and wrapping of text lines for email and calendar texts.
#include <gtest/gtest.h>

#include <string>

#include "runtime/text_layout.h"
#include "tests/common/text.h"

namespace text_layout_test {

// Checks two ways of breaking long text: fold_lines puts CRLF and two blanks between pieces, while
// wrap_paragraphs ends its lines with CRLF and carries on the paragraph's indent. The tables fix
// exact output for small widths, and a longer text is checked line by line for the limit.
TEST(text_fold, table)
{
    std::string hundred(100, 'x');
    std::string words = "aaa bbb ccc ddd";
    // The two blanks count towards the width. At 10, "  ccc ddd" takes 9 and stays whole; at 8 it
    // is split. Without a blank to break at, the text is cut hard, as in "cdefgh" at width 4, two
    // letters a line.
    struct {
        std::string text;
        int width;
        std::string folded;
    } cases[] = {
        {hundred, 60, std::string(60, 'x') + "\r\n  " + std::string(40, 'x')},
        {"short", 60, "short"},
        {"", 60, ""},
        {words, 10, "aaa bbb\r\n  ccc ddd"},
        {words, 8, "aaa bbb\r\n  ccc\r\n  ddd"},
        {"ab cdefgh", 4, "ab\r\n  cd\r\n  ef\r\n  gh\r\n  "},   // a rest of exactly width ends in blanks
        {"a bcdef", 3, "a b\r\n  c\r\n  d\r\n  e\r\n  f\r\n  "},
        {"abcdef", 1, "abc\r\n  d\r\n  e\r\n  f\r\n  "},         // widths below 3 act as 3
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(fold_lines(str(c.text.c_str()), c.width)), c.folded) << c.text << " " << c.width;
}

TEST(text_fold, every_line_fits)
{
    std::string text;
    // The double blanks after every seventh word let a break fall into a run of blanks.
    for (int i = 0; i < 60; i++)
        text += "word" + std::to_string(i) + (i % 7 == 0 ? "  " : " ");
    std::string out = text_of(fold_lines(str(text.c_str()), 60));
    size_t from = 0;
    int lines = 0;
    for (;;) {
        size_t at = out.find("\r\n", from);
        std::string line = out.substr(from, at == std::string::npos ? std::string::npos : at - from);
        EXPECT_LE(line.size(), 60u) << line;
        // The first line is exempt, since only continuation lines carry the indent.
        if (lines++ > 0) {
            EXPECT_EQ(line.substr(0, 2), "  ");
        }
        if (at == std::string::npos)
            break;
        from = at + 2;
    }
    // Empty output would pass the loop as one short line; this rules it out.
    EXPECT_GT(lines, 1);
}

TEST(text_wrap, table)
{
    // Text after a bullet lines up under its first word: "- " behind two blanks gives an indent of
    // 4, and a leading "o " counts as a bullet too. Lines of blanks shrink to a bare CRLF, and
    // empty input gives no line at all.
    struct {
        std::string text;
        int width;
        std::string wrapped;
    } cases[] = {
        {"one two three four", 9, "one two\r\nthree\r\nfour\r\n"},
        {"  indented text here", 12, "  indented\r\n  text here\r\n"},
        {"  - bullet item text", 12, "  - bullet\r\n    item\r\n    text\r\n"},
        {"o option words", 8, "o option\r\n  words\r\n"},
        {"a\r\n\r\n   \r\nb", 10, "a\r\n\r\n\r\nb\r\n"},
        {"", 10, ""},
        {"short", 72, "short\r\n"},
        {"tiny extraordinarily long", 8, "tiny\r\nextraordinarily\r\nlong\r\n"},   // no break fits
        {"      deep", 3, "      deep\r\n"},                                          // indent beyond the width
        {"exactly10!", 10, "exactly10!\r\n"},
    };
    for (auto& c : cases)
        EXPECT_EQ(text_of(wrap_paragraphs(str(c.text.c_str()), c.width)), c.wrapped) << c.text << " " << c.width;
}

} // namespace
