// The automatic reboot of a running daemon, started twice on a wall clock
// half a minute before 22:00 GMT (midnight of its Johannesburg domain) with
// `reboot` set to "next" once it runs: while sipp holds a call at the
// quarter-hour pass nothing happens and the setting stays; without a call the
// pass logs "Automatic reboot", clears the setting in pbx.xml, writes one
// "reboot" line to host-actions.log and, after its 10 + 60 s, goes on with
// the daily jobs. Its sleeps of 10 s and more pass in a quarter of their
// time while its wall clock jumps over the rest (tests/common/wall_clock_preload.h).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/common/line_daemon_client.h"
#include "tests/common/row_files.h"
#include "tests/common/sipp_peer.h"
#include "tests/common/test_paths.h"
#include "tests/common/utc_time.h"
#include "tests/common/wall_clock_preload.h"
#include "tests/frame/held_call.h"

namespace automatic_reboot_daemon_test {

const char* const daily_job_line = "Sending CDR email to <cdr@x.test>";
// The daemon's long sleeps last a quarter of their time: the first pass
// comes some 20 s after the start, the jobs 2.5 + 15 s after the reboot line.
const int short_sleeps = 4;

class automatic_reboot_daemon : public line_daemon_test {
protected:
    void SetUp() override
    {
        line_daemon_test::SetUp();
        use_line_daemon("status_dump_daemon", "PBX_STATUS_DUMP_DAEMON_PORT");
        write_domain_rows(dir, 1, "localhost",
                          {{"camp_enabled", "false"}, {"tz", "Africa/Johannesburg"}, {"email_cdr", "cdr@x.test"}});
        write_account_rows(dir, 41, 1, "extensions", "41");
        write_account_rows(dir, 42, 1, "extensions", "42");
        write_settings("<log_level>9</log_level><allow_empty_passwords>true</allow_empty_passwords>"
                       "<codec_preference>0</codec_preference>");
    }

    // Starts on the fixed wall clock and asks for the reboot.
    pid_t start_asking_for_reboot()
    {
        pid_t pid;
        {
            wall_clock_preload clock(utc_seconds(2026, 12, 11, 21, 59, 30), short_sleeps);
            EXPECT_TRUE(clock.ready);
            pid = start(foreground_args());
        }
        connect_control(20);
        EXPECT_TRUE(wait_sip_ports(sip_port, 20)) << err();
        EXPECT_EQ(ask("setting 26 next"), "setting 26");
        return pid;
    }

    int count_of(const std::string& text, const std::string& piece) const
    {
        int n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            n++;
        return n;
    }
};

TEST_F(automatic_reboot_daemon, a_held_call_keeps_it_pending_then_it_goes_without_one)
{
    pid_t first = start_asking_for_reboot();
    // 42's phone answers one call from 41, held for 45 s: past the
    // first pass at 22:00 and some seconds.
    held_call call;
    ASSERT_TRUE(call.place(dir, sip_port, 45000)) << call.error << log_text();
    ASSERT_TRUE(wait_log(daily_job_line, 150)) << log_text();
    EXPECT_EQ(log_text().find("Automatic reboot"), std::string::npos);
    EXPECT_NE(slurp_file(dir + "/pbx.xml").find("<reboot>next</reboot>"), std::string::npos);
    EXPECT_EQ(slurp_file(dir + "/host-actions.log"), "");
    EXPECT_EQ(sipp_exit_code(call.caller, 150), 0) << slurp_file(call.caller_folder + "/sipp-errors.txt");
    EXPECT_EQ(sipp_exit_code(call.phone, 30), 0) << slurp_file(call.phone_folder + "/sipp-errors.txt");
    close_control();
    stop(first);

    // Again without a call.
    std::string log_before = log_text();
    start_asking_for_reboot();
    ASSERT_TRUE(wait_log("Automatic reboot", 150)) << log_text();
    std::string log = log_text();
    EXPECT_EQ(count_of(log, daily_job_line), count_of(log_before, daily_job_line)) << "the jobs wait for the sleeps";
    EXPECT_NE(slurp_file(dir + "/pbx.xml").find("<reboot/>"), std::string::npos) << slurp_file(dir + "/pbx.xml");
    // The host is asked 10 s after the line.
    std::string actions;
    for (int i = 0; i < 60 * 10 && count_of(actions, " reboot\n") == 0; i++) {
        usleep(100000);
        actions = slurp_file(dir + "/host-actions.log");
    }
    EXPECT_EQ(count_of(actions, " reboot\n"), 1) << actions;
    EXPECT_EQ(count_of(log_text(), daily_job_line), count_of(log_before, daily_job_line)) << "60 s more to wait";
    for (int i = 0; i < 150 * 10 && count_of(log_text(), daily_job_line) == count_of(log_before, daily_job_line); i++)
        usleep(100000);
    log = log_text();
    EXPECT_EQ(count_of(log, daily_job_line), count_of(log_before, daily_job_line) + 1) << log;
    EXPECT_EQ(count_of(slurp_file(dir + "/host-actions.log"), " reboot\n"), 1);
    // The jobs came 70 s after the reboot line: at 22:02 and some seconds.
    size_t last_job = log.rfind(daily_job_line);
    size_t line = log.rfind('\n', last_job) + 1;
    EXPECT_EQ(log.substr(line, 15), "[6] 20261211220") << log.substr(line, 40);
    EXPECT_GE(log.substr(line + 15, 1), "1") << log.substr(line, 40);
}

}
