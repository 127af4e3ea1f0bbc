// Configuration documents that are not what they should be: text that is no
// XML, tables that outside input may not write, Column elements nested
// thousands deep, and a document cut off in the middle. What is complete
// applies; nothing crashes.
#include "db/config_xml.h"
#include "db/column_names.h"
#include "schema_test_support.h"

namespace config_apply_bad_input_test {

std::string text_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

using config_apply_bad_input = schema_test;

TEST_F(config_apply_bad_input, text_that_is_no_document_changes_nothing)
{
    load_table_schema();
    users.set(1, column::alias, "alice", true, false);
    const char* texts[] = {
        "",
        "not xml at all",
        "<<<>>>",
        "<Config",
        "<Config><SetEntry table=\"users\" row=\"1\"/>",          // no end of Config
        "</Config><SetEntry table=\"users\" row=\"1\"/>",        // commands outside Config
        "\x00\xff<\x01Config>",
    };
    for (const char* t : texts) {
        apply_configuration_elements(str(t, (int)strlen(t)));
        EXPECT_EQ(text_of(users.get(1, column::alias)), "alice") << t;
    }
}

TEST_F(config_apply_bad_input, tables_closed_to_outside_input)
{
    load_table_schema();
    // `legs` is no table name for outside input: skipped without a word.
    apply_configuration("<SetEntry table=\"legs\" row=\"1\"><Column name=\"state\">x</Column></SetEntry>"
                        "<SetEntry table=\"webpages\" row=\"1\"><Column name=\"name\">x</Column></SetEntry>");
    EXPECT_EQ(legs.row_count(), 0);
    EXPECT_EQ(webpages.row_count(), 0);
    EXPECT_EQ(count_lines_containing("ignoring request"), 0);
    EXPECT_EQ(count_lines_containing("not found"), 0);
    // `cobjs` may be named but makes no rows on write: the table store refuses.
    apply_configuration("<SetEntry table=\"cobjs\" row=\"3\"><Column name=\"state\">x</Column></SetEntry>"
                        "<SetEntry table=\"users\" row=\"2\"><Column name=\"alias\">bob</Column></SetEntry>");
    EXPECT_EQ(cobjs.row_count(), 0);
    EXPECT_EQ(count_lines_containing("Writing to row that does not exist, ignoring request"), 1);
    EXPECT_EQ(text_of(users.get(2, column::alias)), "bob") << "the commands after it apply";
}

TEST_F(config_apply_bad_input, columns_nested_thousands_deep)
{
    load_table_schema();
    std::string nested;
    for (int i = 0; i < 20000; i++)
        nested += "<Column name=\"alias\">";
    nested += "deep";
    for (int i = 0; i < 20000; i++)
        nested += "</Column>";
    std::string commands = "<SetEntry table=\"users\" row=\"1\">" + nested + "</SetEntry>" +
                           "<SetEntry table=\"users\" row=\"2\"><Column name=\"alias\">after</Column></SetEntry>";
    apply_configuration(str(commands.data(), (int)commands.size()));
    // The outer Column is the cell; what it holds is its text, markup and all.
    std::string cell = text_of(users.get(1, column::alias));
    EXPECT_EQ(cell.substr(0, 40), nested.substr(21, 40));
    EXPECT_EQ(cell.size(), nested.size() - 21 - 9);
    EXPECT_EQ(text_of(users.get(2, column::alias)), "after");
    // Unclosed: the whole rest is one cut-off command, applied not at all.
    std::string open = "<SetEntry table=\"users\" row=\"3\">";
    for (int i = 0; i < 20000; i++)
        open += "<Column name=\"alias\">x";
    apply_configuration(str(open.data(), (int)open.size()));
    EXPECT_FALSE(users.has_row(3));
}

}  // namespace config_apply_bad_input_test
