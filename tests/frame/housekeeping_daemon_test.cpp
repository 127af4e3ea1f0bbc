// The housekeeping thread in a running daemon, on a wall clock started half a
// minute before midnight in Johannesburg (22:00 GMT): the first pass comes
// at the first quarter hour after the table load and runs the midnight jobs
// of that domain; those of a domain in Bogota (midnight five hours later
// than GMT) wait. The `reboot` setting of pbx.xml is cleared when the main
// loop starts, so no reboot follows.
#include <unistd.h>

#include <algorithm>
#include <string>

#include "tests/common/daemon_runner.h"
#include "tests/common/email_record.h"
#include "tests/common/row_files.h"
#include "tests/common/utc_time.h"
#include "tests/common/wall_clock_preload.h"

namespace housekeeping_daemon_test {

using housekeeping_daemon = daemon_test;

int count_of(const std::string& text, const std::string& piece)
{
    int n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        n++;
    return n;
}

TEST_F(housekeeping_daemon, the_first_pass_runs_the_midnight_jobs_of_the_domain_whose_midnight_came)
{
    write_domain_rows(dir, 1, "east.test",
                      {{"tz", "Africa/Johannesburg"}, {"reset_dnd", "true"}, {"reset_hot", "true"},
                       {"midnight_logout", "true"}, {"email_cdr", "cdr@east.test"}, {"camp_enabled", "false"}});
    write_domain_rows(dir, 2, "west.test", {{"tz", "America/Bogota"}, {"reset_dnd", "true"}, {"camp_enabled", "false"}});
    write_account_rows(dir, 10, 1, "extensions", "201", {{"dnd", "true"}, {"cfr", "5000"}},
                       {{"email_cdr", "a@east.test"}});
    write_account_rows(dir, 11, 1, "extensions", "202", {{"dnd", "false"}});
    write_account_rows(dir, 12, 2, "extensions", "301", {{"dnd", "true"}});
    write_account_rows(dir, 13, 1, "acds", "500", {{"agents", "201 202"}});
    write_settings("<log_level>9</log_level><reboot>next</reboot>"
                   "<hosted_email_address>host@isp.test</hosted_email_address><email_from>pbx@isp.test</email_from>");

    {
        // The daemon's sleeps of 10 s and more pass in a tenth of their time.
        wall_clock_preload clock(utc_seconds(2026, 12, 11, 21, 59, 30), 10);
        ASSERT_TRUE(clock.ready);
        start(foreground_args());
    }
    ASSERT_TRUE(wait_connect("127.0.0.1", http_port, 20)) << err();

    // Loaded at 10 s (21:59:40), then 10 s more and the wait for the next
    // quarter hour: the first pass comes at 22:00 and some seconds.
    // The queue's logout is the last step of the pass.
    ASSERT_TRUE(wait_log("Sending CDR email to <a@east.test>", 150))
        << log_text();
    bool logged_out = false;
    for (int i = 0; i < 600 && !logged_out; i++) {
        logged_out = slurp_file(dir + "/acds/13.xml").find("201 202") == std::string::npos;
        if (!logged_out)
            usleep(100000);
    }
    EXPECT_TRUE(logged_out) << slurp_file(dir + "/acds/13.xml");
    std::string log = log_text();
    EXPECT_EQ(count_of(log, "Sending CDR email to <cdr@east.test>"), 1);
    // One domain status report, queued for the hosted system's address.
    int status_reports = 0;
    for (const spooled_mail& m : spooled_mails(dir))
        if (m.subject == "Status of east.test") {
            status_reports++;
            EXPECT_EQ(m.to, "<host@isp.test>");
        }
    EXPECT_EQ(status_reports, 1) << "midnight in Bogota is hours away";
    std::string east = slurp_file(dir + "/extensions/10.xml");
    EXPECT_NE(east.find("<dnd>false</dnd>"), std::string::npos) << east;
    EXPECT_EQ(east.find("5000"), std::string::npos) << east;
    EXPECT_NE(slurp_file(dir + "/extensions/12.xml").find("<dnd>true</dnd>"), std::string::npos);
    EXPECT_EQ(log.find("Automatic reboot"), std::string::npos);
    EXPECT_EQ(slurp_file(dir + "/host-actions.log"), "");
    // "[6] 20261211220050: Sending CDR email to <cdr@east.test>"
    size_t line = log.rfind('\n', log.find("Sending CDR email to <cdr@east.test>")) + 1;
    EXPECT_EQ(log.substr(line, 16), "[6] 202612112200") << "at the 22:00 wake-up";
}

}
