// The owner downloads a new message over the web and its phone learns that
// nothing waits any more: the mailbox owner's set-up (tests/rooms/
// mailbox_owner_daemon.h: 202 with one new message, a Net::SIP watcher of
// 202's message-summary), 202 logged in with curl fetching message.wav.
#include "tests/common/http_answer.h"
#include "tests/rooms/mailbox_owner_daemon.h"

namespace message_download_mwi_daemon_test {

class message_download_mwi : public mailbox_owner_daemon_fixture {};

TEST_F(message_download_mwi, the_owners_download_marks_the_message_heard_and_notifies)
{
    more_202_cells = {{"web_pass", "web202"}};
    start_daemon();
    subscribe_202();
    EXPECT_NE(notify_text(1).find("Messages-Waiting: yes"), std::string::npos) << watcher_output();

    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string visitor = curl_answer("'" + base + "/'").session_cookie();
    http_answer login = curl_answer("-H 'Cookie: session=" + visitor +
                                    "' -d 'login_account=202@localhost&login_password=web202&login_type=user"
                                    "&login=1' '" + base + "/login.htm'");
    ASSERT_EQ(login.header("Location"), "usr_index.htm") << login.text;
    std::string user = login.session_cookie();
    std::string got = folder() + "/got.wav";
    std::string head = command_output("curl -s -D - -o '" + got + "' -H 'Cookie: session=" + user + "' '" + base +
                                      "/message.wav?msg=1'");
    EXPECT_EQ(head.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("Content-Type: audio/wav\r\n"), std::string::npos) << head;
    EXPECT_TRUE(slurp_file(got) == slurp_file(dir + "/recordings/msg1.wav"));
    EXPECT_EQ(command_output("soxi -r '" + got + "'"), "8000\n");

    std::string second = notify_text(2);
    EXPECT_NE(second.find("Messages-Waiting: no"), std::string::npos) << second << watcher_output();
    EXPECT_NE(slurp_file(dir + "/messages/1.xml").find("<new>false</new>"), std::string::npos);
}

}  // namespace message_download_mwi_daemon_test
