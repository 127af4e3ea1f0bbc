// The button profile pages in headless Chromium (button_profiles_browser.py)
// with a Net::SIP phone of 201 that takes button lists: the domain
// administrator makes "Sales" with key 1 (extension 202, "Bob") and chooses
// it for 201 on dom_ext.htm; the phone gets one key list holding the key and
// one check-sync, and both again when the profile is saved. Then 201, on usr_buttons.htm, saves the keys as its own
// (a label holding CR LF "k=9"): the phone gets its list, still one key, and
// check-sync again.
#include <map>

#include "tests/common/chromium_page.h"
#include "tests/webadmin/button_profiles_fixture.h"

namespace button_profiles_browser_daemon_test {

using button_profiles_test::phone_request;

class button_profiles_browser_daemon : public button_profiles_test::button_profiles_daemon {};

TEST_F(button_profiles_browser_daemon, sales_with_key_1_reaches_the_phone_of_201)
{
    start_daemon();
    ASSERT_TRUE(start_phone()) << phone_output << log_text();
    ASSERT_TRUE(phone_requests().empty()) << "201 has no profile yet: " << describe(phone_requests());

    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/button_profiles_browser.py' --base '" + base +
                                        "' --account 100@a.test --password pw100 --id 11 --screenshot '" +
                                        test_output_directory() + "/dom_buttons_edit.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    EXPECT_EQ(lines["keys"], "- 1") << "the empty row, then key 1\n" << output;
    EXPECT_EQ(lines["labels"], "- Bob") << output;
    EXPECT_EQ(lines["export"], "1;extension;202;Bob") << output;
    EXPECT_EQ(lines["chosen"], "Sales") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    int sales = atoi(lines["profile"].c_str());
    ASSERT_GT(sales, 0) << output;
    EXPECT_EQ(row_cell("button_lists", sales, "name"), "Sales");
    EXPECT_EQ(row_cell("button_lists", sales, "domain"), "1");
    std::vector<int> keys = rows_with("buttons", "profile", std::to_string(sales));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(row_cell("buttons", keys[0], "user"), "13") << "202's account";
    EXPECT_EQ(row_cell("buttons", keys[0], "line"), "202");
    EXPECT_EQ(extension_cell(11, "profile"), std::to_string(sales));

    // One list with the key, then one check-sync without a body.
    std::vector<phone_request> got = wait_phone_requests(2);
    ASSERT_EQ(got.size(), 2u) << describe(got);
    EXPECT_EQ(got[0].method, "MESSAGE");
    EXPECT_EQ(got[0].content_type, "application/x-buttons");
    EXPECT_EQ(got[0].body, "k=1\r\nx=ext\r\nl=Bob\r\n\r\n");
    EXPECT_EQ(got[1].method, "NOTIFY");
    EXPECT_EQ(got[1].event, "check-sync;reboot=false");
    EXPECT_EQ(got[1].body, "");

    // Saving the profile 201 uses resynchronises 201's phone.
    std::string k = std::to_string(keys[0]);
    post(domain_admin_session(), "/dom_buttons_edit.htm",
         "savebutton=1&button=" + std::to_string(sales) + "&a" + k + "=1&b" + k + "=extension&c" + k + "=202&l" + k +
             "=Bobby");
    got = wait_phone_requests(4);
    ASSERT_EQ(got.size(), 4u) << describe(got);
    EXPECT_EQ(got[2].method, "MESSAGE");
    EXPECT_EQ(got[2].body, "k=1\r\nx=ext\r\nl=Bobby\r\n\r\n");
    EXPECT_EQ(got[3].method, "NOTIFY");
    EXPECT_EQ(got[3].event, "check-sync;reboot=false");

    // 201 makes the keys its own: a personal profile, the phone resynchronised.
    std::string user = user_session();
    EXPECT_NE(get("/usr_buttons.htm", user).body().find("value=\"Bobby\""), std::string::npos);
    post(user, "/usr_buttons.htm",
         "mode=user&savebutton=1&a" + std::to_string(keys[0]) + "=1&b" + std::to_string(keys[0]) +
             "=extension&c" + std::to_string(keys[0]) + "=202&l" + std::to_string(keys[0]) + "=Robert%0D%0Ak%3D9");
    got = wait_phone_requests(6);
    ASSERT_EQ(got.size(), 6u) << describe(got);
    EXPECT_EQ(got[4].method, "MESSAGE");
    // A label with a line break in it stays one key.
    EXPECT_EQ(got[4].body, "k=1\r\nx=ext\r\nl=Robertk=9\r\n\r\n");
    EXPECT_EQ(got[5].event, "check-sync;reboot=false");
    EXPECT_EQ(row_cell("buttons", keys[0], "label"), "Bobby") << "the shared key stays";
}

}  // namespace button_profiles_browser_daemon_test
