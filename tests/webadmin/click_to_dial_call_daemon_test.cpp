// A click-to-dial page request whose call reaches the phone, from outside:
// pbx with extensions 201 and 202 of localhost (tests/starcodes/
// caller_trunk_fixture.h), a sipp phone registered as 201, and curl asking
// for remote_call.htm with 201's web password. The phone gets the INVITE of
// the call with 201 as caller and the destination as To; it answers, presses
// 2 (which calls nobody) and hangs up. With `connect=true` a sipp phone as
// 202 gets the call as soon as 201's phone answers.
#include "tests/common/rtp_pcap.h"
#include "tests/common/command_output.h"
#include "tests/starcodes/caller_trunk_fixture.h"

namespace click_to_dial_call_daemon_test {

class click_to_dial_page_call : public caller_trunk_daemon {
protected:
    void prepare_directory() override
    {
        write_row_file(dir, "extensions", 201, {{"web_pass", "pw201"}});
    }
};

TEST_F(click_to_dial_page_call, the_page_with_the_web_password_rings_the_phone)
{
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "2", 1000, 1000));
    pid_t phone = start_phone("201", "tests/starcodes/scenarios/uas_phone_answers_keys_hangs_up.xml",
                              {"-key", "pcap", keys, "-timeout", "60s"});
    ASSERT_GT(phone, 0);
    std::string answer = command_output("curl -s -i --max-time 30 -u '201@localhost:pw201' "
                                        "'http://127.0.0.1:" + std::to_string(http_port) +
                                        "/remote_call.htm?user=201@localhost&dest=202'");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << answer;
    EXPECT_EQ(sipp_exit_code(phone, 60), 0) << sipp_messages(peer_folder("phone201")) << log_text();
    std::string invite = first_received("phone201", "INVITE ");
    EXPECT_NE(header_of(invite, "From").find("<sip:201@localhost>"), std::string::npos) << invite;
    EXPECT_NE(header_of(invite, "To").find("<sip:202@localhost>"), std::string::npos) << invite;
    // The kind that asks first: the phone hears the offer.
    EXPECT_NE(played_with("aa_clickdial.wav"), "") << log_text();
}

// `connect=true`: 201's phone answers by itself and 202 is called right
// after, with 201 as caller; no offer is played.
TEST_F(click_to_dial_page_call, connect_calls_the_destination_when_the_phone_answers)
{
    std::string voice = folder() + "/voice.pcap";
    ASSERT_TRUE(write_rtp_pcap(voice, 50, 0x55));
    pid_t callee = start_phone("202", "tests/starcodes/scenarios/uas_provider_answers_until_bye.xml",
                               {"-timeout", "60s"});
    ASSERT_GT(callee, 0);
    pid_t phone = start_phone("201", "tests/starcodes/scenarios/uas_phone_joined_hangs_up.xml",
                              {"-key", "pcap", voice, "-timeout", "60s"});
    ASSERT_GT(phone, 0);
    std::string answer = command_output("curl -s -i --max-time 30 -u '201@localhost:pw201' "
                                        "'http://127.0.0.1:" + std::to_string(http_port) +
                                        "/remote_call.htm?user=201@localhost&dest=202&connect=true'");
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 Ok\r\n", 0), 0u) << answer;
    EXPECT_EQ(sipp_exit_code(phone, 60), 0) << sipp_messages(peer_folder("phone201")) << log_text();
    EXPECT_EQ(sipp_exit_code(callee, 30), 0) << sipp_messages(peer_folder("phone202")) << log_text();
    EXPECT_EQ(played_with("aa_clickdial.wav"), "") << log_text();
    std::string invite = first_received("phone202", "INVITE ");
    EXPECT_NE(header_of(invite, "From").find("201"), std::string::npos) << invite;
    EXPECT_NE(header_of(invite, "To").find("202"), std::string::npos) << invite;
}

}  // namespace click_to_dial_call_daemon_test
