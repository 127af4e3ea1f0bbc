// The user's settings pages in headless Chromium (settings_browser.py): German
// chosen on the login page, the fields filled from the tables with every
// field labelled, the password shown as "********", and Save handing the
// form action `editaccount`, which stores a new SIP password and, from the
// redirection page, a forwarding number (its fields read back from
// web_session_daemon).
// The SIP password field follows usr_change_sippass for the user only.
#include <map>

#include "runtime/encoding.h"
#include "tests/common/chromium_page.h"
#include "tests/common/text.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace settings_browser_daemon_test {

using login_daemon_test::answer;

class settings_browser_daemon : public login_daemon_test::login_daemon {
protected:
    void SetUp() override
    {
        login_daemon::SetUp();
        use_line_daemon("web_session_daemon", "PBX_WEB_SESSION_DAEMON_PORT");
    }

    void start_with_user(const std::string& extra)
    {
        write_accounts();
        write_row_file(dir, "extensions", 11,
                       {{"web_pass", "pw201"}, {"password", "sip-secret"}, {"first_name", "Ann"},
                        {"display_name", "Ann Lee"}, {"lang_web", "de"}, {"tz", "Europe/Berlin"},
                        {"cfa", "300"}, {"cfn_timeout", "20"}});
        write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>" +
                       "<languages_web>en de</languages_web>" + extra);
        start(foreground_args());
        ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
        connect_control(30);
    }

    // The bytes of the field the last form action was handed, "(unset)" without it.
    std::string handed(const std::string& name)
    {
        std::string reply = ask("field " + name);
        size_t blank = reply.find(' ', 6);
        if (reply.rfind("field editaccount ", 0) != 0 || blank == std::string::npos)
            return "(" + reply + ")";
        return text_of(from_hex(str_of(reply.substr(blank + 1))));
    }
};

TEST_F(settings_browser_daemon, a_user_reads_and_saves_the_settings_in_german)
{
    start_with_user("");
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/settings_browser.py' --base '" + base +
                                        "' --account 201@a.test --password pw201 --sip-password new-sip --cfa 202 --screenshot '" +
                                        test_output_directory() + "/usr_settings_de.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["title"], "Einstellungen") << output;
    const std::pair<const char*, const char*> shown[] = {
        {"first_name", "Ann"}, {"display_name", "Ann Lee"}, {"lang_web", "de"},
        {"extensions:tz", "Europe/Berlin"}, {"password", "********"}, {"web_pass", "********"}};
    for (const auto& field : shown)
        EXPECT_EQ(lines[field.first], field.second) << field.first << "\n" << output;
    // The names, languages and time zone are shown as text: the form does
    // not store them for a user.
    EXPECT_EQ(lines["fields"], "web_pass password") << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    // Tab follows the layout from the first field to Save (then the page itself).
    EXPECT_EQ(lines["tab order"].rfind("web_pass password settings_save", 0), 0u) << output;
    EXPECT_EQ(lines["saved url"], base + "/usr_settings.htm") << output;
    EXPECT_EQ(lines["redirection"], "cfa cfb cfn cfn_timeout dnd") << output;
    std::string shot = slurp_file(lines["screenshot"]);
    ASSERT_GT(shot.size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    // The redirection page's Save came last.
    const std::pair<const char*, const char*> posted[] = {
        {"editaccount", "true"}, {"cfa", "202"}, {"cfb", ""}, {"cfn_timeout", "20"}};
    for (const auto& field : posted)
        EXPECT_EQ(handed(field.first), field.second) << field.first;
    // What Save stored: the SIP password and the forwarding a user may
    // change; "********" kept the web password.
    EXPECT_EQ(lines["redirection saved url"], base + "/usr_redirection.htm") << output;
    EXPECT_EQ(extension_cell(11, "password"), "new-sip");
    EXPECT_EQ(extension_cell(11, "web_pass"), "pw201");
    EXPECT_EQ(extension_cell(11, "cfa"), "202");
    EXPECT_EQ(extension_cell(11, "first_name"), "Ann");
    // Every field the pages offered was stored: none was refused and dropped.
    EXPECT_EQ(log_text().find("may not change"), std::string::npos) << log_text();
}

TEST_F(settings_browser_daemon, the_sip_password_field_follows_the_setting_for_users_only)
{
    start_with_user("<usr_change_sippass>false</usr_change_sippass>");
    std::string user = log_in(new_session(), "login_account=201@a.test&login_password=pw201&login_type=user&login=1",
                              "usr_index.htm");
    answer own = get("/usr_settings.htm", user);
    EXPECT_EQ(own.body().find("id=\"password\""), std::string::npos) << own.body();
    EXPECT_NE(own.body().find("id=\"web_pass\""), std::string::npos) << own.body();

    std::string admin = log_in(new_session(), "login_account=100@a.test&login_password=pw100&login_type=auto&login=1",
                               "dom_index.htm");
    ASSERT_EQ(get("/dom_index.htm?id=11", admin).status(), "HTTP/1.1 200 Ok");
    answer viewed = get("/usr_settings.htm", admin);
    EXPECT_NE(viewed.body().find("id=\"password\" name=\"password\" type=\"password\" value=\"********\""),
              std::string::npos)
        << viewed.body();
    EXPECT_EQ(viewed.body().find("sip-secret"), std::string::npos);

    // The names, languages and time zone: inputs for the administrator,
    // text for the user.
    struct shown_case {
        const char* field;
        const char* input;      // the administrator's field
        const char* text;       // what the user reads
    } cases[] = {
        {"first_name", "<input id=\"first_name\" name=\"first_name\" type=\"text\" value=\"Ann\">",
         "<output id=\"first_name\">Ann</output>"},
        {"display_name", "<input id=\"display_name\" name=\"display_name\" type=\"text\" value=\"Ann Lee\">",
         "<output id=\"display_name\">Ann Lee</output>"},
        {"lang_web", "name=\"lang_web\"", "<output id=\"lang_web\">de</output>"},
        {"lang_audio", "name=\"lang_audio\"", "<output id=\"lang_audio\">Wie f\xC3\xBCr die Dom\xC3\xA4ne eingestellt</output>"},
        {"extensions:tz", "name=\"extensions:tz\"", "<output id=\"extensions:tz\">Europe/Berlin</output>"},
    };
    for (const shown_case& c : cases) {
        EXPECT_NE(viewed.body().find(c.input), std::string::npos) << c.field << "\n" << viewed.body();
        EXPECT_EQ(viewed.body().find(c.text), std::string::npos) << c.field;
        EXPECT_NE(own.body().find(c.text), std::string::npos) << c.field << "\n" << own.body();
        EXPECT_EQ(own.body().find(std::string("name=\"") + c.field + "\""), std::string::npos) << c.field;
    }
}

}  // namespace settings_browser_daemon_test
