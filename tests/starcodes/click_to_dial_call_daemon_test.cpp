// From outside, a click-to-dial call that goes through: the line command
// starts it as the web dispatcher will. "c2d": 201's registered phone rings
// with 201 as From and the destination as To (the call object's `to` and
// `from`); answered, it hears the
// click-to-dial offer (aa_clickdial, the number, bi_press_1); key 1 sends
// the call to the outside number, which leaves through trunk "prov" to its
// sipp provider; when 201 hangs up the provider gets the BYE. Another key
// calls nobody. "c2d2": the destination is called as soon as 201 answers,
// without a key, and the provider's call names 201, not the destination.
// With two phones the one still ringing is cancelled when the other
// answers; with no phone and `cell_c2d` "true" only the first cell number
// rings.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/rtp_pcap.h"
#include "tests/starcodes/caller_trunk_fixture.h"

namespace click_to_dial_call_daemon_test {

const char* const outside_number = "0401234567";

class click_to_dial_call_daemon : public caller_trunk_daemon {
protected:
    // The provider's request line for the outside number (the domain's
    // country code, no plus).
    std::string provider_request_line() const
    {
        return "INVITE sip:49401234567@127.0.0.1:" + std::to_string(trunk_port) + ";user=phone SIP/2.0";
    }
};

TEST_F(click_to_dial_call_daemon, key_one_calls_the_destination_through_the_trunk)
{
    struct key_case {
        const char* key;
        bool dials;
    } cases[] = {{"1", true}, {"2", false}};
    int n = 0;
    for (const key_case& c : cases) {
        std::string why = std::string("key ") + c.key;
        std::string name = "prov" + std::to_string(n);
        pid_t provider = start_peer("tests/starcodes/scenarios/uas_provider_answers_until_bye.xml", trunk_port, name, 0);
        ASSERT_GT(provider, 0);
        std::string keys = folder() + "/keys" + std::to_string(n) + ".pcap";
        ASSERT_TRUE(write_rtp_keys_pcap(keys, c.key, 1000, 1000));
        pid_t phone = start_phone("201", "tests/starcodes/scenarios/uas_phone_answers_keys_hangs_up.xml",
                                  {"-key", "pcap", keys, "-timeout", "60s"});
        ASSERT_GT(phone, 0);
        std::string answer = ask(std::string("c2d 201 201 ") + outside_number);
        EXPECT_EQ(answer.rfind("started", 0), 0u) << why << " " << answer << log_text();
        EXPECT_EQ(sipp_exit_code(phone, 60), 0) << why << sipp_messages(peer_folder("phone201")) << log_text();
        std::string invite = first_received("phone201", "INVITE ");
        EXPECT_NE(header_of(invite, "From").find("<sip:201@localhost>"), std::string::npos) << why << invite;
        EXPECT_NE(header_of(invite, "To").find("<sip:" + std::string(outside_number) + "@localhost>"),
                  std::string::npos)
            << why << invite;
        std::string offer = played_with("aa_clickdial.wav");
        ASSERT_FALSE(offer.empty()) << why << log_text();
        EXPECT_LT(offer.find("aa_clickdial.wav"), offer.find("bi_press_1.wav")) << offer;
        if (c.dials) {
            // The phone hung up: the daemon ends the provider's leg.
            EXPECT_EQ(sipp_exit_code(provider, 30), 0) << why << sipp_messages(peer_folder(name)) << log_text();
            EXPECT_EQ(sip_first_line(first_received(name, "INVITE ")), provider_request_line())
                << why << sipp_messages(peer_folder(name));
        } else {
            stop(provider);
            EXPECT_EQ(count_received(name, "INVITE "), 0) << why << sipp_messages(peer_folder(name));
        }
        n++;
    }
}

TEST_F(click_to_dial_call_daemon, c2d2_calls_the_destination_when_the_phone_answers)
{
    pid_t provider = start_peer("tests/starcodes/scenarios/uas_provider_answers_until_bye.xml", trunk_port, "prov", 0);
    ASSERT_GT(provider, 0);
    // The phone sends voice only, no key.
    std::string voice = folder() + "/voice.pcap";
    ASSERT_TRUE(write_rtp_pcap(voice, 50, 0x55));
    pid_t phone = start_phone("201", "tests/starcodes/scenarios/uas_phone_joined_hangs_up.xml",
                              {"-key", "pcap", voice, "-timeout", "60s"});
    ASSERT_GT(phone, 0);
    std::string answer = ask(std::string("c2d2 201 201 ") + outside_number);
    EXPECT_EQ(answer.rfind("started", 0), 0u) << answer << log_text();
    EXPECT_EQ(sipp_exit_code(phone, 60), 0) << sipp_messages(peer_folder("phone201")) << log_text();
    EXPECT_EQ(sipp_exit_code(provider, 30), 0) << sipp_messages(peer_folder("prov")) << log_text();
    std::string invite = first_received("phone201", "INVITE ");
    EXPECT_NE(header_of(invite, "From").find("<sip:201@localhost>"), std::string::npos) << invite;
    EXPECT_NE(header_of(invite, "To").find("<sip:" + std::string(outside_number) + "@localhost>"), std::string::npos)
        << invite;
    // No offer: the destination is called at once.
    EXPECT_EQ(played_with("aa_clickdial.wav"), "") << log_text();
    std::string out = first_received("prov", "INVITE ");
    EXPECT_EQ(sip_first_line(out), provider_request_line()) << sipp_messages(peer_folder("prov"));
    EXPECT_NE(header_of(out, "From").find("201"), std::string::npos) << out;
    EXPECT_EQ(header_of(out, "From").find(outside_number), std::string::npos) << out;
}

// 201 has two phones: the first to answer wins, the other, still ringing,
// is cancelled (the daemon's 1487 "Request Terminated" to its leg).
TEST_F(click_to_dial_call_daemon, the_other_ringing_phone_is_cancelled_when_one_answers)
{
    std::string keys = folder() + "/keys.pcap";
    ASSERT_TRUE(write_rtp_keys_pcap(keys, "2", 1000, 1000));
    pid_t answering = start_phone("201", "tests/starcodes/scenarios/uas_phone_answers_keys_hangs_up.xml",
                                  {"-key", "pcap", keys, "-timeout", "60s"}, "answering");
    pid_t ringing = start_phone("201", "tests/trunkcalls/scenarios/uas_phone_rings_until_cancelled.xml",
                                {"-key", "service", "201", "-timeout", "60s"}, "ringing");
    ASSERT_GT(answering, 0);
    ASSERT_GT(ringing, 0);
    std::string answer = ask(std::string("c2d 201 201 ") + outside_number);
    EXPECT_EQ(answer.rfind("started", 0), 0u) << answer << log_text();
    EXPECT_EQ(sipp_exit_code(ringing, 40), 0) << sipp_messages(peer_folder("ringing")) << log_text();
    EXPECT_EQ(count_received("ringing", "CANCEL "), 1) << sipp_messages(peer_folder("ringing"));
    EXPECT_EQ(sipp_exit_code(answering, 40), 0) << sipp_messages(peer_folder("answering")) << log_text();
    // Cancelled as the other answered, not when the call ended.
    double cancelled = sipp_first_time(sipp_messages(peer_folder("ringing")), true, "CANCEL ");
    double hung_up = sipp_first_time(sipp_messages(peer_folder("answering")), false, "BYE ");
    ASSERT_GT(cancelled, 0);
    ASSERT_GT(hung_up, 0);
    EXPECT_LT(cancelled, hung_up) << sipp_messages(peer_folder("ringing")) << sipp_messages(peer_folder("answering"));
}

// 201 has no phone but `cell_c2d` "true" and two cell numbers: the call
// rings only the first, through the trunk.
class click_to_dial_cell_daemon : public click_to_dial_call_daemon {
protected:
    void prepare_directory() override
    {
        write_account_rows(dir, 201, 1, "extensions", "201",
                           {{"cell_c2d", "true"}, {"cell_dis", "0401111111 0402222222"}});
    }
};

TEST_F(click_to_dial_cell_daemon, without_a_phone_the_first_cell_number_rings)
{
    pid_t provider = start_peer("tests/starcodes/scenarios/uas_provider_answers_until_bye.xml", trunk_port, "prov", 0,
                                {"-m", "2", "-timeout", "60s"});
    ASSERT_GT(provider, 0);
    std::string answer = ask("c2d 201 201 0309999");
    EXPECT_EQ(answer.rfind("started", 0), 0u) << answer << log_text();
    // Answered and left without a key: the offer's 20 s end the call.
    ASSERT_TRUE(wait_log("Caller: No answer from called party, hanging up", 60)) << log_text();
    std::string offer = played_with("aa_clickdial.wav");
    EXPECT_NE(offer, "") << log_text();
    // Time for a second INVITE, were one to come.
    EXPECT_EQ(sipp_exit_code(provider, 5), -1) << sipp_messages(peer_folder("prov"));
    EXPECT_EQ(count_received("prov", "INVITE "), 1) << sipp_messages(peer_folder("prov"));
    EXPECT_EQ(sip_first_line(first_received("prov", "INVITE ")),
              "INVITE sip:49401111111@127.0.0.1:" + std::to_string(trunk_port) + ";user=phone SIP/2.0")
        << sipp_messages(peer_folder("prov"));
}

}  // namespace click_to_dial_call_daemon_test
