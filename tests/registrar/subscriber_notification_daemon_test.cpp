// Notification bodies to an account's phones in the running daemon: a phone
// registers with the application's real handlers, the test bus client hands
// a body to the account's subscribers ("!Notify"), and the phone gets the
// NOTIFY from the core. Without a registration the miss is logged; an event
// with parameters does not fall back to plain registrations.
#include <gtest/gtest.h>

#include <string>

#include "tests/registrar/register_daemon_fixture.h"

namespace subscriber_notification_daemon_test {

using namespace register_daemon_fixture;

class subscriber_notification_daemon : public register_daemon {
protected:
    udp_phone phone;

    void SetUp() override
    {
        daemon_test::SetUp();
        write_domain_rows(dir, 1, "127.0.0.1");
        write_account_rows(dir, 1, 1, "extensions", "alice", {{"password", "alice-secret"}, {"vm_indicator", "*97"}});
        write_account_rows(dir, 2, 1, "extensions", "bob", {{"password", "bob-secret"}, {"vm_indicator", "*98"}});
        start_with("");
    }

    void notify(int account, const std::string& event, const std::string& type, const std::string& body)
    {
        send_all(bus.fd, "!Notify\taccount=" + std::to_string(account) + "\tregistration=0\tevent=" + event +
                             "\ttype=" + type + "\tbody=" + body + "\n");
    }
};

TEST_F(subscriber_notification_daemon, a_message_summary_reaches_the_registered_phone_unsolicited)
{
    register_message m;
    ASSERT_EQ(status_line(register_with_digest(phone, m)), "SIP/2.0 200 Ok") << log_text();
    // Sent first: with parameters the event has no fallback, so the first
    // NOTIFY the phone gets is the message summary.
    notify(1, "check-sync;reboot=false", "", "");
    notify(1, "message-summary", "application/simple-message-summary", "Messages-Waiting: yes");
    std::string got = take_request(phone, "NOTIFY");
    ASSERT_NE(got, "") << log_text();
    EXPECT_EQ(header(got, "Event"), "message-summary") << got;
    EXPECT_EQ(header(got, "Subscription-State"), "terminated;reason=noresource") << got;
    EXPECT_EQ(header(got, "Content-Type"), "application/simple-message-summary") << got;
    EXPECT_NE(got.find("\r\n\r\nMessages-Waiting: yes"), std::string::npos) << got;
    EXPECT_TRUE(wait_log("Reg 1, Sent MWI notification *97 to user alice@127.0.0.1", 10)) << log_text();
}

TEST_F(subscriber_notification_daemon, without_a_registration_the_miss_is_logged)
{
    notify(2, "message-summary", "application/simple-message-summary", "Messages-Waiting: no");
    EXPECT_TRUE(wait_log("No Reg, not sending MWI notification \"*98\" to user bob@127.0.0.1", 10)) << log_text();
}

}  // namespace subscriber_notification_daemon_test
