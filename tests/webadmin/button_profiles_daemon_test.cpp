// The button profile pages and actions of a started pbx, driven with curl:
// the key editor's order and its refresh of the keys' accounts, the text
// export, the profile select, copies and deletion, CSV and form saves, the
// refusals across domains and levels, and a user's personal profile.
//
// Rows before the start (domain a.test is 1, b.test 2):
//   button_lists 1 "Sales" (a.test), 2 "Other" (b.test), 3 unnamed (a.test),
//                4 202's personal profile (unnamed)
//   buttons 1: Sales key 10 blf 202 "ten"      2: Sales key 2 "x;y" "two"
//           3: Sales key 1 redirect 202 "one"  4: Sales key P1 speed 5550 "pee"
//           5: Other key 1 blf 301 "secret"
#include <algorithm>

#include "tests/webadmin/button_profiles_fixture.h"

namespace button_profiles_daemon_test {

class button_profiles_daemon : public button_profiles_test::button_profiles_daemon {
protected:
    void write_profiles()
    {
        write_row_file(dir, "button_lists", 1, {{"name", "Sales"}, {"domain", "1"}});
        write_row_file(dir, "button_lists", 2, {{"name", "Other"}, {"domain", "2"}});
        write_row_file(dir, "button_lists", 3, {{"domain", "1"}});
        write_row_file(dir, "button_lists", 4, {{"domain", "1"}, {"user", "13"}});
        struct key_row {
            const char* profile;
            const char* number;
            const char* type;
            const char* parameter;
            const char* label;
        };
        const key_row keys[] = {
            {"1", "10", "blf", "202", "ten"},     {"1", "2", "x;y", "", "two"},
            {"1", "1", "redirect", "202", "one"}, {"1", "P1", "speed", "5550", "pee"},
            {"2", "1", "blf", "301", "secret"},
        };
        int row = 1;
        for (const key_row& k : keys)
            write_row_file(dir, "buttons", row++,
                           {{"profile", k.profile},
                            {"number", k.number},
                            {"type", k.type},
                            {"parameter", k.parameter},
                            {"label", k.label},
                            {"user", "77"},
                            {"line", "old"}});
        command_output("mkdir -p '" + dir + "/html'");
        write_text_file(dir + "/html/txt.htm", "[{ssi button_profile_txt}]");
        write_text_file(dir + "/html/sel1.htm",
                        "{ssi set cur 3}{ssi list_profiles cur sel missing_key dom_ext.htm#personal_profile}");
        write_text_file(dir + "/html/sel2.htm",
                        "{ssi set cur 1}{ssi list_profiles cur sel dom_ext.htm#no_profile dom_ext.htm#personal_profile}");
    }

    // The key numbers of the profile's rows, sorted as text.
    std::string key_numbers(int profile)
    {
        std::vector<std::string> numbers;
        for (int row : rows_with("buttons", "profile", std::to_string(profile)))
            numbers.push_back(row_cell("buttons", row, "number"));
        std::sort(numbers.begin(), numbers.end());
        std::string out;
        for (const std::string& n : numbers)
            out += (out.empty() ? "" : " ") + n;
        return out;
    }

    int profile_named(const std::string& name)
    {
        std::vector<int> rows = rows_with("button_lists", "name", name);
        return rows.size() == 1 ? rows[0] : 0;
    }

