// The page variables of the session values, texts, menus and feature tests
// on a real connection object, as tables of templates: what each writes, the
// attributes dropped by failed selection tests, the session variables they
// change, and the secrets that only the system administrator sees.
#include <sys/stat.h>

#include <map>
#include <regex>

#include "../web/web_connection_fixture.h"
#include "builtin/dictionary.h"
#include "builtin/web_pages.h"
#include "db/column_names.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "webcontent/access_list_rows.h"
#include "webcontent/users_csv.h"
#include "webcontent/web_template.h"

namespace page_variables_test {

// Session variables as the tests write them; expand() converts both sides with str_of().
typedef std::map<std::string, std::string> variables;

// The members are public because expect_pages(), a free function, calls expand() on the fixture.
class page_variables : public web_connection_test {
public:
    // The session made by the latest expand() with a level of 0 or more. A call without a session
    // leaves it as it was.
    std::string session_id;

    void SetUp() override
    {
        web_connection_test::SetUp();
        load_settings();
        // Two domains with one extension each: account 10 with alias 201 in domain 1 and account
        // 11 with alias 301 in domain 2. Sessions made by expand() belong to domain 1, so account
        // 11 is the foreign one.
        domains.set(1, column::name, "one.example", false, false);
        domains.set(2, column::name, "two.example", false, false);
        add_account(10, 1, "extensions", 1, "201", "Alice");
        add_account(11, 2, "extensions", 2, "301", "Bob");
        // Known values for the templates to read back. The angle brackets in the file name show
        // whether a setting is written with or without an escape.
        set_setting_raw(setting_log_level, "5");
        set_setting_raw(setting_log_filename, "log<1>.txt");
        set_setting_raw(setting_pw_pass, "root-secret");
        set_setting_raw(setting_web_width, "900");
        set_setting_raw(setting_app_footer, "");
    }

    // An account with one alias (row id = account id) of that name and a
    // detail row of its type.
    static void add_account(int id, int domain, const char* type, int detail, const char* name, const char* first)
    {
        // The rows refer to each other: user_alias.user holds the account id and users.alias the
        // alias id, both the same number here. users.type and users.id together name the detail
        // row, so detail numbers have to differ only within one type.
        user_alias.set(id, column::user, std::to_string(id).c_str(), false, false);
        user_alias.set(id, column::domain, std::to_string(domain).c_str(), false, false);
        user_alias.set(id, column::name, name, false, false);
        user_alias.set(id, column::display, name, false, false);
        users.set(id, column::alias, std::to_string(id).c_str(), false, false);
        users.set(id, column::domain, std::to_string(domain).c_str(), false, false);
        users.set(id, column::type, type, false, false);
        users.set(id, column::id, std::to_string(detail).c_str(), false, false);
        // For other types, such as acds or hunts, no detail row is written and first is ignored. A
        // test that needs such a row sets it itself.
        if (std::string(type) == "extensions") {
            extensions.set(detail, column::first_name, first, false, false);
            extensions.set(detail, column::display_name, "Last", false, false);
            extensions.set(detail, column::password, "ext-secret", false, false);
        }
    }

    // The template expanded for a fresh session of that level (none below 0)
    // holding the variables; last_result-like effects show in the output.
    std::string expand(const std::string& text, int level = 0, const variables& values = {})
    {
        // Each call makes a new session, so variables set by an earlier template cannot affect the
        // next one. To look at what a template stored, read the session before calling expand()
        // again.
        if (level >= 0) {
            session_id = add_session(level, "1");
            for (const auto& v : values)
                session_of(session_id).variables[str_of(v.first)] = str_of(v.second);
            server->session = &session_of(session_id);
        } else {
            // Stands for a visitor without a session; variables passed along with it are not used.
            server->session = nullptr;
        }
        // The connection object is shared by all calls in a test. A template may leave a region
        // open, and its skip count would then suppress the output of the next one; old text in the
        // buffer would precede it.
        server->status = 200;
        server->skip_count = 0;
        server->page_buffer = str();
        // The name given here is also the dictionary group in which the template's own words are
        // looked up, see the test of included templates.
        expand_web_template(*server, str_of(text), "page.htm");
        return text_of(server->page_buffer);
    }

