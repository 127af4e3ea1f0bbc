// The web text editor in headless Chromium (translation_browser.py): the
// system administrator loads the German texts of usr_index.htm as labelled
// fields and saves them, which hands the form action `translation` the page,
// the language and the texts as "item: text" lines (read back from
// web_session_daemon); a domain administrator is refused the page. The same
// browser then runs the dial-plan test and the queue statistics scripts on
// two fixture pages.
#include <map>
#include <string>
#include <vector>

#include "runtime/encoding.h"
#include "tests/common/chromium_page.h"
#include "tests/common/text.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace translation_browser_daemon_test {

// Prepares a daemon with just enough rows and pages for a script-driven browser, then compares
// what the browser printed with the source tree's dictionary and with what the second daemon
// received. SetUp writes rows, pages and settings before it starts the daemon, and opens the
// control connection last. The test reads the browser's results from a map of named output lines,
// takes the expected texts from dictionary_items, and asks through handed for the form fields that
// arrived at the far end of the save.
class translation_browser_daemon : public login_daemon_test::login_daemon {
protected:
    void SetUp() override
    {
        login_daemon::SetUp();
        use_line_daemon("web_session_daemon", "PBX_WEB_SESSION_DAEMON_PORT");
        write_accounts();
        // The angle brackets must come back unchanged in the dial-plan result, so the test also
        // notices a name mangled by escaping between the row file and the page.
        write_row_file(dir, "trunks", 1, {{"name", "Carrier <1>"}});
        write_row_file(dir, "dial_plan", 1, {{"name", "p"}, {"domain", "1"}});
        write_row_file(dir, "dial_plan_entry", 1,
                       {{"id", "1"}, {"preference", "4"}, {"pattern", "08*"}, {"replacement", ""}, {"trunk", "1"}});
        // The row number 50 is what queue.htm selects; 500 is the queue's name. Its one agent,
        // 201, is the row the statistics check expects at the end.
        write_account_rows(dir, 50, 1, "acds", "500", {{"agents", "201"}, {"all_agents", "201"}});
        mkdir((dir + "/html").c_str(), 0700);
        write_text_file(dir + "/html/dp.htm",
                        "<!-- {ssi permission system} -->\n<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                        "<title>dp</title></head><body>\n{ssi set domain 1}"
                        "<input id=\"dialplan_test_plan\" type=\"hidden\" value=\"p\">"
                        "<label for=\"dialplan_test_input\">number</label><input id=\"dialplan_test_input\">"
                        "<button id=\"dialplan_test_button\" type=\"button\">test</button>"
                        "<p id=\"dialplan_test_output\"></p><p id=\"dialplan_test_trunk\"></p>"
                        "<p id=\"dialplan_test_pref\"></p>\n"
                        "<script src=\"dialplan_test_script.js\"></script></body></html>\n");
        write_text_file(dir + "/html/queue.htm",
                        "<!-- {ssi permission system} -->\n<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                        "<title>queue</title></head><body>\n{ssi set queue 50}"
                        "<table><tbody id=\"acd_calls_rows\" data-connected=\"C\" data-ringing=\"R\" "
                        "data-waiting=\"W\"></tbody></table><table><tbody id=\"acd_agents\"></tbody></table>\n"
                        "<script src=\"get_acd_agents.js\"></script></body></html>\n");
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>" +
                       "<languages_web>en de</languages_web>");
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        connect_control(30);
    }

    // "item=text" of each item of the group in the built-in dictionary, "|"
    // between, in file order.
    static std::string dictionary_items(const std::string& group, const std::string& language)
    {
        std::string text = slurp_file(std::string(PBX_SOURCE_DIR) + "/builtin/files/dict.txt");
        std::vector<std::string> lines;
        // A last line without a newline is kept, and a closing newline adds no empty line.
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        // The first line is the header. Its fields 0 and 1 stand over the group and the item, so
        // language codes are searched from field 2; the position found is also the text's position
        // in later lines.
        std::vector<std::string> codes = split_tabs(lines[0]);
        size_t column = 0;
        for (size_t i = 2; i < codes.size(); i++)
            if (codes[i] == language)
                column = i;
        std::string current, out;
        for (size_t i = 1; i < lines.size(); i++) {
            std::vector<std::string> fields = split_tabs(lines[i]);
            // A group's name need stand only on its first line, as lines with an empty first field
            // inherit it. split_tabs returns at least one field even for an empty line, so
            // fields[0] exists.
            if (!fields[0].empty())
                current = fields[0];
            if (current != group || fields.size() < 2 || fields[1].empty())
                continue;
            // A line too short to reach the language's column gives "item=" with an empty text
            // instead of dropping the item.
            out += (out.empty() ? "" : "|") + fields[1] + "=" + (column < fields.size() ? fields[column] : "");
        }
        return out;
    }

    // Empty fields are kept, because callers go by position: two tabs in a row give an empty field
    // between them, and a closing tab gives one more at the end.
    static std::vector<std::string> split_tabs(const std::string& line)
    {
        std::vector<std::string> fields;
        size_t at = 0;
        for (;;) {
            size_t tab = line.find('\t', at);
            fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos)
                return fields;
            at = tab + 1;
        }
    }

    // The bytes of the field the last form action was handed.
    std::string handed(const std::string& name)
    {
        std::string reply = ask("field " + name);
        // The search starts at 6, just past "field ", and so finds the blank behind the action's
        // name. In "field translation 6465" that is position 17, and the hex digits from 18 on
        // stand for "de".
        size_t blank = reply.find(' ', 6);
        // Any other reply comes back in parentheses, so a failing comparison shows what the daemon
        // said.
        if (reply.rfind("field translation ", 0) != 0 || blank == std::string::npos)
            return "(" + reply + ")";
        return text_of(from_hex(str_of(reply.substr(blank + 1))));
    }
};

TEST_F(translation_browser_daemon, the_administrator_edits_the_german_texts_and_runs_the_page_scripts)
{
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/translation_browser.py' --base '" + base +
                                        "' --password pw --screenshot '" + test_output_directory() +
                                        "/reg_translation.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["login url"], base + "/reg_index.htm") << output;
    EXPECT_EQ(lines["title"], "Web texts") << output;
    // Every item of the group in German, each in its own labelled field.
    std::string texts = dictionary_items("usr_index.htm", "de");
    // Without this check, a group missing from the dictionary would match a browser that found no
    // fields.
    EXPECT_FALSE(texts.empty());
    EXPECT_EQ(lines["items"], texts) << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());
    EXPECT_EQ(lines["saved url"], base + "/reg_translation.htm") << output;
    EXPECT_EQ(handed("page"), "usr_index.htm");
    EXPECT_EQ(handed("lang"), "de");
    std::string posted = handed("content");
    EXPECT_EQ(posted.substr(0, posted.find(": ")), texts.substr(0, texts.find('='))) << posted;
    EXPECT_NE(posted.find("\r\n"), std::string::npos) << posted;

    EXPECT_EQ(lines["dialplan"], "sip:15@localhost;user=phone|Carrier <1>|4") << output;
    // The agent row of the statistics, cell by cell: name, extension, ... calls 0.
    EXPECT_EQ(lines["agents"].rfind("201|201||0|", 0), 0u) << output;

    // A domain administrator is refused the editor.
    std::string domain_admin =
        log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1", "dom_index.htm");
    // This session has logged in, so the 403 is about rights and not about a missing login.
    EXPECT_EQ(get("/reg_translation.htm", domain_admin).status(), "HTTP/1.1 403 Permission Denied");
}

}  // namespace translation_browser_daemon_test
