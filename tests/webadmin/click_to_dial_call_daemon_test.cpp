// A click-to-dial page request whose call reaches the phone, from outside:
// pbx with extensions 201 and 202 of localhost (tests/starcodes/
// caller_trunk_fixture.h), a sipp phone registered as 201, and curl asking
// for remote_call.htm with 201's web password. The phone gets the INVITE of
// the call with 201 as caller and the destination as To; it answers, presses
// 2 (which calls nobody) and hangs up.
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

}  // namespace click_to_dial_call_daemon_test