    // Needs an earlier expand() with a session, whose id it uses.
    std::string session_variable(const char* name) { return variable(session_id, name); }
    // Tells a variable that is absent from one that is present but empty.
    bool has_session_variable(const char* name) { return session_of(session_id).variables.count(name) != 0; }
};

// One row of a table: a template, the session level, the variables the session starts with and the
// exact output.
struct page_case {
    const char* text;
    int level;
    variables values;
    const char* expanded;
};

// The number of rows is passed along because an array parameter is a mere pointer. EXPECT_EQ lets
// the remaining rows run after a failure, and the message names the template and the level.
void expect_pages(page_variables& fixture, const page_case* cases, size_t count)
{
    for (size_t i = 0; i < count; i++)
        EXPECT_EQ(fixture.expand(cases[i].text, cases[i].level, cases[i].values), cases[i].expanded)
            << cases[i].text << " level " << cases[i].level;
}

TEST_F(page_variables, values_are_written_with_the_escape_of_their_place)
{
    // The value holds all five characters that the escapes treat differently. The id is that of
    // account 10, for the rows about names and do-not-disturb.
    const variables odd = {{"v", "<a&\"'>"}, {"id", "10"}};
    // The first four rows differ in the escape alone: var writes the value raw, varh replaces the
    // angle brackets and the ampersand, varv both quotes as well, and varx does the same as varv
    // with named entities. An unknown variable or setting writes nothing. pname goes from id 10 to
    // the account's name 201, and dnd picks its second word because nothing is set for that
    // account; without an id it writes nothing.
    const page_case cases[] = {
        {"{ssi var v}", 0, odd, "<a&\"'>"},
        {"{ssi varh v}", 0, odd, "&#60;a&#38;\"'&#62;"},
        {"{ssi varv v}", 0, odd, "&#60;a&#38;&#34;&#39;&#62;"},
        {"{ssi varx v}", 0, odd, "&lt;a&amp;&quot;&apos;&gt;"},
        {"[{ssi var none}]", 0, {}, "[]"},
        {"[{ssi edit v}][{ssi edit none}]", 0, odd, "[<a&\"'>][]"},
        {"{ssi rvar log_filename}|{ssi rvar log_level}|{ssi rvar no_such_key}", 0, {}, "log<1>.txt|5|"},
        {"{ssi domain}", 1, {}, "one.example"},
        {"{ssi pname id}", 1, odd, "201"},
        {"{ssi dnd on off}", 2, odd, "off"},
        {"[{ssi dnd on off}]", 2, {}, "[]"},
        {"{ssi lang}", 0, {}, ""},
    };
    expect_pages(*this, cases, sizeof cases / sizeof cases[0]);
}

TEST_F(page_variables, selection_tests_write_their_word_or_drop_the_attribute)
{
    // The same variable once with the value asked for and once with another; rows without
    // variables cover the unset case.
    const variables fax_on = {{"fax", "on"}};
    const variables fax_off = {{"fax", "off"}};
    // A failed test removes the whole attribute with the space before it, so <input checked="...">
    // becomes <input>. checkn is the reverse of check and also passes for an unset variable. rsel
    // compares a setting, here log_level 5. dbsel names table and column: without a third part the
    // row is found through account id 10, which leads to extension 1, and with ":ext" that
    // variable gives the row number itself. With neither id nor value, empty equals empty and the
    // test passes.
    const page_case cases[] = {
        {"<input checked=\"{ssi check fax on}\">", 0, fax_on, "<input checked=\"checked\">"},
        {"<input checked=\"{ssi check fax on}\">", 0, fax_off, "<input>"},
        {"<input checked=\"{ssi check fax on}\">", 0, {}, "<input>"},
        {"<input checked=\"{ssi checkn fax on}\">", 0, {}, "<input checked=\"checked\">"},
        {"<input checked=\"{ssi checkn fax on}\">", 0, fax_on, "<input>"},
        {"<option selected=\"{ssi sel fax on}\">", 0, fax_on, "<option selected=\"selected\">"},
        {"<option selected=\"{ssi ssel fax on}\">", 0, fax_off, "<option>"},
        {"<option selected=\"{ssi rsel log_level 5}\">", 0, {}, "<option selected=\"selected\">"},
        {"<option selected=\"{ssi rsel log_level 4}\">", 0, {}, "<option>"},
        {"<option selected=\"{ssi rsel no_such_key 5}\">", 0, {}, "<option>"},
        {"<option selected=\"{ssi dbsel extensions:first_name}\">", 1, {}, "<option selected=\"selected\">"},
        {"<option selected=\"{ssi dbsel extensions:first_name Alice}\">", 1, {{"id", "10"}},
         "<option selected=\"selected\">"},
        {"<option selected=\"{ssi dbsel extensions:first_name:ext Alice}\">", 1, {{"ext", "1"}},
         "<option selected=\"selected\">"},
    };
    expect_pages(*this, cases, sizeof cases / sizeof cases[0]);
}

TEST_F(page_variables, secrets_stay_with_the_system_administrator)
{
    // Names extension row 1, whose password add_account() has set to ext-secret.
    const variables ext = {{"ext", "1"}};
    // The same template with its output for level 1 and for level 0.
    struct secret_case {
        const char* text;
        const char* domain_admin;
        const char* system_admin;
    } cases[] = {
        {"{ssi load admin}[{ssi var pw_pass}][{ssi var log_level}]", "[][5]", "[root-secret][5]"},
        {"{ssi rvar pw_pass}", "********", "root-secret"},
        {"<option selected=\"{ssi rsel pw_pass root-secret}\">", "<option>", "<option selected=\"selected\">"},
        {"{ssi load extensions ext password pw=password}{ssi varh password}|{ssi var pw}", "********|********",
         "ext-secret|ext-secret"},
        {"<option selected=\"{ssi dbsel extensions:password:ext ext-secret}\">", "<option>",
         "<option selected=\"selected\">"},
    };
    for (const secret_case& c : cases) {
        // A secret can be left empty or written as asterisks at level 1, depending on the
        // variable. Loading it under another name, as pw=password does, does not get round this.
        // The selection tests fail at level 1 even for the right value, otherwise a page could be
        // used to try out guesses.
        EXPECT_EQ(expand(c.text, 1, ext), c.domain_admin) << c.text;
        EXPECT_EQ(expand(c.text, 0, ext), c.system_admin) << c.text;
    }
    EXPECT_EQ(expand("[{ssi xml-config}]", 1), "[]");
    std::string export_text = expand("{ssi xml-config}", 0);
    // The export is itself XML, so its angle brackets have to be escaped to show as text in the
    // page.
    EXPECT_NE(export_text.find("&#60;"), std::string::npos) << "the document, escaped";
    EXPECT_NE(export_text.find("root-secret"), std::string::npos);
}

TEST_F(page_variables, state_changing_variables)
{
    // set takes one word as the value; the 3 after it is not stored.
    expand("{ssi set page 2 3}", 2);
    EXPECT_EQ(session_variable("page"), "2");
    // allow keeps the rest of its text as it stands, including the double space between the names.
    expand("{ssi allow a.htm  b.htm}", 4);
    EXPECT_EQ(session_variable("allow"), "a.htm  b.htm");

    log_capture_start();
    // The second word of load names the variable that holds the row number. It is not set here, so
    // the line is logged and no variable is created.
    expand("{ssi load extensions ext first_name last=display_name agent_login}", 1);
    EXPECT_TRUE(log_capture_has("load: Index ext not set"));
    EXPECT_FALSE(has_session_variable("first_name"));
    expand("{ssi load no_such_table ext first_name}", 1, {{"ext", "1"}});
    EXPECT_TRUE(log_capture_has("load: Table no_such_table not found"));

    // A column is stored under its own name, or under the name before the equals sign:
    // display_name ends up in last.
    expand("{ssi load extensions ext first_name last=display_name agent_login}", 1, {{"ext", "1"}});
    EXPECT_EQ(session_variable("first_name"), "Alice");
    EXPECT_EQ(session_variable("last"), "Last");
    EXPECT_EQ(session_variable("agent_login"), "false");
    // agent_login depends on another table: it is true when the agents of a queue list the
    // extension's alias, here 201. No queue existed before, hence the "false" above. add_account()
    // writes no acds row, so the agents are set by hand.
    add_account(20, 1, "acds", 1, "501", "");
    acds.set(1, column::agents, "201", false, false);
    expand("{ssi load extensions ext agent_login}", 1, {{"ext", "1"}});
    EXPECT_EQ(session_variable("agent_login"), "true");
}

TEST_F(page_variables, texts_buttons_links_and_photo)
{
    // The placeholder stands here twice to show that the first one alone is replaced by the host;
    // the second stays in the address.
    extensions.set(1, column::picture, "{x-pre-http}/p/{x-pre-http}.png", false, false);
    dict_set_translation("button", "save", "en", "Save");
    // A host as a hostile request could send it, with characters that would end an attribute and
    // open a script. The link has to write them escaped.
    const variables request = {{"scheme", "http://"}, {"host", "x\"><script>"}, {"filename", "usr_index.htm"}, {"id", "10"}};
    // A button's optional words add tabindex and onclick, and a function named without brackets
    // gets an empty pair, so check becomes check(). web_width subtracts its number from the
    // setting: 900 less 200 is 700, while abc counts as 0 and leaves 900.
    const page_case cases[] = {
        {"{ssi button save b1 3 check(this)}", 0, {},
         "<input type=\"submit\" class=\"cSubmit\" value=\"Save\" name=\"b1\" id=\"b1\" tabindex=\"3\" onclick=\"return check(this);\" />"},
        {"{ssi button save b1 3 check}", 0, {},
         "<input type=\"submit\" class=\"cSubmit\" value=\"Save\" name=\"b1\" id=\"b1\" tabindex=\"3\" onclick=\"return check();\" />"},
        {"{ssi button save b1}", 0, {}, "<input type=\"submit\" class=\"cSubmit\" value=\"Save\" name=\"b1\" id=\"b1\" />"},
        {"{ssi web_width 200}|{ssi web_width abc}", 0, {}, "700|900"},
        {"[{ssi oem copyright}]", 0, {}, "[]"},
        {"{ssi link}", 2, request, "http://x&#34;&#62;&#60;script&#62;/usr_index.htm?auth=basic"},
        {"{ssi xml-link a.xml &x=1}", 2, {{"scheme", "https://"}, {"host", "h"}}, "https://h/a.xml?auth=basic&amp;x=1"},
        {"{ssi userphoto}", 2, {{"host", "h.example"}, {"id", "10"}}, "<img src=\"h.example/p/{x-pre-http}.png\">"},
        {"[{ssi userphoto}]", 2, {}, "[]"},
        {"{ssi copyright}", 2, {}, "\xC2\xA9"},
    };
    expect_pages(*this, cases, sizeof cases / sizeof cases[0]);
    // The comma and the GMT of this text do not appear in build_date, which writes "Dec 06 2026
    // 17:31:32".
    web_pages::set_build_time_text("Dec, 06 2026 17:31:32 GMT");
    std::string fixed = expand("{ssi version}|{ssi build_date}|{ssi copyright2}|{ssi product}|[{ssi help no_such_page x.gif k}]");
    // The version and the years are not fixed, so the line is matched against a pattern. The empty
    // brackets at the end belong to the help for a page that does not exist.
    EXPECT_TRUE(std::regex_match(fixed, std::regex("[^|]+ \\(Linux\\)\\|Dec 06 2026 17:31:32"
                                                   "\\|\xC2\xA9 [0-9]{4}-[0-9]{4}\\|orva PBX\\|\\[\\]")))
        << fixed;
    EXPECT_EQ(expand("{ssi arg a}", 2).size(), 0u);
    // The argument goes into the session that the call above has just made. Another expand() would
    // replace that session, so the buffer is cleared by hand and the template expanded directly.
    session_of(session_id).arguments["a"] = "x\"><script>";
    server->page_buffer = str();
    expand_web_template(*server, str_of("{ssi arg a}"), "page.htm");
    EXPECT_EQ(text_of(server->page_buffer), "x&#34;&#62;&#60;script&#62;");
}

TEST_F(page_variables, included_templates_share_the_group_of_their_name_and_the_regions)
{
    mkdir("html", 0700);
    // The region opened by "if" is not closed in this file, so whatever follows the include
    // belongs to it as well.
    write_text("html/inc.htm", "[{lng word}|{ssi li word}{ssi if a 1}");
    write_text("html/self.htm", "x{ssi file self.htm}");
    // The same word in two groups, to show by W or P which template's name was used for the
    // lookup.
    dict_set_translation("inc.htm", "word", "en", "W");
    dict_set_translation("page.htm", "word", "en", "P");
    // The page's own word gives P. The include then writes the bracket, W, the bar and W again
    // from its own group. The variable a is not set, so the region is suppressed, and "after" in
    // the outer page falls into it.
    EXPECT_EQ(expand("{ssi li word}{ssi file inc.htm}after"), "P[W|W") << "the open region suppresses the rest";
    // templc writes the file as it is, with its markers unexpanded, unlike file.
    EXPECT_EQ(expand("{ssi templc inc.htm}"), "[{lng word}|{ssi li word}{ssi if a 1}");
    // Each level writes one x before it includes itself again, so the number of letters is the
    // depth reached.
    EXPECT_EQ(expand("{ssi file self.htm}"), "xxxxxxxx") << "includes stop at a depth of 8";
    EXPECT_EQ(expand("[{ssi file no_such.htm}]"), "[]");
}

TEST_F(page_variables, a_name_in_a_script_string_cannot_end_the_script)
{
    // With a display name that differs from the alias name, pname writes the display name. A
    // browser ends a script at </script> even inside a string, so escaping the quote is not
    // enough: the angle bracket has to become \x3c.
    user_alias.set(10, column::display, "a\"b</script>", false, false);
    EXPECT_EQ(expand("{ssi pname id}", 1, {{"id", "10"}}), "a\\\"b\\x3c/script>");
}

TEST_F(page_variables, delete_user_alias_keeps_to_the_sessions_domain)
{
    // Level 1 belongs to domain 1 and may delete alias 10 of that domain but not alias 11 of
    // domain 2. Level 0 may delete in either.
    struct delete_case {
        int level;
        const char* alias;
        bool deleted;
    } cases[] = {{1, "11", false}, {1, "10", true}, {0, "11", true}};
    for (const delete_case& c : cases) {
        // Both accounts are written again in each round, since an earlier round may have deleted
        // one of them.
        add_account(10, 1, "extensions", 1, "201", "Alice");
        add_account(11, 2, "extensions", 2, "301", "Bob");
        expand("{ssi delete_user_alias}", c.level, {{"delalias", c.alias}});
        EXPECT_EQ(!user_alias.has_row(atoi(c.alias)), c.deleted) << c.level << " " << c.alias;
        // The variable is removed even when the deletion was refused.
        EXPECT_FALSE(has_session_variable("delalias"));
    }
}

TEST_F(page_variables, feature_tests_by_setting_and_level)
{
    // Per feature: the result for the setting empty, "false" and "true", each
    // for session levels 0 to 4 and no session.
    // The settings that open a column the user writes himself pass only at
    // "true", the rule of the form that writes it.
    struct feature_case {
        // The name as a template gives it; an exclamation mark in front reverses the result, and
        // one standing alone never passes.
        const char* feature;
        // Features that do not depend on a setting use the log level as a filler, and their three
        // results are the same.
        int setting;
        // Six digits, read by position. In "110110" levels 0, 1, 3 and 4 pass, while level 2 and a
        // visitor without a session do not.
        const char* empty;
        const char* off;
        const char* on;
    } cases[] = {
        {"usr_change_watch", setting_usr_change_watch, "110110", "110110", "111111"},
        {"usr_change_sippass", setting_usr_change_sippass, "110110", "110110", "111111"},
        {"usr_change_webpass", setting_usr_change_webpass, "110110", "110110", "111111"},
        {"usr_change_iac", setting_usr_change_iac, "111111", "110110", "111111"},
        {"usr_change_cfnat", setting_usr_change_cfnat, "111111", "110110", "111111"},
        {"usr_change_mbe", setting_usr_change_mbe, "110110", "110110", "111111"},
        {"usr_change_tumpu", setting_usr_change_tumpu, "111111", "110110", "111111"},
        {"usr_change_mnom", setting_usr_change_mnom, "111111", "110110", "111111"},
        {"usr_change_mea", setting_usr_change_mea, "111111", "110110", "111111"},
        {"usr_change_sammbe", setting_usr_change_sammbe, "111111", "110110", "111111"},
        {"usr_change_asam", setting_usr_change_asam, "111111", "110110", "111111"},
        {"usr_change_adrbook", setting_usr_change_adrbook, "110110", "110110", "111111"},
        {"passedit", setting_perm_sip_pass, "110110", "110110", "111111"},
        {"trunks", setting_trunk_dom_admin, "111111", "100000", "111111"},
        {"dialplans", setting_dp_dom_admin, "111111", "100000", "111111"},
        {"accounts", setting_ac_dom_admin, "111111", "100000", "111111"},
        {"email_global", setting_email_global, "111111", "111111", "000000"},
        {"cdr_url_global", setting_cdr_url_global, "111111", "111111", "000000"},
        {"root", setting_log_level, "100000", "100000", "100000"},
        {"!root", setting_log_level, "011111", "011111", "011111"},
        {"usr_change_names", setting_log_level, "110000", "110000", "110000"},
        {"!usr_change_names", setting_log_level, "001111", "001111", "001111"},
        {"!", setting_log_level, "000000", "000000", "000000"},
        {"linux", setting_log_level, "111111", "111111", "111111"},
        {"windows", setting_log_level, "000000", "000000", "000000"},
        {"no_such_feature", setting_log_level, "000000", "000000", "000000"},
    };
    for (const feature_case& c : cases) {
        const char* values[] = {"", "false", "true"};
        const char* expected[] = {c.empty, c.off, c.on};
        for (int v = 0; v < 3; v++) {
            set_setting_raw(c.setting, values[v]);
            std::string seen;
            // The sixth pass stands for no session, which expand() takes as level -1.
            for (int level = 0; level <= 5; level++) {
                // The 1 stands inside the region of the feature, so it is written when the test
                // passes and suppressed otherwise.
                std::string text = std::string("{ssi start_enabled ") + c.feature + "}1{ssi end_enabled " + c.feature + "}";
                seen += expand(text, level == 5 ? -1 : level) == "1" ? "1" : "0";
            }
            EXPECT_EQ(seen, expected[v]) << c.feature << " with \"" << values[v] << "\"";
        }
        // Several cases share a setting, and a setting may affect more than one feature, so none
        // keeps its last value.
        set_setting_raw(c.setting, "");
    }
}

TEST_F(page_variables, localhost_is_a_single_domain_of_another_name)
{
    // The feature passes here when there is exactly one domain and it is not named localhost.
    const char* text = "{ssi start_enabled localhost}1{ssi end_enabled localhost}";
    EXPECT_EQ(expand(text), "") << "two domains";
    domains.delete_row(2);
    EXPECT_EQ(expand(text), "1") << "one domain";
    // The name that counts is the one in domain_alias; the row in domains is still called
    // one.example.
    domain_alias.set(1, column::name, "localhost", false, false);
    EXPECT_EQ(expand(text), "") << "one domain named localhost";
}

TEST_F(page_variables, main_menus)
{
    dict_set_translation("menu", "home", "en", "Home");
    dict_set_translation("menu", "calls", "en", "Calls");
    // The places are, in order: edge picture, background, link, style class and label.
    const char* cell = "<td><img src=\"%s\"></td><td background=\"%s\"><a href=\"%s\"><span class=\"%s\"><nobr>%s</nobr></span></a></td>";
    auto td = [&](const char* edge, const char* background, const char* link, const char* css, const char* label) {
        // snprintf cuts at 512 bytes, so a much longer link or label would need a larger buffer.
        char buffer[512];
        snprintf(buffer, sizeof buffer, cell, edge, background, link, css, label);
        return std::string(buffer);
    };
    // After the selecting variable come pairs of item and link. A slash adds a feature test to an
    // item, and calls/windows fails on Linux, so its b.htm never appears. The single x at the end
    // has no partner and adds no entry.
    const std::string menu = "{ssi header1 page home a.htm calls/windows b.htm calls c.htm x}";
    // The entry left out by its feature test does not count as the previous one.
    EXPECT_EQ(expand(menu, 0, {{"page", "home"}}),
              td("img/main_sel1.gif", "img/main_slice2.gif", "a.htm", "menuText2", "Home") +
                  td("img/main_sel2.gif", "img/main_slice1.gif", "c.htm", "menuText1", "Calls"));
    // With the last entry chosen, one more cell with the closing edge follows. The edge before an
    // entry depends on its neighbour: sel0 opens with an entry that is not chosen, sel1 precedes
    // the chosen one and sel2 follows it.
    EXPECT_EQ(expand(menu, 0, {{"page", "calls"}}),
              td("img/main_sel0.gif", "img/main_slice1.gif", "a.htm", "menuText1", "Home") +
                  td("img/main_sel1.gif", "img/main_slice2.gif", "c.htm", "menuText2", "Calls") +
                  "<td><img src=\"img/main_sel2.gif\"></td>");
    EXPECT_EQ(expand("{ssi header1 page}"), "");
    // The second skin puts 30 spaces between the cells of an entry, which belong to the exact
    // output.
    std::string spaces(30, ' ');
    // The edge picture is named after the link: usr_index.htm gives usr_index.gif, with sel_ in
    // front when chosen. An item without a dictionary text is shown under its own name.
    EXPECT_EQ(expand("{ssi header1_v4 page home usr_index.htm unknown_item u.htm}", 2, {{"page", "home"}}),
              "<td class=\"sel_tab_menu_start\"><img border=\"0\" src=\"img/sel_usr_index.gif\" valign=\"bottom\" /></td>" +
                  spaces + "<td class=\"sel_tab_menu_middle\"><a class=\"top_nav\" href=\"usr_index.htm\"><nobr>Home</nobr></a></td>" +
                  spaces + "<td class=\"sel_tab_menu_end\"><img src=\"img/sel_tab_end.gif\" /></td>" +
                  "<td class=\"tab_menu_start\"><img border=\"0\" src=\"img/u.gif\" valign=\"bottom\" /></td>" + spaces +
                  "<td class=\"tab_menu_middle\"><a class=\"top_nav\" href=\"u.htm\"><nobr>unknown_item</nobr></a></td>" +
                  spaces + "<td class=\"tab_menu_end\"><img src=\"img/tab_end.gif\" /></td>");
}

TEST_F(page_variables, sub_menus_grow_queue_entries)
{
    add_account(20, 1, "acds", 1, "501", "");
    add_account(21, 1, "acds", 2, "502", "");
    // Out of order and with one queue named twice; the menu has to show each queue once, sorted.
    extensions.set(1, column::showacd, "502 501 501", false, false);
    // id is the extension's account; queue is the account id 20, whose alias is 501.
    const variables agent = {{"id", "10"}, {"queue", "20"}};
    auto sub = [](const char* link, const char* label) {
        return std::string("<a class=\"subnav\" href=\"") + link + "\"><img src=\"img/pointer.png\" height=\"8\" width=\"7\" />" +
               label + "</a>";
    };
    // $acds becomes one entry per queue, with the alias in sq. $wac adds nothing while show_wac is
    // unset, and $pstngw adds nothing without its file.
    EXPECT_EQ(expand("{ssi header2_v4 sub $acds usr_acd.htm $wac usr_wac.htm $pstngw x}", 2, agent),
              sub("usr_acd.htm?sq=501", "501") + sub("usr_acd.htm?sq=502", "502"));
    extensions.set(1, column::show_wac, "true", false, false);
    write_text("calyx-external-application.txt", "vendor Acme\ntarget _self\n");
    EXPECT_EQ(expand("{ssi header2_v4 sub $wac usr_wac.htm $pstngw x}", 2, agent), sub("usr_wac.htm", "WAC"))
        << "a file without its url line adds nothing";
    // The vendor becomes the label, the target goes into the link, and the ampersand of the url is
    // written as &#38;.
    write_text("calyx-external-application.txt", "vendor Acme\nurl http://gw.example/?a=1&b=2\ntarget _self\n");
    EXPECT_EQ(expand("{ssi header2_v4 sub $pstngw x}", 2, agent),
              "<a class=\"subnav\" href=\"http://gw.example/?a=1&#38;b=2\" target=\"_self\"><img src=\"img/pointer.png\" "
              "height=\"8\" width=\"7\" />Acme</a>");
    // The table skin marks the chosen queue when the selecting variable is empty.
    std::string table_skin = expand("{ssi header2 sub $acds q.htm}", 2, agent);
    EXPECT_NE(table_skin.find("<td><img src=\"img/sub_sel1.gif\"></td><td background=\"img/sub_slice2.gif\"><a href=\"q.htm?sq=501\">"
                              "<span class=\"submenuText2\"><nobr>501</nobr>"),
              std::string::npos)
        << table_skin;
    EXPECT_NE(table_skin.find("<td><img src=\"img/sub_sel2.gif\"></td><td background=\"img/sub_slice1.gif\"><a href=\"q.htm?sq=502\">"),
              std::string::npos)
        << table_skin;
    // The closing cell is written when the last entry is chosen. Here that is 502, which is not,
    // so the cell of 37 characters must not stand within the last 40.
    EXPECT_EQ(table_skin.find("<td><img src=\"img/sub_sel2.gif\"></td>", table_skin.size() - 40), std::string::npos);
}

TEST_F(page_variables, access_list_rows_sort_by_mask_then_address)
{
    dict_set_translation("acl.htm", "deny", "en", "Blocked");
    accesslist.set(1, column::adr, "10.0.0.0", false, false);
    accesslist.set(1, column::mask, "24", false, false);
    accesslist.set(1, column::type, "deny", false, false);
    accesslist.set(2, column::adr, "192.168.0.0", false, false);
    accesslist.set(2, column::mask, "8", false, false);
    accesslist.set(2, column::type, "deny", false, false);
    // The reason follows the word in brackets, escaped, and the row without one gets no brackets.
    accesslist.set(2, column::reason, "<flood>", false, false);
    str out;
    // The page name serves twice: as the dictionary group for "deny" and as the target of the
    // delete links, where da carries the row number.
    access_list_rows(out, "acl.htm", "en");
    EXPECT_EQ(text_of(out),
              "<tr><td class=\"cText\">192.168.0.0/8</td><td class=\"cText\">Blocked (&#60;flood&#62;)</td>"
              "<td><a href=\"acl.htm?da=2\"><img src=\"img/delete.gif\"></a></td></tr>\r\n"
              "<tr><td class=\"cText\">10.0.0.0/24</td><td class=\"cText\">Blocked</td>"
              "<td><a href=\"acl.htm?da=1\"><img src=\"img/delete.gif\"></a></td></tr>\r\n");
}

TEST_F(page_variables, users_csv_sorts_numeric_names_by_value)
{
    // Removes the two accounts of SetUp(), so that the export holds just the ones added here.
    users.clear();
    // As text the names would sort 10, 100, 9; by value they sort 9, 10, 100. Account 33 belongs
    // to domain 2 and must be missing from the export of domain 1.
    add_account(30, 1, "extensions", 3, "100", "");
    add_account(31, 1, "extensions", 4, "9", "A;B");
    add_account(32, 1, "hunts", 1, "10", "");
    add_account(33, 2, "extensions", 5, "5", "");
    // The last two columns come from different tables: the mac from the extension's detail row 4,
    // the epid from users row 31.
    extensions.set(4, column::mac, "001122334455", false, false);
    users.set(31, column::epid, "ep1", false, false);
    str out;
    // The map gives the label for each type. hunts is not in it and has no detail row here, so the
    // line of 10 has empty fields. A name that holds the separator, as "A;B Last" does, is put in
    // quotes.
    get_users_csv(out, 1, {{"extensions", "Extension"}});
    EXPECT_EQ(text_of(out), "9;\"A;B Last\";Extension;\"001122334455\";\"ep1\"\r\n"
                            "10;;;\"\";\"\"\r\n"
                            "100;Last;Extension;\"\";\"\"\r\n");
}

}
