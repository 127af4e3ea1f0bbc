// From outside, a call from 41 to hunt group 400 whose members are sipp
// phones that ring until they are cancelled: 201 (stage 1), 202 (stages 1
// and 2), 203 (stage 2), each stage 4 seconds, no third stage and no final
// destination. The caller hears ringing (the noise, then the ringback), 201 is cancelled when the second
// stage starts while 202 rings on with its first INVITE and 203 starts
// ringing; at 8 seconds the caller is refused 486 after "Hunt: Last stage, no
// destination". The members' From shows the group's display text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hunt_daemon.h"

namespace hunt_stages_daemon_test {

class hunt_stages : public hunt_daemon_test {
protected:
    row_cells group_cells() const override
    {
        return {{"st1_ext", "201 202"}, {"st1_dur", "4"},        {"st2_ext", "202 203"},
                {"st2_dur", "4"},       {"display", "Sales"},    {"from_header", "name"}};
    }
};

TEST_F(hunt_stages, the_stages_ring_their_members_in_turn_and_the_end_is_busy)
{
    std::string folders[3];
    pid_t phones[3];
    for (int i = 0; i < 3; i++) {
        phones[i] = start_member(201 + i, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", folders[i]);
        ASSERT_GT(phones[i], 0);
    }
    sipp = sipp_start("tests/distribution/scenarios/uac_group_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "400"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << 201 + i << " rings until cancelled\n"
                                                    << slurp_file(folders[i] + "/sipp.txt") << log_text();

    std::string caller = sipp_messages(folder());
    double invite = sipp_first_time(caller, false, "INVITE ");
    ASSERT_GT(invite, 0) << caller;
    EXPECT_GT(sipp_first_time(caller, true, "SIP/2.0 180 Ringing"), 0) << caller;
    double busy = sipp_first_time(caller, true, "SIP/2.0 486 Busy Here");
    ASSERT_GT(busy, 0) << caller;
    EXPECT_NEAR(busy - invite, 8.0, 0.7) << caller << log_text();
    EXPECT_EQ(count_in_log("Hunt: Last stage, no destination"), 1) << log_text();
    // The caller's leg plays the noise first, then the group's ringback
    // (the default tone file) once a member rings.
    std::vector<std::string> plays = played();
    ASSERT_GE(plays.size(), 2u) << log_text();
    EXPECT_NE(plays[0].find("noise.wav"), std::string::npos) << plays[0];
    EXPECT_NE(plays[1].find("ringback.wav"), std::string::npos) << plays[1];

    std::string a = sipp_messages(folders[0]), b = sipp_messages(folders[1]), c = sipp_messages(folders[2]);
    double a_invite = sipp_first_time(a, true, "INVITE ");
    double a_cancel = sipp_first_time(a, true, "CANCEL ");
    ASSERT_GT(a_invite, 0) << a;
    ASSERT_GT(a_cancel, 0) << a;
    EXPECT_NEAR(a_cancel - a_invite, 4.0, 0.5) << a;
    EXPECT_NEAR(a_invite - invite, 0.0, 0.5) << a;
    EXPECT_EQ(count_requests(b, "INVITE"), 1) << b;
    EXPECT_NEAR(sipp_first_time(b, true, "CANCEL ") - invite, 8.0, 0.7) << b;
    double c_invite = sipp_first_time(c, true, "INVITE ");
    ASSERT_GT(c_invite, 0) << c;
    EXPECT_NEAR(c_invite - invite, 4.0, 0.5) << c;

    // The members see the group's display text as the caller's name.
    for (const sipp_timed_message& m : sipp_timed_messages(b))
        if (m.received && m.text.rfind("INVITE ", 0) == 0) {
            std::string from = sip_header_of(m.text, "From");
            std::string shown = from.substr(0, from.find('<'));
            EXPECT_TRUE(shown == "\"Sales\" " || shown == "Sales ") << from;
            EXPECT_NE(from.find("<sip:41@"), std::string::npos) << from;
        }

    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

}  // namespace hunt_stages_daemon_test
