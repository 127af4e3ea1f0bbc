// A trunk of the running daemon registers with sipp as the provider's
// registrar: the REGISTERs on the wire, the challenge answered (and checked by
// sipp), the next REGISTER answered at once, the TrunkStatus events on the
// bus, and no password or Digest answer in the daemon's log.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/common/bus_call_daemon.h"
#include "tests/common/bus_events.h"
#include "tests/common/sipp_trace.h"

namespace trunk_registration_daemon_test {

// Goes both to the trunk and to sipp, which needs the same value to check the Digest answer. The
// test later searches the whole log for it, so it must be a string that would not turn up there by
// chance.
const std::string password = "Tr-9c41e2";

// The base fixture supplies the daemon, its bus and the ports; this one adds the User-Agent
// setting and the command that points a trunk at sipp's port.
class trunk_registration_daemon : public bus_call_daemon_test {
protected:
    std::string extra_settings() const override { return "<app_user_agent>Trunk-PBX</app_user_agent>"; }

    // Username differs from Account so that the Contact check can tell which of the two was used.
    // The UUID comes back as the Contact's +sip.instance.
    std::string setup_trunk() const
    {
        return "<sns:SetupTrunk><Name>7</Name><TrunkName>Carrier</TrunkName><Account>4930555</Account>"
               "<Username>trunkuser</Username><Registrar>127.0.0.1:" + std::to_string(callee_port) +
               "</Registrar><Password>" + password + "</Password><UUID>urn:uuid:00000000-0000-0000-0000-000000000007"
               "</UUID></sns:SetupTrunk>";
    }
};

// Four REGISTERs are expected: the first unsigned, its signed repeat that gets a 200, one after
// the first ReregisterTrunk that gets a 200, and one after the second that is refused with 403.
// That makes three status events and three Digest answers.
TEST_F(trunk_registration_daemon, registers_answers_the_challenge_and_signs_the_next_register_at_once)
{
    sipp = sipp_start("tests/corebus/scenarios/trunk_registrar.xml", callee_port, folder(), 0,
                      {"-key", "user", "trunkuser", "-key", "password", password});
    ASSERT_FALSE(udp_port_is_free(callee_port)) << "sipp did not start";
    bus_event_reader bus;
    ASSERT_TRUE(bus.connect(bus_port));
    bus.send_command(setup_trunk());
    std::string first = bus.wait_for("<sns:TrunkStatus>", 20);
    ASSERT_NE(first, "") << log_text() << callee_messages();
    // The refresh interval is half of what was granted: 3600 / 2 = 1800 seconds.
    EXPECT_NE(first.find("<Trunk>7</Trunk><Message>200 OK</Message><Minor>Refresh interval 1800 seconds</Minor>"),
              std::string::npos) << first;
    // Granted an hour: every report holds the registrar and the last request.
    EXPECT_NE(first.find("x-RegData: RPN=127.0.0.1"), std::string::npos) << first;
    // The delay is measured in real time, so only its form is checked, while the status must be
    // 200.
    EXPECT_TRUE(std::regex_search(first, std::regex("x-RegMetrics: RRD=[0-9]+ RRS=200"))) << first;
    EXPECT_EQ(first.find("x-RegIntMetrics"), std::string::npos) << first;

    bus.send_command("<sns:ReregisterTrunk><Name>7</Name></sns:ReregisterTrunk>");
    ASSERT_TRUE(bus.read_for(0));
    // The first status is still among the lines read, so the loop waits for a count of two, for at
    // most 200 rounds of 100 ms, about 20 s.
    for (int i = 0; i < 200 && bus.lines_with("<sns:TrunkStatus>").size() < 2; i++)
        bus.read_for(100);
    std::vector<std::string> statuses = bus.lines_with("<sns:TrunkStatus>");
    ASSERT_EQ(statuses.size(), 2u) << log_text() << callee_messages();
    EXPECT_NE(statuses[1].find("<Message>200 OK</Message>"), std::string::npos) << statuses[1];

    bus.send_command("<sns:ReregisterTrunk><Name>7</Name></sns:ReregisterTrunk>");
    std::string refused = bus.wait_for("<Message>403 Forbidden</Message>", 20);
    ASSERT_NE(refused, "") << log_text() << callee_messages();
    EXPECT_NE(refused.find("<Minor>Registration failed, retry after 60 seconds</Minor>"), std::string::npos);
    EXPECT_TRUE(wait_log("Registration on trunk 7 (Carrier) failed. Retry in 60 seconds", 10)) << log_text();
    // sipp exits with 0 only when its scenario went through, so this also covers the checks made
    // on the registrar's side.
    EXPECT_EQ(sipp_exit_code(sipp, 20), 0) << callee_messages();
    sipp = -1;

    std::vector<std::string> registers;
    // Searching backwards from position 0 is a prefix test, so other messages sipp received are
    // left out.
    for (const std::string& m : sipp_received_messages(callee_messages()))
        if (m.rfind("REGISTER ", 0) == 0)
            registers.push_back(m);
    ASSERT_EQ(registers.size(), 4u) << callee_messages();
    // Sets show by their size whether values repeat: one entry means the same value in all four
    // REGISTERs.
    std::set<std::string> call_ids, from_tags;
    std::set<std::string> responses;
    for (size_t i = 0; i < registers.size(); i++) {
        const std::string& r = registers[i];
        EXPECT_EQ(sip_first_line(r), "REGISTER sip:127.0.0.1:" + std::to_string(callee_port) + " SIP/2.0");
        call_ids.insert(sip_header_of(r, "Call-ID"));
        std::smatch tag;
        // The leading line feed ties the match to the start of a header line, and the tag ends at
        // a semicolon or the line's end.
        ASSERT_TRUE(std::regex_search(r, tag, std::regex("\nFrom: [^\r\n]*;tag=([^;\r\n]+)"))) << r;
        from_tags.insert(tag[1]);
        // The pattern is anchored at both ends, so an extra parameter would fail it. The user is
        // the Username, and the line is exactly eight hex digits.
        EXPECT_TRUE(std::regex_search(sip_header_of(r, "Contact"),
                                      std::regex("^<sip:trunkuser@127\\.0\\.0\\.1:[0-9]+;transport=udp;line=[0-9a-f]{8}>"
                                                 ";\\+sip\\.instance=\"<urn:uuid:00000000-0000-0000-0000-000000000007>\"$")))
            << sip_header_of(r, "Contact");
        EXPECT_EQ(sip_header_of(r, "Expires"), "3600");
        EXPECT_EQ(sip_header_of(r, "Supported"), "outbound");
        EXPECT_EQ(sip_header_of(r, "User-Agent").rfind("Trunk-PBX/", 0), 0u) << sip_header_of(r, "User-Agent");
        std::string authorization = sip_header_of(r, "Authorization");
        // Only the first REGISTER goes without an answer: the stored challenge
        // signs the restart's REGISTERs at once.
        EXPECT_EQ(authorization.empty(), i == 0) << r;
        std::smatch response;
        if (std::regex_search(authorization, response, std::regex("response=\"?([0-9a-f]{32})")))
            responses.insert(response[1]);
    }
    EXPECT_EQ(call_ids.size(), 1u);
    EXPECT_TRUE(std::regex_match(*call_ids.begin(), std::regex("[^@]{8}@pbx"))) << *call_ids.begin();
    EXPECT_EQ(from_tags.size(), 1u);
    // Three signed REGISTERs must give three different answers. An answer used twice would leave
    // only two entries.
    EXPECT_EQ(responses.size(), 3u);
    std::string log = log_text();
    EXPECT_EQ(log.find(password), std::string::npos);
    for (const std::string& r : responses)
        EXPECT_EQ(log.find(r), std::string::npos) << r;
}

}  // namespace trunk_registration_daemon_test
