// From outside: a phone on 127.0.0.9 (sipp) that keeps registering with a
// wrong password is black-listed by the core, and the application records
// the address in the access list's rows and mails the administrators.
#include <gtest/gtest.h>

#include "tests/calls/system_events_daemon_fixture.h"

namespace black_list_daemon_test {

TEST_F(system_events_daemon, a_wrong_password_from_127_0_0_9_until_blocked_gives_an_accesslist_row_and_a_mail)
{
    start_with("<blacklist_attempts>3</blacklist_attempts><blacklist_period>60000</blacklist_period>"
               "<blacklist_expires>90</blacklist_expires>");
    pid_t sipp = run_sipp("guesser", "tests/calls/scenarios/register_wrong_password.xml", "127.0.0.9",
                          free_tcp_udp_port(), 10, {"-key", "user", "41", "-au", "41", "-ap", "wrong"});
    ASSERT_GT(sipp, 0);
    std::string row = wait_file_with(dir + "/accesslist/1.xml", "<type>false</type>", 30);
    stop(sipp);
    ASSERT_NE(row, "") << log_text();
    EXPECT_NE(row.find("<adr>127.0.0.9</adr>"), std::string::npos) << row;
    EXPECT_NE(row.find("<mask>32</mask>"), std::string::npos) << row;
    EXPECT_NE(row.find("<type>false</type>"), std::string::npos) << row;
    EXPECT_NE(row.find("<reason>"), std::string::npos) << row;
    EXPECT_NE(row.find("<expires>"), std::string::npos) << row;
    std::vector<std::string> m = wait_mails_with_subject("Address 127.0.0.9 has been blacklisted", 1, 10);
    ASSERT_EQ(m.size(), 1u) << joined_lines(mails());
    EXPECT_NE(m[0].find("to=<ops@localhost>\t"), std::string::npos) << m[0];
    EXPECT_NE(m[0].find("body=The IP address 127.0.0.9 has been blacklisted for 2 minutes because there were 3 "
                        "unsuccessful authentication attempts ("),
              std::string::npos)
        << m[0];
    EXPECT_EQ(log_text().find("pw41"), std::string::npos);
}

}  // namespace black_list_daemon_test