    // The key row of the profile with the number; 0 when none.
    int key_row(int profile, const std::string& number)
    {
        for (int row : rows_with("buttons", "profile", std::to_string(profile)))
            if (row_cell("buttons", row, "number") == number)
                return row;
        return 0;
    }
};

TEST_F(button_profiles_daemon, the_editor_orders_keys_refreshes_their_accounts_and_exports_them)
{
    write_profiles();
    start_daemon();
    std::string admin = domain_admin_session();
    std::string page = get("/dom_buttons_edit.htm?button=1", admin).body();
    // The empty row, then keys 1, 2, 10 and P1 (rows 3, 2, 1, 4).
    std::vector<size_t> at;
    for (const char* field : {"name=\"a0\"", "name=\"a3\"", "name=\"a2\"", "name=\"a1\"", "name=\"a4\""}) {
        at.push_back(page.find(field));
        ASSERT_NE(at.back(), std::string::npos) << field << "\n" << page;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << page;
    EXPECT_NE(page.find("<option value=\"blf\" selected=\"selected\">"), std::string::npos) << page;

    struct refreshed {
        int row;
        const char* user;
        const char* line;
    };
    const refreshed cases[] = {
        {1, "13", "202"},    // blf naming 202
        {2, "0", ""},        // no parameter
        {3, "0", "202"},     // a redirect naming 202 still has no account
        {4, "0", "5550"},    // a parameter naming no account
        {5, "21", "old"},    // b.test's key: not shown; its account resolved at the start
    };
    for (const refreshed& c : cases) {
        EXPECT_TRUE(wait_until([&] { return row_cell("buttons", c.row, "line") == c.line; }, 10)) << c.row;
        EXPECT_EQ(row_cell("buttons", c.row, "user"), c.user) << c.row;
    }

    // Ordered by number (P1 counts as 0), ";" quoted, lines for a script string.
    EXPECT_EQ(get("/txt.htm", admin).body(),
              "[P1;speed;5550;pee\\n1;redirect;202;one\\n2;\"x;y\";;two\\n10;blf;202;ten\\n]");

    // The list: named shared profiles of the own domain only.
    std::string list = get("/dom_buttons.htm", admin).body();
    EXPECT_NE(list.find("<td>Sales</td><td><a href=\"dom_buttons_edit.htm?button=1\">"), std::string::npos) << list;
    EXPECT_NE(list.find("<a href=\"dom_buttons.htm?bc=1\" onclick=\"return confirm_copy();\">"), std::string::npos);
    EXPECT_EQ(list.find("Other"), std::string::npos) << list;
    EXPECT_EQ(list.find("button=3"), std::string::npos) << list;

    // The select: an empty none text gives no empty option; the unnamed
    // profile only while it is the chosen one.
    EXPECT_EQ(get("/sel1.htm", admin).body(),
              "<select id=\"sel\" name=\"sel\" class=\"cCombo\">\r\n<option value=\"1\">Sales</option>\r\n"
              "<option value=\"3\" selected=\"selected\">Personal keys</option>\r\n</select>");
    EXPECT_EQ(get("/sel2.htm", admin).body(),
              "<select id=\"sel\" name=\"sel\" class=\"cCombo\">\r\n<option value=\"\">(none)</option>\r\n"
              "<option value=\"1\" selected=\"selected\">Sales</option>\r\n</select>");

    // Another domain's profile shows no keys and exports nothing.
    std::string fresh = domain_admin_session();
    std::string other = get("/dom_buttons_edit.htm?button=2", fresh).body();
    EXPECT_EQ(other.find("secret"), std::string::npos) << other;
    EXPECT_NE(other.find("name=\"a0\""), std::string::npos) << other;
    EXPECT_EQ(other.find("name=\"a5\""), std::string::npos) << other;
    EXPECT_EQ(get("/txt.htm", fresh).body(), "[]");
}

TEST_F(button_profiles_daemon, copies_are_named_by_count_and_deletion_takes_the_keys)
{
    write_profiles();
    start_daemon();
    std::string admin = domain_admin_session();
    post(admin, "/dom_buttons.htm", "bc=1");
    post(admin, "/dom_buttons.htm", "bc=1");
    int copy = profile_named("Sales (Copy)");
    int copy2 = profile_named("Sales (Copy 2)");
    ASSERT_GT(copy, 0);
    ASSERT_GT(copy2, 0);
    EXPECT_EQ(row_cell("button_lists", copy, "domain"), "1");
    EXPECT_EQ(key_numbers(copy), "1 10 2 P1");
    post(admin, "/dom_buttons.htm", "bc=" + std::to_string(copy));
    EXPECT_GT(profile_named("Sales (Copy) (Copy)"), 0);

    std::vector<int> keys = rows_with("buttons", "profile", std::to_string(copy2));
    ASSERT_EQ(keys.size(), 4u);
    post(admin, "/dom_buttons.htm", "bd=" + std::to_string(copy2));
    EXPECT_FALSE(row_exists("button_lists", copy2));
    for (int key : keys)
        EXPECT_FALSE(row_exists("buttons", key)) << key;

    // b.test's profile: neither copied nor deleted by a.test's administrator.
    post(admin, "/dom_buttons.htm", "bc=2");
    post(admin, "/dom_buttons.htm", "bd=2");
    EXPECT_EQ(profile_named("Other (Copy)"), 0);
    EXPECT_EQ(row_cell("button_lists", 2, "name"), "Other");
    EXPECT_EQ(row_cell("buttons", 5, "label"), "secret");

    // A user adds, copies and deletes nothing.
    std::string user = user_session();
    post(user, "/usr_buttons.htm", "addbutton=1&name=Mine");
    post(user, "/usr_buttons.htm", "bc=1");
    post(user, "/usr_buttons.htm", "bd=1");
    EXPECT_EQ(profile_named("Mine"), 0);
    EXPECT_EQ(profile_named("Sales (Copy 2)"), 0) << "no copy made by the user";
    EXPECT_EQ(row_cell("button_lists", 1, "name"), "Sales");
    EXPECT_EQ(key_numbers(1), "1 10 2 P1");

    post(admin, "/dom_buttons.htm", "addbutton=1&name=Support");
    int support = profile_named("Support");
    ASSERT_GT(support, 0);
    EXPECT_EQ(row_cell("button_lists", support, "domain"), "1");
    EXPECT_EQ(key_numbers(support), "");
}

TEST_F(button_profiles_daemon, csv_and_form_saves_with_the_refusals)
{
    write_profiles();
    start_daemon();
    std::string admin = domain_admin_session();
    std::string csv_file = dir + "/../keys.csv";
    write_text_file(csv_file,
                    "0;blf;202;zero\n139;blf;202;big\n1;blf;202;one\r\n138;speed;nobody;last\ndnd;dnd;;d\n"
                    ";blf;;nonum\n5;;;notype\n");
    curl("-H 'Cookie: session=" + admin + "' --data-raw 'savebutton=1&button=1' --data-urlencode 'csv@" +
         csv_file + "' '" + url("/dom_buttons_edit.htm") + "'");
    EXPECT_EQ(key_numbers(1), "1 138 dnd");
    int one = key_row(1, "1");
    int last = key_row(1, "138");
    ASSERT_GT(one, 0);
    ASSERT_GT(last, 0);
    EXPECT_EQ(row_cell("buttons", one, "user"), "13");
    EXPECT_EQ(row_cell("buttons", one, "line"), "202");
    EXPECT_EQ(row_cell("buttons", one, "label"), "one");
    EXPECT_EQ(row_cell("buttons", last, "user"), "0") << "a parameter naming no account";
    EXPECT_FALSE(row_exists("buttons", 3)) << "the CSV replaced the old keys";

    // The form: a new key whose label holds CR LF, a changed key, a deleted
    // key, and a key of b.test's profile.
    std::string dnd = std::to_string(key_row(1, "dnd"));
    std::string k = std::to_string(one);
    post(admin, "/dom_buttons_edit.htm",
         "savebutton=1&button=1&name=Sales+Team&a0=7&b0=blf&c0=202&l0=Bob%0D%0Ak%3D9&a" + k + "=4&b" + k +
             "=speed&c" + k + "=5550&l" + k + "=four&a" + dnd + "=&b" + dnd + "=dnd&a5=3&b5=blf&c5=x&l5=mine");
    EXPECT_EQ(key_numbers(1), "138 4 7");
    int seven = key_row(1, "7");
    ASSERT_GT(seven, 0);
    EXPECT_EQ(row_cell("buttons", seven, "label"), "Bobk=9");
    EXPECT_EQ(row_cell("buttons", seven, "user"), "13");
    EXPECT_EQ(row_cell("buttons", one, "type"), "speed");
    EXPECT_EQ(row_cell("buttons", one, "user"), "0");
    EXPECT_EQ(row_cell("buttons", one, "line"), "5550");
    EXPECT_EQ(row_cell("button_lists", 1, "name"), "Sales Team");
    EXPECT_TRUE(wait_log("Invalid button reference", 10));
    EXPECT_EQ(row_cell("buttons", 5, "label"), "secret");
    EXPECT_EQ(row_cell("buttons", 5, "profile"), "2");

    // b.test's profile saved by a.test's administrator: refused, logged.
    post(admin, "/dom_buttons_edit.htm", "savebutton=1&button=2&name=Hacked&a5=9&b5=blf&c5=x&l5=y&a0=3&b0=blf");
    EXPECT_TRUE(wait_log("Could not save buttons because it affects another domain. Button domain 2, logged in "
                         "domain 1",
                         10));
    EXPECT_EQ(row_cell("button_lists", 2, "name"), "Other");
    EXPECT_EQ(key_numbers(2), "1");
    EXPECT_EQ(row_cell("buttons", 5, "label"), "secret");
}

TEST_F(button_profiles_daemon, a_user_keeps_changes_in_a_personal_profile_until_choosing_a_shared_one)
{
    write_profiles();
    start_daemon("1");
    std::string user = user_session();
    std::string page = get("/usr_buttons.htm", user).body();
    EXPECT_NE(page.find("value=\"one\""), std::string::npos) << "Sales' keys\n" << page;
    EXPECT_NE(page.find("<option value=\"1\" selected=\"selected\">Sales</option>"), std::string::npos) << page;

    // A user's choice of another domain's profile, or of 202's personal
    // one, changes nothing.
    post(user, "/usr_buttons.htm", "editbutton=1&profile=2");
    EXPECT_EQ(extension_cell(11, "profile"), "1");
    post(user, "/usr_buttons.htm", "editbutton=1&profile=4");
    EXPECT_EQ(extension_cell(11, "profile"), "1");

    // Saving all four rows of Sales, one label changed: a personal copy.
    post(user, "/usr_buttons.htm",
         "mode=user&savebutton=1&button=1&a1=10&b1=blf&c1=202&l1=ten&a2=2&b2=x%3By&c2=&l2=two&a3=1&b3=redirect&"
         "c3=202&l3=mine&a4=P1&b4=speed&c4=5550&l4=pee");
    std::vector<int> personal = rows_with("button_lists", "user", "11");
    ASSERT_EQ(personal.size(), 1u);
    int mine = personal[0];
    EXPECT_EQ(row_cell("button_lists", mine, "domain"), "1");
    EXPECT_EQ(extension_cell(11, "profile"), std::to_string(mine));
    EXPECT_EQ(key_numbers(mine), "1 10 2 P1");
    EXPECT_EQ(row_cell("buttons", key_row(mine, "1"), "label"), "mine");
    EXPECT_EQ(row_cell("buttons", 3, "label"), "one") << "the shared key stays";
    EXPECT_EQ(key_numbers(1), "1 10 2 P1");

    // Choosing the personal profile again changes nothing.
    post(user, "/usr_buttons.htm", "editbutton=1&profile=" + std::to_string(mine));
    EXPECT_TRUE(row_exists("button_lists", mine));
    EXPECT_EQ(extension_cell(11, "profile"), std::to_string(mine));

    // Choosing Sales deletes the personal profile with its keys.
    std::vector<int> own_keys = rows_with("buttons", "profile", std::to_string(mine));
    post(user, "/usr_buttons.htm", "editbutton=1&profile=1");
    EXPECT_FALSE(row_exists("button_lists", mine));
    for (int key : own_keys)
        EXPECT_FALSE(row_exists("buttons", key)) << key;
    EXPECT_EQ(extension_cell(11, "profile"), "1");
}

}  // namespace button_profiles_daemon_test
