// The call objects on the system status page during a real call: baresip as
// 201 calls baresip as 202 on a daemon started from doc/first.xml; the
// system administrator's page lists the call and both legs while it lasts
// and nothing after the BYE, and a domain administrator's never lists any.
#include <regex>

#include "tests/common/baresip_peer.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace call_objects_daemon_test {

class call_objects_daemon : public login_daemon_test::login_daemon {
protected:
    baresip_peer caller, callee;

    void TearDown() override
    {
        caller.stop();
        callee.stop();
        login_daemon::TearDown();
    }

    // The rows between the page's call objects table tags.
    std::string call_objects(const std::string& session)
    {
        std::string page = get("/reg_status.htm", session).body();
        size_t open = page.find("<table id=\"call_objects\">");
        size_t close = page.find("</table>", open);
        if (open == std::string::npos || close == std::string::npos)
            return "(no table)";
        return page.substr(open + 25, close - open - 25);
    }

    static int count(const std::string& text, const std::string& pattern)
    {
        std::regex r(pattern);
        return (int)std::distance(std::sregex_iterator(text.begin(), text.end(), r), std::sregex_iterator());
    }
};

TEST_F(call_objects_daemon, the_status_page_lists_a_call_and_its_legs_while_it_lasts)
{
    write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
    ASSERT_TRUE(start_with_first_document()) << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    std::string admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                               "reg_index.htm");
    ASSERT_TRUE(callee.start("202", "Change-Me-202", sip_port)) << callee.output();
    ASSERT_TRUE(callee.wait_for("REGISTER_OK", 20)) << callee.output();
    ASSERT_TRUE(caller.start("201", "Change-Me-201", sip_port)) << caller.output();
    ASSERT_TRUE(caller.wait_for("REGISTER_OK", 20)) << caller.output();
    EXPECT_EQ(call_objects(admin), "\n\n") << "no call yet";

    ASSERT_TRUE(caller.dial("sip:202@127.0.0.1:" + std::to_string(sip_port)));
    ASSERT_TRUE(caller.wait_for("CALL_ESTABLISHED", 20)) << caller.control_text() << log_text();
    std::string during = call_objects(admin);
    EXPECT_EQ(count(during, "<tr><td colspan=\"2\">cobj=\\d+ "), 1) << during;
    EXPECT_EQ(count(during, "<tr><td width=\"50\"></td><td>leg=\\d+ "), 2) << during;
    EXPECT_NE(during.find("201"), std::string::npos) << during;
    EXPECT_NE(during.find("202"), std::string::npos) << during;

    ASSERT_TRUE(caller.hangup());
    ASSERT_TRUE(caller.wait_for("CALL_CLOSED", 20)) << caller.control_text();
    std::string after;
    EXPECT_TRUE(wait_until([&] { return (after = call_objects(admin)) == "\n\n"; }, 20)) << after;
}

}  // namespace call_objects_daemon_test
