// From outside, the 15-second job removes access-list entries whose
// `expires` lies more than blacklist_expires (5) seconds back: 127.0.0.2,
// black-listed just before the start, is refused by the web port, then
// answered once the job has removed its row (at most 15 s after the limit);
// the permanent entry of 127.0.0.3 (no `expires`) stays and stays refused.
// The same for an address the daemon black-listed itself: four REGISTERs
// from 127.0.0.9 (Net::SIP) that answer the daemon's challenge with a wrong
// password put it on the list; sipsak's OPTIONS from there gets no answer
// until the job has removed the row, then it does again.
#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/accounts/startup_daemon_fixture.h"
#include "tests/common/command_output.h"
#include "tests/common/source_address.h"
#include "tests/common/test_paths.h"

namespace access_list_expiry_daemon_test {

using access_list_expiry = startup_daemon_test;

TEST_F(access_list_expiry, an_expired_entry_goes_and_a_permanent_one_stays)
{
    write_settings("<log_level>9</log_level><blacklist_expires>5</blacklist_expires>");
    write_row("domains", 1, {{"name", "example.org"}});
    write_row("accesslist", 1, {{"adr", "127.0.0.2"}, {"mask", "32"}, {"type", "false"}, {"expires", saved_expiry(0)}});
    write_row("accesslist", 2, {{"adr", "127.0.0.3"}, {"mask", "32"}, {"type", "false"}});
    start_and_wait();
    EXPECT_TRUE(closed_at_once_from("127.0.0.2", http_port)) << "black-listed at the start";
    EXPECT_TRUE(closed_at_once_from("127.0.0.3", http_port));
    // Gone within 5 s of the limit and 15 s of the job's period, with room.
    for (int i = 0; i < 60 && has_file("accesslist/1.xml"); i++)
        usleep(500000);
    EXPECT_FALSE(has_file("accesslist/1.xml")) << log_text();
    EXPECT_FALSE(closed_at_once_from("127.0.0.2", http_port)) << log_text();
    EXPECT_TRUE(has_file("accesslist/2.xml"));
    EXPECT_TRUE(closed_at_once_from("127.0.0.3", http_port));
}

// Now on the wall clock, in seconds with fractions.
double now_seconds()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

// sipsak's OPTIONS to the daemon from 127.0.0.9: what it printed (the test's
// own numbers only reach the shell).
std::string options_from_guesser(int sip_port)
{
    return command_output("timeout 8 sipsak -vv --local-ip 127.0.0.9 -l " + std::to_string(free_tcp_udp_port()) +
                          " -s sip:127.0.0.1:" + std::to_string(sip_port) + " 2>&1");
}

TEST_F(access_list_expiry, an_address_listed_for_wrong_passwords_is_answered_again_once_the_row_expires)
{
    write_settings("<log_level>9</log_level><blacklist_period>60000</blacklist_period>"
                   "<blacklist_expires>5</blacklist_expires>");
    write_domain_rows(dir, 1, "localhost");
    write_account_rows(dir, 41, 1, "extensions", "41", {{"password", "pw41"}});
    start_and_wait();
    std::string rounds = command_output("perl " + std::string(PBX_SOURCE_DIR) +
                                        "/tests/ivr/scripts/wrong_password_registers.pl 127.0.0.9 " +
                                        std::to_string(free_tcp_udp_port()) + " " + std::to_string(sip_port) +
                                        " 41 not-pw41 4 2>&1");
    // Each round challenged, each wrong answer refused (the last one may go
    // unanswered: the address is listed by then).
    EXPECT_EQ(rounds.substr(0, 24), "401 401\n401 401\n401 401\n") << rounds << log_text();
    ASSERT_TRUE(wait_log("The IP address 127.0.0.9 has been blacklisted", 10)) << rounds << log_text();
    std::string expires;
    for (int i = 0; i < 100 && cell("accesslist", 1, "adr") != "127.0.0.9"; i++)
        usleep(100000);
    ASSERT_EQ(cell("accesslist", 1, "adr"), "127.0.0.9") << log_text();
    EXPECT_EQ(cell("accesslist", 1, "type"), "false");
    expires = cell("accesslist", 1, "expires");
    double listed_at = atof(expires.c_str());
    ASSERT_GT(listed_at, now_seconds() - 60) << expires;

    std::string refused = options_from_guesser(sip_port);
    EXPECT_EQ(refused.find("SIP/2.0 "), std::string::npos) << "no answer while listed\n" << refused;
    EXPECT_TRUE(wait_log("Traffic from 127.0.0.9 ignored", 10)) << log_text();

    // The row goes once it is more than 5 s old, at the next run of the
    // 15-second job (5 s more for a loaded machine); not before.
    while (has_file("accesslist/1.xml") && now_seconds() < listed_at + 5 + 15 + 5)
        usleep(200000);
    double gone_at = now_seconds();
    EXPECT_FALSE(has_file("accesslist/1.xml")) << log_text();
    EXPECT_GE(gone_at, listed_at + 5) << "removed before it was 5 s old";

    std::string answered = options_from_guesser(sip_port);
    EXPECT_NE(answered.find("SIP/2.0 "), std::string::npos) << "answered again\n" << answered << log_text();
}

}  // namespace access_list_expiry_daemon_test
