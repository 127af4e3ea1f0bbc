// A binding that sipsak registered and nobody refreshes: the core keeps it
// for the expiry the application granted plus 15 s after the 200, then drops
// it and tells the application with RegisterExpires. sipsak sends from
// another port than its Via names, so the core takes it for a phone behind
// NAT and reports the expiry of the setting nat_udp in place of the one
// asked; the application grants what was reported, so a short nat_udp keeps
// the wait short.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/common/sipsak_peer.h"
#include "tests/registrar/register_daemon_fixture.h"

namespace register_expiry_daemon_test {

using namespace register_daemon_fixture;

class register_expiry : public register_daemon {
protected:
    void SetUp() override
    {
        daemon_test::SetUp();
        start_with(std::string(found_policy_rule) + grant_asked_rule, "<nat_udp>5</nat_udp>");
    }
};

TEST_F(register_expiry, the_application_hears_register_expires_once_the_grant_and_15_s_have_passed)
{
    const int granted = 5;
    // The 200 goes out after this instant, so the binding lasts at least
    // until granted + 15 s after it.
    auto asked = std::chrono::steady_clock::now();
    sipsak_registration phone = sipsak_register(sip_port, 60);
    ASSERT_TRUE(phone.ok) << phone.output;
    ASSERT_NE(phone.call_id, "") << phone.output;
    std::string reported = bus.wait_for("<sns:RegisterRequest>", 5);
    ASSERT_NE(reported.find("<Expires>" + std::to_string(granted) + "</Expires>"), std::string::npos) << reported;
    std::string expired = "<sns:RegisterExpires><Call-ID>" + phone.call_id + "</Call-ID>";

    auto still_bound = asked + std::chrono::seconds(granted + 15) - std::chrono::milliseconds(500);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(still_bound - std::chrono::steady_clock::now());
    ASSERT_TRUE(bus.read_for((int)left.count()));
    EXPECT_TRUE(bus.lines_with("<sns:RegisterExpires>").empty()) << log_text();

    EXPECT_NE(bus.wait_for(expired, 10), "") << log_text();
    bus.read_for(300);
    EXPECT_EQ(bus.lines_with("<sns:RegisterExpires>").size(), 1u);
    // Gone from the core: an answer for it finds no record.
    bus.send_command("<sns:RegisterResponse><CallID>" + phone.call_id + "</CallID><CSeq>2</CSeq></sns:RegisterResponse>");
    EXPECT_TRUE(wait_log("RegisterResponse: Can't find Call-ID " + phone.call_id, 10)) << log_text();
}

} // namespace register_expiry_daemon_test
