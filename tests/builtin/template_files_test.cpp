// Which names the page server expands and with what content type: the pages
// by the text after the first dot, the scripts and data by their ending,
// everything else sent unchanged.
#include <gtest/gtest.h>

#include <string>

#include "builtin/template_files.h"

namespace template_files_test {

TEST(template_files, type_by_name)
{
    struct case_t {
        const char* name;
        const char* content_type;   // null: not a template
        bool page;
    };
    const case_t cases[] = {
        {"login.htm", "text/html", true},
        {"wac/index.html", "text/html", true},
        {"pnp.xml", "text/xml", true},
        {"helplinks.txt", "text/plain", true},
        {"js/menu.js", "application/x-javascript", false},
        {"export.csv", "application/csv;charset=utf-8'", false},
        // The text after the first dot decides a page, not the last extension.
        {"a.htm.gz", "text/html", true},
        {"v1.2.htm", nullptr, false},
        {"reset.css", nullptr, false},
        {"img/l11.gif", nullptr, false},
        {"robots", nullptr, false},
        {"js", nullptr, false},
        {"page.HTM", nullptr, false},
        {"", nullptr, false},
    };
    for (const case_t& c : cases) {
        template_file_type type = template_type_of(c.name);
        EXPECT_EQ(std::string(type.content_type ? type.content_type : "(none)"),
                  std::string(c.content_type ? c.content_type : "(none)"))
            << c.name;
        EXPECT_EQ(type.page, c.page) << c.name;
        EXPECT_EQ(is_template_name(c.name), c.content_type != nullptr) << c.name;
    }
}

}
