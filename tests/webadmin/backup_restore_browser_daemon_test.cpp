// Backup and restore in headless Chromium (backup_restore_browser.py) on a
// daemon started from doc/first.xml plus the domain example.test with
// extension 301: the system administrator saves pbx.tar from reg_config.htm,
// deletes example.test and restores the archive through the restore form;
// example.test and 301 are back and 301 registers again with sipsak.
#include <map>
#include <regex>

#include "tests/common/chromium_page.h"
#include "tests/common/wait_until.h"
#include "tests/webadmin/login_daemon_fixture.h"

namespace backup_restore_browser_daemon_test {

// The backup is tested by a round trip: 301 registers, its domain is deleted and restored, and 301
// registers again with the same password. The domain first comes in through an import archive made
// here, and its presence is read from the row files. The browser script saves, deletes and
// restores in one run, so the test judges those steps by the lines it prints and the tar it leaves
// behind.
class backup_restore_browser_daemon : public login_daemon_test::login_daemon {
protected:
    // A domain export with extension 301 and its SIP password.
    std::string write_archive()
    {
        write_text_file(dir + "/../domain.xml",
                        "<?xml version=\"1.0\"?>\r\n<domain><users><type>extensions</type><primary>301</primary>"
                        "<pd>301</pd><body><password>secret301</password></body></users></domain>");
        // The cd makes tar store the member as plain "domain.xml", without a directory in front.
        command_output("cd '" + dir + "/..' && tar -cf example.tar domain.xml");
        return dir + "/../example.tar";
    }

    bool domain_exists(const std::string& name)
    {
        // Grep prints a path only on a match, so empty output means no such domain; the closing
        // tag keeps longer names from matching.
        return !command_output("grep -l '<name>" + name + "</name>' '" + dir + "'/domain_alias/*.xml 2>/dev/null")
                    .empty();
    }

    std::string register_301()
    {
        // The -p option sends the request to the local daemon, so example.test needs no DNS entry.
        // The echo puts sipsak's exit code into the text, and a run cut off by timeout shows
        // exit=124.
        return command_output("timeout 20 sipsak -U -vvv -x 300 -u 301 -a secret301 -p 127.0.0.1:" +
                              std::to_string(sip_port) + " -s sip:301@example.test 2>&1; echo exit=$?");
    }
};

TEST_F(backup_restore_browser_daemon, a_deleted_domain_comes_back_from_the_backup)
{
    write_settings("<log_level>9</log_level><pw_pass>" + password_md5 + "</pw_pass>");
    ASSERT_TRUE(start_with_first_document()) << err();
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 30)) << err();
    std::string admin = log_in(new_session(), "login_account=admin&login_password=pw&login_type=system&login=1",
                               "reg_index.htm");
    curl("-H 'Cookie: session=" + admin + "' -F adddomain=true -F primary_name=example.test -F 'file=@" +
         write_archive() + "' '" + url("/reg_domains.htm") + "'");
    // The import's answer is not looked at; the row file appearing is the proof that it worked.
    ASSERT_TRUE(wait_until([&] { return domain_exists("example.test"); }, 10));
    // The registration has to work before the deletion, or its success after the restore would
    // prove nothing.
    std::string before = register_301();
    ASSERT_NE(before.find("exit=0"), std::string::npos) << before;

    std::string tar = dir + "/../pbx.tar";
    std::string base = "http://127.0.0.1:" + std::to_string(http_port);
    std::string output = command_output("/usr/bin/python3 '" + std::string(PBX_SOURCE_DIR) +
                                        "/tests/webadmin/backup_restore_browser.py' --base '" + base +
                                        "' --password pw --tar '" + tar + "' --screenshot '" +
                                        test_output_directory() + "/reg_config.png' 2>&1");
    std::map<std::string, std::string> lines = chromium_output_lines(output);
    ASSERT_EQ(lines.count("error"), 0u) << output;
    EXPECT_EQ(lines["unlabelled"], "") << output;
    EXPECT_EQ(lines["backup type"], "application/x-tar") << output;
    EXPECT_EQ(lines["deleted"], "localhost pbx.example.org") << "example.test is gone\n" << output;
    ASSERT_GT(slurp_file(lines["screenshot"]).size(), 100u) << output;
    printf("screenshot: %s\n", lines["screenshot"].c_str());

    std::string listing = command_output("tar -tf '" + tar + "' 2>&1");
    // Position 0 requires pbx.xml to be the first member. The directories below are searched with
    // a leading line break, so "users/" counts only at the start of a member's path.
    EXPECT_EQ(listing.find("pbx.xml\n"), 0u) << listing;
    for (const char* member : {"\ndomains/", "\ndomain_alias/", "\nusers/", "\nextensions/"})
        EXPECT_NE(listing.find(member), std::string::npos) << member << "\n" << listing;

    EXPECT_TRUE(wait_log("Configuration: Successfully loaded configuration", 30)) << output;
    EXPECT_TRUE(wait_until([&] { return domain_exists("example.test"); }, 10));
    // Registration is retried for up to 20 seconds, since a row file on disk does not by itself
    // show that the daemon accepts 301 again.
    EXPECT_TRUE(wait_until([&] { return register_301().find("exit=0") != std::string::npos; }, 20))
        << register_301();
    std::string after = register_301();
    EXPECT_NE(after.find("200 Ok"), std::string::npos) << after;
}

}  // namespace backup_restore_browser_daemon_test
