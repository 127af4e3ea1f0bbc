// Applying configuration document commands to the schema's tables and the
// settings: what SetEntry writes, keeps and deletes, the element names it
// understands, and what it skips.
#include "db/config_xml.h"
#include "db/column_names.h"
#include "schema_test_support.h"
#include "settings/settings.h"

namespace config_apply_test {

// The length is passed along with the pointer, so a value is copied by count and not up to the
// first NUL. An empty value takes "" instead of whatever its data pointer holds.
std::string text_of(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

// users row 4 of the fixture, as "alias|domain|type|id", or "none".
std::string user_4()
{
    // Tells a deleted row from one whose four cells are empty, which would read "|||".
    if (!users.has_row(4))
        return "none";
    return text_of(users.get(4, column::alias)) + "|" + text_of(users.get(4, column::domain)) + "|" +
           text_of(users.get(4, column::type)) + "|" + text_of(users.get(4, column::id));
}

// Runs of the change callback on users. It is a global because the callback is a plain function
// without a context argument; whoever compares it sets it to 0 first.
int callback_runs = 0;
void count_callback(table&, int)
{
    callback_runs++;
}

class config_apply : public schema_test {
protected:
    // Row 4 is filled before the callback is installed and the counter set to 0, so the fixture's
    // own writes are not counted. The id cell is left unset, which is why user_4() ends in an
    // empty part.
    void SetUp() override
    {
        schema_test::SetUp();
        load_table_schema();
        users.set(4, column::alias, "alice", false, false);
        users.set(4, column::domain, "1", false, false);
        users.set(4, column::type, "extensions", true, false);
        users.set_change_callback(count_callback);
        callback_runs = 0;
    }
    void TearDown() override
    {
        // The table is global and outlives the test, so the callback is taken off before the base
        // class cleans up and before other tests write to it.
        users.set_change_callback(nullptr);
        schema_test::TearDown();
    }
};

// Each case runs its commands on the same starting row, "alice|1|extensions|", and compares the
// row, the callback count and the row's file. A SetEntry needs a known table and a row above 0; "
// 4x" still counts as 4, while 0 and -4 are skipped.
TEST_F(config_apply, set_entry_writes_keeps_and_deletes)
{
    struct case_t {
        const char* label;
        const char* commands;
        const char* user_4;     // afterwards
        // Counted per applied SetEntry, not per Column: two Columns for id give 1. An entry with
        // only an unknown column also gives 1, though no cell changes.
        int callbacks;
    } cases[] = {
        {"no Column deletes the row", "<SetEntry table=\"users\" row=\"4\"/>", "none", 1},
        {"no Column, element form", "<SetEntry table=\"users\" row=\"4\"></SetEntry>", "none", 1},
        {"some columns keep the rest",
         "<SetEntry table=\"users\" row=\"4\"><Column name=\"type\">acds</Column></SetEntry>", "alice|1|acds|", 1},
        {"the later of two equal names wins",
         "<SetEntry table=\"users\" row=\"4\"><Column name=\"id\">1</Column><Column name=\"id\">2</Column>"
         "</SetEntry>",
         "alice|1|extensions|2", 1},
        {"entities decoded, blanks kept",
         "<SetEntry table=\"users\" row=\"4\"><Column name=\"alias\"> a&amp;b&lt;&quot; </Column></SetEntry>",
         " a&b<\" |1|extensions|", 1},
        {"an empty Column empties the cell",
         "<SetEntry table=\"users\" row=\"4\"><Column name=\"domain\"/></SetEntry>", "alice||extensions|", 1},
        {"lower case and prefixes",
         "<x:setentry table=\"users\" row=\"4\"><y:COLUMN name=\"id\">9</y:COLUMN></x:setentry>",
         "alice|1|extensions|9", 1},
        {"leading blanks and trailing junk in row",
         "<SetEntry table=\"users\" row=\"  4x\"><Column name=\"id\">7</Column></SetEntry>", "alice|1|extensions|7", 1},
        {"unknown table", "<SetEntry table=\"Users\" row=\"4\"/>", "alice|1|extensions|", 0},
        {"row 0", "<SetEntry table=\"users\" row=\"0\"/><SetEntry table=\"users\" row=\"-4\"/>", "alice|1|extensions|",
         0},
        {"no row attribute", "<SetEntry table=\"users\"/>", "alice|1|extensions|", 0},
        {"unknown column only", "<SetEntry table=\"users\" row=\"4\"><Column name=\"nope\">x</Column></SetEntry>",
         "alice|1|extensions|", 1},
        {"Column without name and other children are ignored",
         "<SetEntry table=\"users\" row=\"4\"><Column>x</Column><Cell name=\"id\">5</Cell>"
         "<Column name=\"id\">6</Column></SetEntry>",
         "alice|1|extensions|6", 1},
        {"unknown elements", "<SetEntries table=\"users\" row=\"4\"/><Foo/>", "alice|1|extensions|", 0},
        {"a cut-off command is not applied", "<SetEntry table=\"users\" row=\"4\"><Column name=\"id\">3</Column>",
         "alice|1|extensions|", 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.label);
        // All four cells are written again because the case before may have deleted the row or
        // changed any of them.
        users.set(4, column::alias, "alice", false, false);
        users.set(4, column::domain, "1", false, false);
        users.set(4, column::type, "extensions", false, false);
        users.set(4, column::id, "", true, false);
        // Set to 0 only after the row is restored, so that these writes cannot add to the case's
        // count.
        callback_runs = 0;
        apply_configuration(c.commands);
        EXPECT_EQ(user_4(), c.user_4);
        EXPECT_EQ(callback_runs, c.callbacks);
        // Memory and disk must agree: where the commands deleted the row, its file has to be gone
        // too.
        EXPECT_EQ(file_exists("users/4.xml"), users.has_row(4));
    }
}

// Writing to a row far past the last one creates just that row. The next id becomes 90 + 1 = 91,
// in memory and in index.txt, so a row made later cannot take an id already in use.
TEST_F(config_apply, set_entry_creates_missing_rows_past_the_next_id)
{
    apply_configuration("<SetEntry table=\"users\" row=\"90\"><Column name=\"alias\">bob</Column></SetEntry>");
    EXPECT_EQ(text_of(users.get(90, column::alias)), "bob");
    EXPECT_EQ(users.next_id, 91);
    EXPECT_EQ(slurp("users/index.txt"), "91");
    EXPECT_NE(slurp("users/90.xml").find("<alias>bob</alias>"), std::string::npos);
    EXPECT_EQ(callback_runs, 1);
}

TEST_F(config_apply, delete_table_empties_a_named_table_only)
{
    users.set(9, column::alias, "carol", true, false);
    // Neither command may touch users: legs is a different table, and "nothing" names no table at
    // all. Rows 4 and 9 therefore remain.
    apply_configuration("<DeleteTable table=\"legs\"/><deletetable table=\"nothing\"/>");
    EXPECT_EQ(users.row_count(), 2);
    apply_configuration("<p:DELETETABLE table=\"users\"/>");
    EXPECT_EQ(users.row_count(), 0);
    // Emptying the table also starts the ids again at 1, and the files of both rows go with it.
    EXPECT_EQ(users.next_id, 1);
    EXPECT_FALSE(file_exists("users/4.xml"));
    EXPECT_FALSE(file_exists("users/9.xml"));
    EXPECT_EQ(callback_runs, 2);
}

TEST_F(config_apply, set_setting_sets_known_keys_and_saves_them)
{
    load_settings();
    apply_configuration("<SetSetting name=\"max_tar\">4096</SetSetting><setsetting name=\"no_such_key\">1</setsetting>"
                        "<s:SETSETTING name=\"message_management\">true&amp;</s:SETSETTING>");
    EXPECT_EQ(text_of(get_setting(setting_max_tar)), "4096");
    EXPECT_EQ(text_of(get_setting(setting_message_management)), "true&");
    std::string saved = slurp("pbx.xml");
    EXPECT_NE(saved.find("<max_tar>4096</max_tar>"), std::string::npos) << saved;
    // An unknown key is dropped on the way in, so it does not reach the saved file either.
    EXPECT_EQ(saved.find("no_such_key"), std::string::npos);
    // Settings are global and this fixture does not reset them itself, so both keys are written
    // again rather than leaving 4096 and "true&" for later tests.
    apply_configuration("<SetSetting name=\"max_tar\">2097152</SetSetting>"
                        "<SetSetting name=\"message_management\">false</SetSetting>");
}

// The SetEntry inside Other is ignored, so row 5 is not created. Both Config elements apply,
// prefix and upper case included: id becomes 1, then 2, and the two callback runs show that the
// first was not skipped.
TEST_F(config_apply, only_config_elements_of_a_document_apply_in_order)
{
    apply_configuration_elements(
        "<?xml version=\"1.0\"?>\r\n<!-- note --><Other><SetEntry table=\"users\" row=\"5\"><Column name=\"id\">x"
        "</Column></SetEntry></Other>\r\n<Config><SetEntry table=\"users\" row=\"4\"><Column name=\"id\">1</Column>"
        "</SetEntry></Config><ns:CONFIG><SetEntry table=\"users\" row=\"4\"><Column name=\"id\">2</Column>"
        "</SetEntry></ns:CONFIG>");
    EXPECT_EQ(user_4(), "alice|1|extensions|2");
    EXPECT_FALSE(users.has_row(5));
    EXPECT_EQ(callback_runs, 2);
}

}  // namespace config_apply_test
