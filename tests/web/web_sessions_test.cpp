// Web sessions in this process: the language choice, the domain guard of
// administrators' requests, the idle life from session_timeout, the ids and
// the removal by the expiry callback.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../common/text.h"

#include "../common/log_capture.h"
#include "../db/schema_test_support.h"
#include "db/schema.h"
#include "settings/settings.h"
#include "settings/settings_catalogue.h"
#include "web/http_sessions.h"

namespace web_sessions_test {

TEST(web_sessions, the_language_is_the_wanted_one_when_listed_else_the_first)
{
    // "DE" against the list "de" gives "de" whether it matches or falls back to the first entry,
    // so that row fixes the spelling returned and not how case is compared. The double blank in
    // the last row must not yield an empty entry.
    struct language_case {
        const char* list;
        const char* wanted;
        const char* chosen;
    } cases[] = {
        {"en de fr", "fr", "fr"}, {"en de fr", "es", "en"}, {"", "fr", ""},
        {"en de fr", "", "en"},   {"de", "DE", "de"},       {"en  de", "de", "de"},
    };
    for (const language_case& c : cases) {
        // The start value shows that out is written even for an empty list, where the result has
        // to be empty and not "unchanged".
        str out = "unchanged";
        choose_web_language(c.list, c.wanted, out);
        EXPECT_EQ(text_of(out), c.chosen) << c.list << " / " << c.wanted;
    }
}

TEST(web_sessions, session_timeout_below_one_second_means_an_hour)
{
    // Zero, an empty text, a negative number and a text that is no number all give 3600 seconds. 1
    // is the smallest value taken as it stands.
    struct timeout_case {
        const char* setting;
        int seconds;
    } cases[] = {{"0", 3600}, {"", 3600}, {"-5", 3600}, {"abc", 3600}, {"1", 1}, {"120", 120}};
    for (const timeout_case& c : cases) {
        set_setting_for_run(setting_session_timeout, c.setting);
        EXPECT_EQ(http_session_timeout_seconds(), c.seconds) << c.setting;
    }
    // The setting belongs to the whole process, so the override is ended here and does not reach
    // the tests that run later.
    end_setting_for_run(setting_session_timeout);
}

TEST(web_sessions, ids_are_twenty_lower_case_letters_and_digits_and_differ)
{
    // A set drops duplicates, so it holds 200 entries at the end only if no id came twice.
    std::set<std::string> seen;
    for (int i = 0; i < 200; i++) {
        std::string id = text_of(new_http_session_id());
        ASSERT_EQ(id.size(), 20u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz"), std::string::npos) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(web_sessions, removal_erases_once_and_keeps_the_console_count)
{
    // The map and the counter are globals shared by the tests of this process, so both start from
    // a known state.
    http_session_map.clear();
    pac_session_count = 0;
    http_session pac;
    // The type variable is what marks this session as a console one when it is removed. The
    // counter goes from 0 to 1 with the console login, stays at 1 through the user's login and
    // removal, drops to 0 with the console session and stays there when the same id is removed
    // again.
    pac.variables["type"] = "pac";
    add_http_session("p0000000000000000000", pac, 60);
    count_http_session_login("pac");
    add_http_session("u0000000000000000000", http_session(), 60);
    count_http_session_login("user");
    EXPECT_EQ(http_session_count(), 2);
    EXPECT_EQ(pac_session_count, 1);
    remove_http_session("u0000000000000000000");
    EXPECT_EQ(pac_session_count, 1) << "only console sessions count";
    remove_http_session("p0000000000000000000");
    remove_http_session("p0000000000000000000");
    EXPECT_EQ(pac_session_count, 0) << "a second removal changes nothing";
    EXPECT_EQ(http_session_count(), 0);
    EXPECT_EQ(find_http_session("p0000000000000000000"), nullptr);
}

class domain_access : public schema_test {
protected:
    // The row files are written before start_up so that the tables find them when they load. Users
    // 17 and 18 belong to domains 3 and 5, user 19 to none, trunk 7 to domain 5 and dial plan 8 to
    // domain 3; the cases below rest on these numbers.
    void SetUp() override
    {
        schema_test::SetUp();
        write_cell("domains", 3, "name", "three.example");
        write_cell("domains", 5, "name", "five.example");
        write_cell("users", 17, "domain", "3");
        write_cell("users", 18, "domain", "5");
        write_cell("users", 19, "type", "extensions");      // no domain
        write_cell("trunks", 7, "domain", "5");
        write_cell("dial_plan", 8, "domain", "3");
        start_up();
        log_capture_start();
        set_log_category(5, true);
    }

    // Writes a row file with a single column. The value goes into the XML unescaped, so it must
    // not hold markup characters.
    static void write_cell(const char* table_name, int id, const char* column, const char* value)
    {
        write_text((std::string(table_name) + "/" + std::to_string(id) + ".xml").c_str(),
                   (std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<row><") + column + ">" + value +
                    "</" + column + "></row>")
                       .c_str());
    }
};

TEST_F(domain_access, administrators_reach_rows_of_their_own_domain_only)
{
    // Level 0 reaches rows of both domains, while levels 1 and 2 are held to their own. A row
    // without a domain, the id 0, an unknown parameter name and a session without a domain are
    // refused silently. Only a row that belongs to another domain gives a warning, and that
    // warning names both domains.
    struct access_case {
        int level;
        const char* domain;
        const char* name;
        const char* value;
        bool allowed;
        const char* warning;
    } cases[] = {
        {1, "3", "id", "17", true, nullptr},
        {1, "3", "id", "18", false, "Warning: someone from three.example trying to access five.example domain user"},
        {0, "", "id", "17", true, nullptr},
        {0, "", "id", "18", true, nullptr},
        {1, "3", "id", "0", false, nullptr},
        {1, "3", "id", "19", false, nullptr},
        {2, "3", "id", "19", false, nullptr},
        {1, "", "id", "17", false, nullptr},
        {1, "3", "trunk", "7", false, "Warning: someone from three.example trying to access five.example domain trunk"},
        {1, "5", "trunk", "7", true, nullptr},
        {1, "5", "dialplan", "8", false,
         "Warning: someone from five.example trying to access three.example domain dial plan"},
        {1, "3", "button", "8", false, nullptr},
        {1, "3", "missing", "17", false, nullptr},
    };
    for (const access_case& c : cases) {
        // The capture is restarted for each case, so a warning from an earlier row can neither
        // satisfy nor spoil this one.
        log_capture_start();
        http_session session;
        session.level = c.level;
        if (*c.domain)
            session.variables["domain"] = c.domain;
        // "missing" is no parameter name but a mark: the map stays empty and the check is asked
        // for "id", which it then cannot find.
        std::map<str, str> parameters;
        if (std::string(c.name) != "missing")
            parameters[c.name] = c.value;
        EXPECT_EQ(check_domain_access(parameters, session, c.name == std::string("missing") ? "id" : c.name),
                  c.allowed)
            << c.level << " " << c.name << "=" << c.value;
        if (c.warning)
            EXPECT_TRUE(log_capture_has(c.warning)) << c.warning;
        else
            for (const std::string& line : log_capture_lines())
                EXPECT_EQ(line.find("Warning: someone"), std::string::npos) << line;
    }
}

}  // namespace web_sessions_test
