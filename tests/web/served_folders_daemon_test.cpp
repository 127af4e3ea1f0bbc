// The folders the web server answers from without a login, tftp/ and the
// pictures of recordings/ (as images/), seen from outside: their files are
// served, a symbolic link that stays inside is followed, and one that leads
// out of the folder (to the settings file beside it) is not.
#include <unistd.h>

#include "tests/common/command_output.h"
#include "tests/common/daemon_runner.h"

namespace served_folders_daemon_test {

using served_folders_daemon = daemon_test;

TEST_F(served_folders_daemon, links_that_leave_tftp_or_recordings_are_not_served)
{
    write_settings("<log_level>9</log_level><pw_pass>secret-in-settings</pw_pass>");
    command_output("mkdir -p '" + dir + "/tftp/sub' '" + dir + "/recordings'");
    write_text_file(dir + "/tftp/phone.cfg", "phone settings");
    write_text_file(dir + "/recordings/logo.png", "picture bytes");
    ASSERT_EQ(symlink("phone.cfg", (dir + "/tftp/inner.cfg").c_str()), 0);
    ASSERT_EQ(symlink("../pbx.xml", (dir + "/tftp/link.cfg").c_str()), 0);
    ASSERT_EQ(symlink("..", (dir + "/tftp/sub/up").c_str()), 0);
    ASSERT_EQ(symlink("../pbx.xml", (dir + "/recordings/settings.png").c_str()), 0);
    start(foreground_args());
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();
    struct folder_case {
        const char* path;
        const char* body;   // null: not served
    } cases[] = {
        {"/tftp/phone.cfg", "phone settings"},
        {"/tftp/inner.cfg", "phone settings"},
        {"/images/logo.png", "picture bytes"},
        {"/tftp/link.cfg", nullptr},
        {"/tftp/sub/up/pbx.xml", nullptr},
        {"/images/settings.png", nullptr},
    };
    for (const folder_case& c : cases) {
        std::string answer =
            command_output("curl -s -i --max-time 10 'http://127.0.0.1:" + std::to_string(http_port) + c.path + "'");
        if (c.body != nullptr) {
            EXPECT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << c.path << ": " << answer;
            EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), c.body) << c.path;
        } else {
            EXPECT_NE(answer.rfind("HTTP/1.1 200 ", 0), 0u) << c.path << ": " << answer;
            EXPECT_EQ(answer.find("secret-in-settings"), std::string::npos) << c.path << ": " << answer;
        }
    }
}

}
