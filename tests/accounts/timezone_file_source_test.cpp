// Where timezones.xml comes from: a stored global page, else html/, else the
// built-in file; a byte-order mark is dropped, and a name never leaves html/.
#include <gtest/gtest.h>

#include "accounts/timezones_builtin.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "builtin/web_pages.h"
#include "tests/accounts/timezone_fixture.h"

namespace timezone_file_source_test {

// Asks web_pages::get_text() for files while the sources it can draw on are added one at a time,
// so that each assertion shows which source wins. The built-in text is registered in SetUp, files
// go into html/ of a scratch directory, and stored pages are rows of the global webpages table,
// which TearDown empties.
class timezone_file_source : public ::testing::Test {
protected:
    // As a member it changes the working directory before SetUp runs and changes it back after
    // TearDown.
    timezone_fixture::html_directory here;

    void SetUp() override
    {
        web_pages::register_file("timezones.xml", builtin_timezones_xml, builtin_timezones_xml_length);
        // The table outlives a single test, so a column is added only if it is not there yet.
        for (const char* column : {"name", "domain", "user", "content", "timestamp", "editor"})
            if (!webpages.has_column(column))
                webpages.add_column(column, std::string(column) == "name");
    }
    void TearDown() override { webpages.clear(); }

    int add_page(const char* name, const char* domain, const char* content)
    {
        int row = webpages.new_row(false);
        webpages.set(row, column::name, name, false, false);
        webpages.set(row, column::domain, domain, false, false);
        webpages.set(row, column::content, content, false, false);
        return row;
    }
};

TEST_F(timezone_file_source, built_in_file_when_nothing_else)
{
    str text = web_pages::get_text("timezones.xml");
    EXPECT_EQ(text, str(builtin_timezones_xml, builtin_timezones_xml_length));
    EXPECT_EQ(text_of(text).find("<zone name=\"GMT\">"), text_of(text).find("<zone "));
    EXPECT_TRUE(web_pages::get_text("nothing.xml").empty());
}

TEST_F(timezone_file_source, html_file_then_global_page)
{
    here.put("timezones.xml", "\xEF\xBB\xBF<timezones/>");
    EXPECT_EQ(text_of(web_pages::get_text("timezones.xml")), "<timezones/>");
    // A page that belongs to a domain is passed over here, and the html/ file still wins; only the
    // row with an empty domain below replaces it.
    add_page("timezones.xml", "3", "domain page");
    EXPECT_EQ(text_of(web_pages::get_text("timezones.xml")), "<timezones/>");
    add_page("timezones.xml", "", "\xEF\xBB\xBFglobal page");
    EXPECT_EQ(text_of(web_pages::get_text("timezones.xml")), "global page");
}

TEST_F(timezone_file_source, names_stay_inside_html)
{
    here.put("secret.txt", "inside");
    // This file really exists, one level above html/, so a name that climbed out would return its
    // text rather than come back empty by chance.
    write_file("outside", str_of(here.dir.file("outside.txt")));
    EXPECT_EQ(text_of(web_pages::get_text("secret.txt")), "inside");
    for (const char* name : {"../outside.txt", "/etc/hostname", ".hidden", "sub/../../outside.txt"})
        EXPECT_TRUE(web_pages::get_text(name).empty()) << name;
}

}
