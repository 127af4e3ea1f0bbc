// The text editor's loaders and saving, the dial-plan test and the cached
// queue answers, on fixture tables and a fixture dictionary.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "../common/log_capture.h"
#include "../common/text.h"
#include "../db/schema_test_support.h"
#include "builtin/dictionary.h"
#include "db/column_names.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "webcontent/acd_list_answers.h"
#include "webcontent/dialplan_test.h"
#include "webcontent/translation_editing.h"

namespace ajax_answers_test {

// Calls the answer functions directly, with no router or web connection between, and checks the
// XML text they return. The tests start from one small dictionary that the base fixture writes to
// disk and loads; the dial-plan fixture derives from it and adds helpers that fill the plan, entry
// and trunk tables. The saving tests look at the places an edited text can end up: the dictionary
// in memory, the row in the webpages table and the file in the working directory. Row numbers tie
// the dial-plan records together, so a plan or trunk has to exist before the entry that refers to
// it.
const std::string dictionary_text =
    "group\titem\ten\tde\r\n"
    "other.htm\tx\t\"say \"\"hi\"\"\"\tsag\r\n"
    "\ty\tY\t\r\n"
    "p.htm\ttitle\tTitle\tTitel\r\n"
    "\tamp\tA & B\tA <&> B\r\n"
    "\tempty\tE\t\r\n"
    "last.htm\tz\tZ\tZett\r\n"
    "dom_dialplan_edit.htm\tloop\tLoop\tSchleife\r\n"
    "\tname_dialext\tLocal\tLokal\r\n"
    "\tname_notallowed\tBlocked\tGesperrt\r\n";

// File names here are relative to the working directory. The input is html/dict.txt while a saved
// copy is looked for in dict.txt, so a test cannot mistake the fixture's own file for a saved one.
class ajax_answers : public schema_test {
protected:
    void SetUp() override
    {
        schema_test::SetUp();
        start_up();
        log_capture_start();
        set_log_category(5, true);
        std::filesystem::create_directories("html");
        // The text is tab-separated and its header row names the languages. A row with an empty
        // first column belongs to the group above it, and a field that holds quotes is wrapped in
        // quotes with the inner ones doubled. The file has to be in place before load_dictionary
        // runs.
        write_text("html/dict.txt", dictionary_text.c_str());
        load_dictionary();
    }

