// HTML escaping of table and phone texts: the three markup characters as
// numeric references, line ends as breaks, leading blanks kept visible.
#include <gtest/gtest.h>

#include <string>

#include "runtime/html_escape.h"

namespace html_escape_test {

TEST(html_escape, each_text_becomes_the_tables_html)
{
    struct escape_case {
        const char* text;
        const char* html;
        const char* why;
    } cases[] = {
        {"a<b>&c", "a&#60;b&#62;&#38;c", "markup characters as references"},
        {"\"q\" 'r'", "\"q\" 'r'", "quotes stay"},
        {"one\r\ntwo\nthree\rfour", "one<br>\ntwo<br>\nthree<br>\nfour", "each line end once"},
        {"a\n\rb\n\nc\r\rd", "a<br>\nb<br>\nc<br>\nd", "two line-end bytes in a row are one break"},
        {"a\n\n\nb", "a<br>\n<br>\nb", "a third starts the next break"},
        {"  word\r\n x", "&nbsp;&nbsp;word<br>\n&nbsp;x", "blanks after a break"},
        {"  lead  inner", "&nbsp;&nbsp;lead  inner", "only leading blanks"},
        {"x\n  y", "x<br>\n&nbsp;&nbsp;y", "leading blanks of every line"},
        {"", "", "empty"},
    };
    for (const escape_case& c : cases) {
        str out = html_escape(c.text);
        EXPECT_EQ(std::string(out.length() ? out.data() : "", (size_t)out.length()), c.html) << c.why;
    }
}

}  // namespace html_escape_test
