// The music-on-hold page in headless Chromium (moh_browser.py) on a daemon
// started from doc/first.xml: the system administrator makes the entry
// "Jazz" with an uploaded 8 kHz mono WAV of a 440 Hz tone, which lands
// byte-exact in audio_moh/jazz.wav with its log line; the list shows it, and
// the domain settings form chooses it by name for the domain's `moh`.
#include <map>
#include <regex>

#include "tests/common/chromium_page.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace moh_browser_daemon_test {

class moh_browser_daemon : public login_daemon_test::login_daemon {
protected:
    // The cells of the mohs row file that holds the name, as one text.
    std::string moh_row_text(const std::string& name)
    {
        std::string found =
            command_output("grep -l -F '<name>" + name + "</name>' '" + dir + "'/mohs/*.xml 2>/dev/null | head -1");
        return found.empty() ? "" : slurp_file(found.substr(0, found.find('\n')));
    }
};

TEST_F(moh_browser_daemon, the_administrator_uploads_jazz_and_the_domain_chooses_it)
{
    write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
    ASSERT_TRUE(start_with_first_document()) << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    std::string wav = dir + "/../jazz.wav";
    command_output("sox -n -r 8000 -c 1 -b 16 -e signed-integer '" + wav + "' synth 2 sine 440 2>&1");
    ASSERT_GT(slurp_file(wav).size(), 30000u);
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/moh_browser.py' --base '" + base + "' --password pw --wav '" +
                                        wav + "' --screenshot '" + test_output_directory() + "/reg_moh.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    EXPECT_EQ(lines["file"], "jazz.wav") << "the chosen file names the entry's file\n" << output;
    EXPECT_NE((" " + lines["names"] + " ").find(" Jazz "), std::string::npos) << output;
    EXPECT_EQ(lines["form"], "") << output;
    EXPECT_EQ(lines["edit"], "Jazz jazz.wav") << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    EXPECT_EQ(slurp_file(dir + "/audio_moh/jazz.wav"), slurp_file(wav)) << "byte-exact";
    EXPECT_TRUE(wait_log("MoH: audio_moh/jazz.wav is has been created on the PBX", 10));
    std::string row = moh_row_text("Jazz");
    EXPECT_NE(row.find("<string>file:jazz.wav</string>"), std::string::npos) << row;

    // The domain settings form posts the entry's name as the domain's `moh`.
    std::string admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                               "reg_index.htm");
    curl("-H 'Cookie: session=" + admin + "' --data-raw 'gotodomain=1' '" + url("/dom_index.htm") + "'");
    curl("-H 'Cookie: session=" + admin + "' --data-raw 'editdomain=1&moh=Jazz' '" + url("/dom_settings.htm") + "'");
    std::string domain = dir + "/domains/1.xml";
    EXPECT_TRUE(wait_until([&] { return slurp_file(domain).find("<moh>Jazz</moh>") != std::string::npos; }, 10))
        << slurp_file(domain);
}

}  // namespace moh_browser_daemon_test
