// The HTML select of the zones: file order with the loader's "GMT" last, one
// line selected by the current setting, names and label escaped.
#include <gtest/gtest.h>

#include "accounts/date_texts.h"
#include "builtin/dictionary.h"
#include "settings/settings.h"
#include "tests/accounts/timezone_fixture.h"

namespace date_text_select_test {

// Builds the zone select for a given setting and language and compares the HTML text. SetUp()
// loads settings, zones and dictionary texts in turn; each test then sets the current zone and
// calls emit_timezone_select(), which appends to a string. This helper cuts the string into its
// option lines, without their line ends, so that tests can check count, order and the selected
// entry.
std::vector<std::string> option_lines(const std::string& select)
{
    std::vector<std::string> out;
    size_t at = 0;
    while ((at = select.find("<option", at)) != std::string::npos) {
        size_t end = select.find("\r\n", at);
        out.push_back(select.substr(at, end - at));
        // Going on from the line's end keeps the same tag from being found again. If no line end
        // follows, both positions are npos and the loop stops.
        at = end;
    }
    return out;
}

class date_text_select : public ::testing::Test {
protected:
    void SetUp() override
    {
        timezone_fixture::html_directory here;
        load_settings();     // the key names, so that "timezone" names the setting
        timezone_fixture::load_fixture_zones();
        // The shown names are the dictionary's English texts of the shared group.
        for (const char* name : {"EU", "South", "Fixed", "NoDst", "Plus530", "Minus330", "a\"<b", "GMT",
                                 "<Pick & choose>"})
            dict_set_translation("", name, "en", name);
    }
};

TEST_F(date_text_select, the_second_zone_is_selected)
{
    set_setting_raw(setting_timezone, "South");
    str out;
    // SetUp() sets English texts only, so a request for "de" also shows that those are used when
    // the language has none.
    emit_timezone_select(out, {}, "timezone", "", "de");
    std::string text = text_of(out);
    // rfind() with position 0 can match only at the very start, which makes this a test for a
    // prefix.
    EXPECT_EQ(text.rfind("<select id=\"timezone\" name=\"timezone\" class=\"cCombo\"><option value=\"EU\">EU</option>\r\n", 0), 0u)
        << text;
    std::vector<std::string> lines = option_lines(text);
    // Seven zones from the fixture and the "GMT" added by the loader.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[1], "<option value=\"South\" selected=\"selected\">South</option>");
    EXPECT_EQ(text.find("selected=\""), text.rfind("selected=\""));   // one line only
    EXPECT_EQ(lines[7], "<option value=\"GMT\">GMT</option>");
    EXPECT_EQ(text.substr(text.size() - 11), "\r\n</select>");
}

TEST_F(date_text_select, names_and_label_are_escaped)
{
    set_setting_raw(setting_timezone, "a\"<b");
    str out;
    emit_timezone_select(out, {}, "timezone", "<Pick & choose>", "");
    std::vector<std::string> lines = option_lines(text_of(out));
    // The label adds an option with an empty value in front, so there are nine lines and each zone
    // moves down by one.
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "<option value=\"\">&lt;Pick &amp; choose&gt;</option>");
    // The setting holds the raw name, so it has to be matched before escaping; the output carries
    // the escaped form in both value and text.
    EXPECT_EQ(lines[7], "<option value=\"a&quot;&lt;b\" selected=\"selected\">a&quot;&lt;b</option>");
    EXPECT_EQ(text_of(out).find("a\"<b"), std::string::npos);
}

TEST_F(date_text_select, an_unknown_value_or_a_cell_selects_nothing)
{
    set_setting_raw(setting_timezone, "Atlantis");
    str out;
    emit_timezone_select(out, {}, "timezone", "", "");
    EXPECT_EQ(text_of(out).find("selected"), std::string::npos);
    // The name here is a table cell of row 1, not a setting, so the current timezone setting must
    // not select a line.
    str cell;
    emit_timezone_select(cell, {{"id", "1"}}, "extensions:tz", "", "");
    EXPECT_EQ(text_of(cell).find("selected"), std::string::npos);
    // With nothing selected the list is still complete.
    EXPECT_EQ(option_lines(text_of(cell)).size(), 8u);
}

TEST_F(date_text_select, a_zone_without_a_dictionary_text_shows_its_name)
{
    // Empties one English text; the option must then fall back to the zone's own name instead of
    // showing a blank line.
    dict_set_translation("", "Plus530", "en", "");
    str out;
    emit_timezone_select(out, {}, "timezone", "", "en");
    EXPECT_NE(text_of(out).find("<option value=\"Plus530\">Plus530</option>"), std::string::npos) << text_of(out);
}

}
