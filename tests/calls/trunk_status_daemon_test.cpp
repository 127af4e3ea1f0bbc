// From outside: a trunk of the running daemon registers at a provider's
// registrar (sipp) that grants the first REGISTER and refuses the refresh
// with 403. The trunk's row file then holds the refusal in `status` and
// `minor`, the change is logged, the status changes are mailed, and the
// written status sends the trunk to the core no second time. A trunk granted
// ten minutes reports its full registration metrics, mailed right after its
// status change.
#include <gtest/gtest.h>

#include "tests/calls/system_events_daemon_fixture.h"
#include "tests/common/sipp_trace.h"

namespace trunk_status_daemon_test {

TEST_F(system_events_daemon, a_trunk_refused_with_403_keeps_the_status_in_its_row_and_mails_it)
{
    int registrar_port = free_tcp_udp_port();
    std::string registrar = sipp_folder("registrar");
    pid_t sipp = sipp_start("tests/calls/scenarios/registrar_ok_then_forbidden.xml", registrar_port, registrar);
    ASSERT_GT(sipp, 0);
    sipps.push_back(sipp);
    write_row_file(dir, "trunks", 1,
                   {{"name", "alpha"}, {"reg_account", "acct"}, {"reg_user", "u1"},
                    {"reg_registrar", "127.0.0.1:" + std::to_string(registrar_port)}, {"send_email", "all"}});
    start_with("");
    std::string row = wait_file_with(dir + "/trunks/1.xml", "<status>403 Forbidden</status>", 30);
    ASSERT_NE(row.find("<status>403 Forbidden</status>"), std::string::npos) << row << log_text();
    EXPECT_EQ(row.find("<minor></minor>"), std::string::npos) << row;
    EXPECT_NE(row.find("<minor>"), std::string::npos) << row;
    ASSERT_TRUE(wait_log("Trunk status alpha (1) changed to \"403 Forbidden\" (", 10)) << log_text();

    std::vector<std::string> changes = wait_mails_with_subject("Status change on trunk alpha", 2, 10);
    ASSERT_EQ(changes.size(), 2u) << joined_lines(mails());
    EXPECT_NE(changes[0].find("to=<ops@localhost>\t"), std::string::npos) << changes[0];
    EXPECT_NE(changes[0].find("body=Trunk alpha (1) changed to \"200 "), std::string::npos) << changes[0];
    EXPECT_NE(changes[1].find("body=Trunk alpha (1) changed to \"403 Forbidden\" ("), std::string::npos)
        << changes[1];
    std::string body;
    for (const spooled_mail& m : spooled_mails(dir))
        if (m.subject == "Status change on trunk alpha")
            body = m.body;
    int lines = 0;
    for (size_t from = 0, end; (end = body.find("\r\n", from)) != std::string::npos; from = end + 2, lines++)
        EXPECT_LE(end - from, 72u) << "wrapped at 72 columns\n" << body;
    EXPECT_EQ(lines, 2) << body;

    // The status came from the core: the core got the trunk once, at start,
    // and registered it twice (granted, then refused; the retry is a minute
    // away).
    EXPECT_EQ(sipp_received_messages(sipp_messages(registrar)).size(), 2u) << sipp_messages(registrar);
}

TEST_F(system_events_daemon, a_trunk_granted_ten_minutes_mails_its_status_change_then_its_metrics)
{
    int registrar_port = free_tcp_udp_port();
    pid_t sipp = sipp_start("tests/calls/scenarios/registrar_ten_minutes.xml", registrar_port,
                            sipp_folder("registrar"));
    ASSERT_GT(sipp, 0);
    sipps.push_back(sipp);
    write_row_file(dir, "trunks", 2,
                   {{"name", "beta"}, {"reg_account", "acct"}, {"reg_user", "u2"},
                    {"reg_registrar", "127.0.0.1:" + std::to_string(registrar_port)}, {"send_email", "all"}});
    start_with("");
    std::string row = wait_file_with(dir + "/trunks/2.xml", "<status>200 OK</status>", 30);
    ASSERT_NE(row.find("<status>200 OK</status>"), std::string::npos) << row << log_text();
    wait_mails_with_subject("Registration Metrics for trunk beta", 1, 5);
    std::vector<std::string> all = mails();
    size_t status = all.size(), metrics = all.size();
    for (size_t i = 0; i < all.size(); i++) {
        if (all[i].find("\tsubject=Status change on trunk beta\t") != std::string::npos)
            status = i;
        if (all[i].find("\tsubject=Registration Metrics for trunk beta\t") != std::string::npos)
            metrics = i;
    }
    ASSERT_LT(metrics, all.size()) << joined_lines(all);
    EXPECT_EQ(metrics, status + 1) << joined_lines(all);
    EXPECT_NE(all[metrics].find("to=<ops@localhost>\t"), std::string::npos) << all[metrics];
    EXPECT_NE(all[metrics].find("body=x-Reg"), std::string::npos) << all[metrics];
}

}  // namespace trunk_status_daemon_test
