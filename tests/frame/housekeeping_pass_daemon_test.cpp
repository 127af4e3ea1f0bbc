// A midnight pass of a running daemon that sends five status emails, from
// outside. The wall clock starts half a minute before midnight in
// Johannesburg (22:00 GMT); five extensions of the domain have
// do-not-disturb on and an address, so the pass turns each off and queues
// its status mail (spool files, one a second, each page showing the new
// state); 41 and 42, without do-not-disturb, get none. A sipp call from 41
// to 42's phone (registered before the pass) placed when the first mail
// appears is answered, held and
// hung up before the pass ends (the queue's logout, the pass's last step),
// since the pass lets ctrl_run_mutex go in each one-second pause.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/daemon_runner.h"
#include "tests/common/email_record.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/utc_time.h"
#include "tests/common/wall_clock_preload.h"
#include "tests/frame/held_call.h"

namespace housekeeping_pass_daemon_test {

using housekeeping_pass_daemon = daemon_test;

const int status_mails = 5;

// The modification time of a spool file in seconds (the kernel's clock,
// not the daemon's pinned one).
double spool_file_time(const std::string& dir, const std::string& name)
{
    struct stat st;
    if (stat((dir + "/spool/" + name).c_str(), &st) != 0)
        return -1;
    return (double)st.st_mtim.tv_sec + st.st_mtim.tv_nsec / 1e9;
}

TEST_F(housekeeping_pass_daemon, a_call_placed_during_the_pass_is_answered_before_it_ends)
{
    write_domain_rows(dir, 1, "localhost",
                      {{"tz", "Africa/Johannesburg"}, {"reset_dnd", "true"}, {"midnight_logout", "true"},
                       {"camp_enabled", "false"}});
    write_account_rows(dir, 41, 1, "extensions", "41", {{"email_address", "a41@localhost"}});
    write_account_rows(dir, 42, 1, "extensions", "42", {{"email_address", "a42@localhost"}, {"dnd", "false"}});
    for (int i = 0; i < status_mails; i++) {
        std::string name = std::to_string(201 + i);
        write_account_rows(dir, 201 + i, 1, "extensions", name,
                           {{"dnd", "true"}, {"email_address", "u" + name + "@localhost"}});
    }
    write_account_rows(dir, 60, 1, "acds", "500", {{"agents", "201 202"}});
    write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                   "<codec_preference>0</codec_preference><email_from>pbx@localhost</email_from>"
                   "<email_global>true</email_global>");

    {
        // The daemon's sleeps of 10 s and more pass in a quarter of their
        // time: the pass comes some 20 s after the start, the phone's
        // registration well before.
        wall_clock_preload clock(utc_seconds(2026, 12, 11, 21, 59, 30), 4);
        ASSERT_TRUE(clock.ready);
        start(foreground_args());
    }
    ASSERT_TRUE(wait_sip_ports(sip_port, 20)) << err();

    // 42's phone registers before the pass: the pass's few seconds are for
    // the call alone, not for sipp's start on a loaded host.
    held_call call;
    ASSERT_TRUE(call.register_phone(dir, sip_port)) << call.error << log_text();
    EXPECT_TRUE(spooled_mails(dir).empty()) << "registered before the pass";

    // The first pass comes at 22:00 and some seconds (the tables load at
    // 10 s, then 10 s more and the wait for the quarter hour).
    bool first_mail = false;
    for (int i = 0; i < 1500 && !first_mail; i++) {
        first_mail = !spooled_mails(dir).empty();
        if (!first_mail)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(first_mail) << log_text();

    ASSERT_TRUE(call.call(dir, sip_port, 300)) << call.error << log_text();
    int caller_status = -1, mails_at_hang_up = -1;
    bool caller_done = false, pass_done = false, call_before_pass_end = false;
    for (int i = 0; i < 3000 && !(caller_done && pass_done); i++) {
        if (!caller_done) {
            int status = 0;
            if (waitpid(call.caller, &status, WNOHANG) == call.caller) {
                caller_done = true;
                caller_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                mails_at_hang_up = (int)spooled_mails(dir).size();
                call_before_pass_end = !pass_done;
            }
        }
        if (!pass_done)
            pass_done = slurp_file(dir + "/acds/60.xml").find("201 202") == std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(caller_done) << slurp_file(call.caller_folder + "/sipp-errors.txt") << log_text();
    EXPECT_EQ(caller_status, 0) << slurp_file(call.caller_folder + "/sipp-errors.txt");
    EXPECT_EQ(sipp_exit_code(call.phone, 30), 0) << slurp_file(call.phone_folder + "/sipp-errors.txt");
    ASSERT_TRUE(pass_done) << slurp_file(dir + "/acds/60.xml");
    EXPECT_TRUE(call_before_pass_end) << "status mails queued when the call ended: " << mails_at_hang_up;

    // One status mail for each extension whose do-not-disturb was reset,
    // about a second apart (sorted by the spool files' times; the spool's
    // names do not follow the order queued).
    std::vector<spooled_mail> mails = spooled_mails(dir);
    ASSERT_EQ(mails.size(), (size_t)status_mails) << log_text();
    std::sort(mails.begin(), mails.end(), [&](const spooled_mail& a, const spooled_mail& b) {
        return spool_file_time(dir, a.file) < spool_file_time(dir, b.file);
    });
    std::vector<std::string> mailed;
    for (size_t i = 0; i < mails.size(); i++) {
        std::string name = mails[i].subject.substr(mails[i].subject.rfind(' ') + 1);
        mailed.push_back(name);
        EXPECT_EQ(mails[i].subject, "Status of extension " + name);
        EXPECT_EQ(mails[i].to, "<u" + name + "@localhost>");
        std::string page = spooled_mail_page(mails[i]);
        EXPECT_NE(page.find("<th>Do not disturb</th><td>false</td>"), std::string::npos) << page;
        if (i > 0) {
            EXPECT_GE(spool_file_time(dir, mails[i].file) - spool_file_time(dir, mails[i - 1].file), 0.9)
                << mails[i - 1].file << " " << mails[i].file;
        }
    }
    std::sort(mailed.begin(), mailed.end());
    for (int i = 0; i < status_mails; i++) {
        std::string name = std::to_string(201 + i);
        EXPECT_EQ(mailed[i], name);
        EXPECT_NE(slurp_file(dir + "/extensions/" + name + ".xml").find("<dnd>false</dnd>"), std::string::npos);
    }
    EXPECT_NE(slurp_file(dir + "/extensions/42.xml").find("<dnd>false</dnd>"), std::string::npos);
}

}   // namespace housekeeping_pass_daemon_test
