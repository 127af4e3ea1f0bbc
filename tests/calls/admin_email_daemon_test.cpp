// From outside: a phone (sipp) registers 41, and a REGISTER with the same
// Call-ID comes from another port; the core reports the address change and
// the application mails it to the administrators, as email_address_change
// asks.
#include <gtest/gtest.h>

#include "tests/calls/system_events_daemon_fixture.h"

namespace admin_email_daemon_test {

TEST_F(system_events_daemon, a_known_call_id_from_another_port_mails_the_address_change)
{
    start_with("<email_address_change>true</email_address_change>");
    // One Call-ID for both runs: "move-1".
    std::vector<std::string> args = {"-key", "user", "41", "-au", "41", "-ap", "pw41", "-cid_str", "move-%u"};
    pid_t first = run_sipp("first", "tests/calls/scenarios/register_phone.xml", "127.0.0.1", free_tcp_udp_port(),
                           1, args);
    ASSERT_EQ(first > 0 ? sipp_exit_code(first, 40) : -2, 0) << sipp_trace("first");
    pid_t moved = run_sipp("moved", "tests/calls/scenarios/register_phone.xml", "127.0.0.1", free_tcp_udp_port(),
                           1, args);
    ASSERT_GT(moved, 0);
    sipp_exit_code(moved, 40);
    std::vector<std::string> m = wait_mails_with_subject("Address change for sip:41@localhost", 1, 5);
    ASSERT_EQ(m.size(), 1u) << joined_lines(mails()) << sipp_trace("moved") << log_text();
    EXPECT_EQ(m[0].rfind("to=<ops@localhost>\t", 0), 0u) << m[0];
    EXPECT_EQ(log_text().find("pw41"), std::string::npos);
}

}  // namespace admin_email_daemon_test
