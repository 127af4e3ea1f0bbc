// Deleting a voicemail message from the mailbox page on the daemon of the
// mailbox owner's set-up (202 with one new message, a Net::SIP watcher of
// 202's message-summary): 201's link to 202's message deletes nothing; 202's
// removes the row and the file, the page lists no row any more and the phone
// learns that nothing waits.
#include <sys/stat.h>

#include "tests/common/http_answer.h"
#include "tests/common/wait_until.h"
#include "tests/rooms/mailbox_owner_daemon.h"

namespace mailbox_delete_daemon_test {

class mailbox_delete : public mailbox_owner_daemon_fixture {
protected:
    std::string base() const { return "http://127.0.0.1:" + std::to_string(http_port); }

    std::string log_in(const std::string& account, const std::string& password)
    {
        std::string visitor = curl_answer("'" + base() + "/'").session_cookie();
        http_answer login = curl_answer("-H 'Cookie: session=" + visitor + "' -d 'login_account=" + account +
                                        "&login_password=" + password + "&login_type=user&login=1' '" + base() +
                                        "/login.htm'");
        EXPECT_EQ(login.header("Location"), "usr_index.htm") << login.text;
        return login.session_cookie();
    }

    // A link followed from the page itself (the Referer names this host).
    http_answer follow(const std::string& session, const std::string& target)
    {
        return curl_answer("-H 'Cookie: session=" + session + "' -H 'Referer: " + base() +
                           "/usr_core_mailbox.htm' '" + base() + target + "'");
    }

    bool exists(const std::string& path) const
    {
        struct stat s;
        return stat((dir + "/" + path).c_str(), &s) == 0;
    }
};

TEST_F(mailbox_delete, only_the_owner_deletes_a_message_and_its_lamp_goes_out)
{
    more_202_cells = {{"web_pass", "web202"}};
    before_start = [&] {
        write_account_rows(dir, 201, 1, "extensions", "201", {{"password", "pw201"}, {"web_pass", "web201"}});
    };
    start_daemon();
    subscribe_202();
    EXPECT_NE(notify_text(1).find("Messages-Waiting: yes"), std::string::npos) << watcher_output();

    std::string intruder = log_in("201@localhost", "web201");
    http_answer refused = follow(intruder, "/usr_core_mailbox.htm?msgdel=1");
    EXPECT_EQ(refused.body().find("msgdel=1\""), std::string::npos) << "201 sees no row of 202";
    EXPECT_TRUE(exists("messages/1.xml"));
    EXPECT_TRUE(exists("recordings/msg1.wav"));

    std::string owner = log_in("202@localhost", "web202");
    std::string page = follow(owner, "/usr_core_mailbox.htm").body();
    EXPECT_NE(page.find("<a href=\"usr_core_mailbox.htm?msgdel=1\" onclick=\"return confirm_delete();\">"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("<a href=\"message.wav?msg=1\"><img src=\"img/speaker.gif\"></a> <img src=\"img/new.gif\">"),
              std::string::npos)
        << page;
    http_answer deleted = follow(owner, "/usr_core_mailbox.htm?msgdel=1");
    EXPECT_EQ(deleted.body().find("msgdel=1\""), std::string::npos) << deleted.body();
    EXPECT_FALSE(exists("messages/1.xml"));
    EXPECT_TRUE(wait_until([&] { return !exists("recordings/msg1.wav"); }, 10)) << "the file goes too";
    std::string second = notify_text(2);
    EXPECT_NE(second.find("Messages-Waiting: no"), std::string::npos) << second << watcher_output();
}

}  // namespace mailbox_delete_daemon_test