    static std::string read_text(const char* path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // find_row gives 0 when no row has the name; the marker text keeps that case apart from a row
    // whose content is empty.
    static std::string stored_dictionary()
    {
        int row = webpages.find_row(column::name, "dict.txt");
        return row == 0 ? std::string("(no row)") : text_of(webpages.get(row, column::content));
    }

    // Finds the text anywhere in a line, so whatever the log puts around the message does not
    // matter.
    static bool logged_line(const std::string& text)
    {
        for (const std::string& line : log_capture_lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
};

const std::string console_open = "<?xml version=\"1.0\"?>\r\n<resultSet>";
const std::string console_close = "</resultSet>\r\n";

// Two kinds of empty answer are kept apart: a level other than 0 or an unknown language gives no
// text at all, while an unknown group gives the envelope without a content element. An item that
// has no text in the language is still listed, as "empty: " is for de.
TEST_F(ajax_answers, load_translation_lists_the_group_in_the_language_for_level_0_only)
{
    EXPECT_EQ(text_of(ajax_load_translation("p.htm", false, "de", 0)),
              console_open + "<content>title: Titel\r\namp: A &lt;&amp;&gt; B\r\nempty: \r\n</content>" +
                  console_close);
    EXPECT_EQ(text_of(ajax_load_translation("p.htm", true, "en", 0)),
              console_open + "<content>title: Title\r\namp: A &amp; B\r\nempty: E\r\n</content>" + console_close);
    EXPECT_EQ(text_of(ajax_load_translation("p.htm", false, "de", 1)), "");
    EXPECT_EQ(text_of(ajax_load_translation("nosuch.htm", false, "de", 0)), console_open + console_close);
    EXPECT_EQ(text_of(ajax_load_translation("p.htm", false, "fr", 0)), "");
    EXPECT_TRUE(logged_line("Language fr not found in dictionary"));
}

// The first argument is the domain and the last one the level. Domain 3 still gets the envelope,
// but without content; level 1 gets no text at all. The file's own markup arrives escaped, so it
// stays plain text inside the content element.
TEST_F(ajax_answers, load_template_reads_the_file_for_domain_0_and_level_0)
{
    write_text("html/t.htm", "<p>a&b</p>");
    EXPECT_EQ(text_of(ajax_load_template(0, 0, "t.htm", false, 0)),
              console_open + "<content>&lt;p&gt;a&amp;b&lt;/p&gt;</content>" + console_close);
    EXPECT_EQ(text_of(ajax_load_template(3, 0, "t.htm", false, 0)), console_open + console_close);
    EXPECT_EQ(text_of(ajax_load_template(0, 0, "t.htm", false, 1)), "");
}

TEST_F(ajax_answers, saving_rewrites_the_edited_group_only_and_keeps_colons_in_texts)
{
    set_setting(setting_write_dict, "true", false);
    // A line ends at CRLF or at a bare LF, and its first colon parts item from text, with the
    // space after it optional: "title: Welcome: home" sets title to "Welcome: home". The blank
    // line and the line starting with a colon name no item and leave no trace in the expected
    // text. The quote in x"y makes the writer wrap the field and double the quote.
    save_web_page_edit("title: Welcome: home\r\namp:x\"y\n\n::empty2", "p.htm", "de");
    const std::string expected =
        "group\titem\ten\tde\r\n"
        "other.htm\tx\t\"say \"\"hi\"\"\"\tsag\r\n"
        "\ty\tY\t\r\n"
        "p.htm\ttitle\tTitle\tWelcome: home\r\n"
        "\tamp\tA & B\t\"x\"\"y\"\r\n"
        "\tempty\tE\t\r\n"
        "last.htm\tz\tZ\tZett\r\n"
        "dom_dialplan_edit.htm\tloop\tLoop\tSchleife\r\n"
        "\tname_dialext\tLocal\tLokal\r\n"
        "\tname_notallowed\tBlocked\tGesperrt\r\n";
    EXPECT_EQ(stored_dictionary(), expected);
    EXPECT_EQ(read_text("dict.txt"), expected);
    struct stat st;
    ASSERT_EQ(stat("dict.txt", &st), 0);
    // st_mode also carries the file type, so the mask leaves just the permission bits: read and
    // write for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(text_of(dict_try_translate("p.htm", "title", "de")), "Welcome: home");
    // An omitted item is emptied in the stored copy only; memory keeps it.
    EXPECT_EQ(text_of(dict_try_translate("p.htm", "empty", "en")), "E");
    // Loading after the save reads the changed texts from memory. The quote comes back as an
    // entity here, not doubled as in the stored table.
    EXPECT_EQ(text_of(ajax_load_translation("p.htm", false, "de", 0)),
              console_open + "<content>title: Welcome: home\r\namp: x&quot;y\r\nempty: \r\n</content>" +
                  console_close);
}

TEST_F(ajax_answers, saving_for_an_unknown_language_changes_memory_and_writes_nothing)
{
    // The setting is the same as in the test before, so the missing row and file come from the
    // unknown language and not from saving being switched off.
    set_setting(setting_write_dict, "true", false);
    save_web_page_edit("title: Titre", "p.htm", "fr");
    EXPECT_EQ(text_of(dict_try_translate("p.htm", "title", "fr")), "Titre");
    EXPECT_EQ(stored_dictionary(), "(no row)");
    EXPECT_FALSE(std::filesystem::exists("dict.txt"));
    EXPECT_TRUE(logged_line("Language fr not found in dictionary"));
}

class dialplan_test_answers : public ajax_answers {
protected:
    // Returns the row number, which entry() takes as plan_id. An empty global leaves the plan to
    // its own domain.
    int plan(const char* name, const char* domain, const char* global = "")
    {
        int row = dial_plan.new_row(false);
        dial_plan.set(row, column::name, name, false, false);
        dial_plan.set(row, column::domain, domain, false, false);
        dial_plan.set(row, column::global, global, false, false);
        return row;
    }
    // The id column holds the plan's row number, so several entries share one id. The trunk is
    // text because it may be a trunk's row number or one of the signs "-" and "*".
    void entry(int plan_id, const char* preference, const char* pattern, const char* replacement, const str& trunk)
    {
        int row = dial_plan_entry.new_row(false);
        dial_plan_entry.set(row, column::id, str(plan_id, 0), false, false);
        dial_plan_entry.set(row, column::preference, preference, false, false);
        dial_plan_entry.set(row, column::pattern, pattern, false, false);
        dial_plan_entry.set(row, column::replacement, replacement, false, false);
        dial_plan_entry.set(row, column::trunk, trunk, false, false);
    }
    int trunk(const char* name, const char* disabled)
    {
        int row = trunks.new_row(false);
        trunks.set(row, column::name, name, false, false);
        trunks.set(row, column::dis, disabled, false, false);
        return row;
    }
};

// These answers spell the element with a capital R, the text editor's with a small one. XML names
// are case-sensitive, so the two pairs of constants cannot stand in for each other.
const std::string list_open = "<?xml version=\"1.0\"?>\r\n<ResultSet>";
const std::string list_close = "</ResultSet>\r\n";

// Preferences are compared as numbers: for 0815 all three entries of plan p match and 2 wins,
// where a text comparison would put "10" first. With an empty replacement the part matched by the
// star is dialled, so 08* turns 0815 into 15, while 0999 falls through to 0* and gives 999. A host
// after the number is ignored.
TEST_F(dialplan_test_answers, the_first_match_by_preference_decides)
{
    int a = trunk("A<&>", "");
    int b = trunk("B", "");
    int off = trunk("Off", "true");
    int p = plan("p", "1");
    entry(p, "10", "0815", "", str(b, 0));
    entry(p, "2", "08*", "", str(a, 0));
    entry(p, "5", "0*", "", str(b, 0));
    // The trunk of this entry is disabled, and the match then yields an empty output element
    // without trunk or preference.
    entry(plan("q", "1"), "1", "0*", "", str(off, 0));
    int signs = plan("s", "1");
    // The signs "-" and "*" are shown as Blocked and Loop, the same words as the en texts of
    // dom_dialplan_edit.htm in the fixture dictionary. Trunk 9999 has no row, so its answer keeps
    // output and preference but has no trunk element.
    entry(signs, "1", "7*", "", "-");
    entry(signs, "2", "8*", "", "*");
    entry(signs, "3", "9*", "", "9999");
    struct {
        const char* plan;
        const char* input;
        std::string answer;
    } cases[] = {
        {"p", "0815", "<output>sip:15@localhost;user=phone</output><trunk>A&lt;&amp;&gt;</trunk><pref>2</pref>"},
        {"p", "0815@example.org",
         "<output>sip:15@localhost;user=phone</output><trunk>A&lt;&amp;&gt;</trunk><pref>2</pref>"},
        {"p", "0999", "<output>sip:999@localhost;user=phone</output><trunk>B</trunk><pref>5</pref>"},
        {"p", "1234", ""},
        {"q", "0815", "<output />"},
        {"s", "7001", "<output>sip:001@localhost;user=phone</output><trunk>Blocked</trunk><pref>1</pref>"},
        {"s", "8001", "<output>sip:001@localhost;user=phone</output><trunk>Loop</trunk><pref>2</pref>"},
        {"s", "9001", "<output>sip:001@localhost;user=phone</output><pref>3</pref>"},
        {"nosuch", "0815", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text_of(ajax_dialplan_test(1, c.plan, c.input)), list_open + c.answer + list_close)
            << c.plan << " " << c.input;
}

TEST_F(dialplan_test_answers, another_domains_plan_is_not_shown_but_a_global_one_is)
{
    int t = trunk("T", "");
    // A lone star matches the whole number and strips nothing, so 0815 comes out unchanged.
    entry(plan("other", "2"), "1", "*", "", str(t, 0));
    entry(plan("shared", "2", "true"), "1", "*", "", str(t, 0));
    EXPECT_EQ(text_of(ajax_dialplan_test(1, "other", "0815")), list_open + list_close);
    EXPECT_EQ(text_of(ajax_dialplan_test(2, "other", "0815")),
              list_open + "<output>sip:0815@localhost;user=phone</output><trunk>T</trunk><pref>1</pref>" + list_close);
    EXPECT_EQ(text_of(ajax_dialplan_test(1, "shared", "0815")),
              list_open + "<output>sip:0815@localhost;user=phone</output><trunk>T</trunk><pref>1</pref>" + list_close);
}

TEST_F(ajax_answers, queue_answers_are_cached_per_queue_whoever_asks)
{
    // The counts are compared as differences, so entries left by earlier tests in the same process
    // do not matter. Three calls for two queues raise the first count by 2, because the repeated
    // call for 9001 adds nothing.
    int calls_before = ajax_acd_calls_count();
    int agents_before = ajax_acd_agents_count();
    str first = ajax_acd_calls(9001, 1, "c", "r", "w");
    EXPECT_EQ(text_of(first), list_open + "<Calls></Calls>" + list_close);
    // Another label set inside the lifetime gets the cached text.
    EXPECT_EQ(text_of(ajax_acd_calls(9001, 1, "C", "R", "W")), text_of(first));
    ajax_acd_calls(9002, 1, "c", "r", "w");
    EXPECT_EQ(ajax_acd_calls_count(), calls_before + 2);

    std::map<str, str> variables;
    str agents = ajax_acd_agents(9001, variables);
    EXPECT_NE(text_of(agents).find("<Agents>"), std::string::npos);
    EXPECT_EQ(text_of(agents).rfind(list_open, 0), 0u);
    std::map<str, str> other_session;
    EXPECT_EQ(text_of(ajax_acd_agents(9001, other_session)), text_of(agents));
    // An answer taken from the cache puts nothing into the asking session's variables.
    EXPECT_TRUE(other_session.empty());
    EXPECT_EQ(ajax_acd_agents_count(), agents_before + 1);
}

}  // namespace ajax_answers_test
