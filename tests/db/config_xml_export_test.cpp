// Writing tables as configuration document commands: the exact text for one
// table, the escaping of cells and names, and a whole export of the 19 tables
// that an independent XML parser accepts and that recreates the same rows
// with the same ids when applied to empty tables.
#include <cstdlib>

#include "db/config_xml.h"
#include "schema_test_support.h"
#include "tests/common/command_output.h"

namespace config_xml_export_test {

std::string text_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

TEST(config_xml_export, two_columns_one_row_is_byte_exact)
{
    table t(false);
    t.dir = "t";
    t.add_column("b", false);
    t.add_column("a", false);
    t.set(3, "b", "x", false, false);
    EXPECT_EQ(text_of(t.export_xml()),
              "<DeleteTable table=\"t\"/><SetEntry table=\"t\" row=\"3\"><Column name=\"a\"></Column>"
              "<Column name=\"b\">x</Column></SetEntry>");
}

TEST(config_xml_export, table_without_rows_gives_its_delete_alone)
{
    table t(false);
    t.dir = "hunts";
    t.add_column("a", false);
    EXPECT_EQ(text_of(t.export_xml()), "<DeleteTable table=\"hunts\"/>");
}

TEST(config_xml_export, cells_and_names_are_escaped_as_written_documents_require)
{
    struct case_t {
        const char* column;
        const char* cell;
        const char* written;    // the SetEntry's content
    } cases[] = {
        // Element text: the five entities, every other byte unchanged.
        {"c", "a<b>&'\"z", "<Column name=\"c\">a&lt;b&gt;&amp;&apos;&quot;z</Column>"},
        {"c", "\xc3\xa9\t\r\n", "<Column name=\"c\">\xc3\xa9\t\r\n</Column>"},
        // An attribute is escaped only when it holds a double quote.
        {"a&b", "v", "<Column name=\"a&b\">v</Column>"},
        {"q\"<", "v", "<Column name=\"q&quot;&lt;\">v</Column>"},
    };
    for (const case_t& c : cases) {
        table t(false);
        t.dir = "t";
        t.add_column(c.column, false);
        t.set(1, c.column, c.cell, false, false);
        EXPECT_EQ(text_of(t.export_xml()), std::string("<DeleteTable table=\"t\"/><SetEntry table=\"t\" row=\"1\">") +
                                               c.written + "</SetEntry>")
            << c.column;
    }
}

// The 19 tables of the document, each with rows at ids that leave gaps.
const char* const exported[] = {"domains", "domain_alias", "users", "user_alias", "extensions",
                                "attendants", "callingcards", "hunts", "hoots", "srvflags",
                                "ivrnodes", "acds", "conferences", "dial_plan", "dial_plan_entry",
                                "adrbook", "trunks", "colines", "mohs"};

table& schema_table(const char* name)
{
    return *config_database[find_schema_table(name) - schema_tables];
}

// Every cell of every row, as text.
std::string dump(const table& t)
{
    std::string out;
    for (auto& row : t.rows) {
        out += std::to_string(row.first) + ":";
        for (auto& c : t.columns)
            out += text_of(c.first) + "=" + text_of(row.second.cells[(size_t)c.second]) + ";";
        out += "\n";
    }
    return out;
}

using config_xml_round_trip = schema_test;

TEST_F(config_xml_round_trip, export_parses_and_recreates_the_nineteen_tables_with_their_ids)
{
    start_up();
    load_large_tables(nullptr);
    int n = 0;
    for (const char* name : exported) {
        table& t = schema_table(name);
        auto first = t.columns.begin();
        auto last = std::prev(t.columns.end());
        n++;
        t.set(n + 2, first->first, str::format("v%d <&> \"%s\"", n, name), true, false);
        t.set(2 * n + 40, last->first, str::format("\xc3\xa9 %d'", n), true, false);
        t.next_id = 500;   // not carried by the document
    }
    cobjs.rows.clear();
    str document = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<Config>";
    document.append(export_tables_xml());
    document.append("</Config>");
    write_text("export.xml", text_of(document).c_str());
    std::string lint = command_output("xmllint --noout export.xml 2>&1; echo status $?");
    EXPECT_EQ(lint, "status 0\n");

    std::string before[19];
    for (int i = 0; i < 19; i++)
        before[i] = dump(schema_table(exported[i]));
    ASSERT_EQ(system("rm -rf ./*"), 0);
    reset_all_tables();
    start_up();
    load_large_tables(nullptr);
    apply_configuration_elements(document);
    for (int i = 0; i < 19; i++) {
        table& t = schema_table(exported[i]);
        SCOPED_TRACE(exported[i]);
        EXPECT_EQ(dump(t), before[i]);
        EXPECT_EQ(t.next_id, t.last_row_id() + 1);
        EXPECT_EQ(slurp(std::string(exported[i]) + "/index.txt"), std::to_string(t.last_row_id() + 1));
        EXPECT_TRUE(file_exists(t.row_path(t.first_row_id())));
    }
}

}  // namespace config_xml_export_test
