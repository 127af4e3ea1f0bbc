// From outside, transfers by REFER through the daemon, every party a sipp
// phone registered as its extension and speaking PCMA. Blind: 41 talking to
// 42 refers the call to 43; 41 gets a BYE, 43 rings, answers and 42 hears
// 43's voice. A phone that is not one of ours has its call hung up instead.
// Attended: 41 holds its call with 42, calls 43, and refers the first call
// with a Replaces naming the second; 41's two legs get BYEs and 42 hears
// 43's voice, with no re-INVITE to either (both legs are the daemon's own
// calls, so no side of the bridge may offer anew). A Replaces naming
// another extension's call ends 41's call and leaves the other call alone.
// The test itself takes what the daemon sends to 42's media port.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/calls/phones_daemon.h"
#include "tests/common/pcap_voice.h"

namespace transfer_daemon_test {

class transfer_daemon : public phones_daemon_test {
protected:
    std::string voice;
    // 42's phone has its media where the test listens.
    int media_42 = -1;

    // The phones speak PCMA.
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180>";
    }

    // A phone's media arguments: PCMA to and from a free port of its own,
    // the port its answer names (when not that one) as rtp_port.
    static std::vector<std::string> media_args(int port, bool playing, int rtp_port = 0)
    {
        std::vector<std::string> args = {"-mi", "127.0.0.1", "-mp", std::to_string(port), "-key", "rtp_port",
                                         std::to_string(rtp_port > 0 ? rtp_port : port)};
        if (playing)
            args.insert(args.begin(), {"-key", "pcap", pcap_voice_file});
        return args;
    }

    // 42's answering phone, its media sent to the test's socket.
    sipp_phone start_callee_42()
    {
        int port = 0;
        media_42 = loopback_udp_socket(port);
        EXPECT_GE(media_42, 0);
        int buffer = 1 << 20;
        setsockopt(media_42, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        return start_phone("42", "phone-42", "tests/calls/scenarios/uas_answering_pcma.xml",
                           media_args(free_media_port(), false, port));
    }

    // 42's answering phone and 43's phone with the scenario, 43 playing the
    // voice or not; false when one did not start.
    bool start_42_and_43(sipp_phone& phone_42, sipp_phone& phone_43, const std::string& scenario_43, bool playing)
    {
        phone_42 = start_callee_42();
        phone_43 = start_phone("43", "phone-43", scenario_43, media_args(free_media_port(), playing));
        return phone_42.pid > 0 && phone_43.pid > 0;
    }

    // A Call-ID of the test's own for a call it names.
    static std::string test_call_id(const std::string& kind)
    {
        return kind + "-" + std::to_string(getpid()) + "@127.0.0.1";
    }

    // Whether the bus carried 41's hold, waiting up to seconds.
    bool wait_hold(int seconds)
    {
        for (int i = 0; i <= seconds * 10; i++) {
            for (const std::string& line : bus.lines_with("DialogHold"))
                if (line.find("sendonly") != std::string::npos)
                    return true;
            if (!bus.read_for(100))
                return false;
        }
        return false;
    }

    void TearDown() override
    {
        if (media_42 >= 0)
            close(media_42);
        phones_daemon_test::TearDown();
    }

    void SetUp() override
    {
        phones_daemon_test::SetUp();
        voice = pcap_voice_bytes();
        ASSERT_GT(voice.size(), 8000u);
    }
};

class blind_transfer_daemon : public transfer_daemon, public testing::WithParamInterface<const char*> {};

TEST_P(blind_transfer_daemon, the_transferred_party_talks_to_the_new_destination)
{
    sipp_phone phone_42, phone_43;
    ASSERT_TRUE(start_42_and_43(phone_42, phone_43, "tests/calls/scenarios/uas_transfer_target.xml", true));

    sipp_phone caller = start_caller("caller-41", "tests/calls/scenarios/uac_blind_transfer.xml",
                                     {"-key", "refer_to", GetParam(), "-key", "ua", "ORVA-x"});
    EXPECT_EQ(sipp_exit_code(caller.pid, 60), 0) << "41 gets 202 for its REFER, then its BYE\n"
                                                 << phone_text(caller) << log_text();
    EXPECT_TRUE(wait_log("Redirecting call to 43", 10)) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_43.pid, 60), 0) << "43 rings, answers, talks and hangs up\n"
                                                   << phone_text(phone_43) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 60), 0) << "42 talks on and gets the BYE when 43 hangs up\n"
                                                   << phone_text(phone_42) << log_text();
    EXPECT_GT(speech_datagrams(media_42, voice), 25) << "packets of 43's speech at 42\n" << log_text();
    EXPECT_EQ(received_requests(phone_43, "INVITE").size(), 1u) << phone_text(phone_43);
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
}

// The target as a name-addr and as a bare URI without host.
INSTANTIATE_TEST_SUITE_P(refer_to_forms, blind_transfer_daemon, testing::Values("<sip:43@localhost>", "sip:43"));

TEST_F(transfer_daemon, a_refer_from_a_phone_of_another_make_hangs_the_call_up)
{
    sipp_phone phone_42 = start_callee_42();
    ASSERT_GT(phone_42.pid, 0);
    sipp_phone caller = start_caller("caller-41", "tests/calls/scenarios/uac_blind_transfer.xml",
                                     {"-key", "refer_to", "<sip:43@localhost>", "-key", "ua", "Foo"});
    EXPECT_EQ(sipp_exit_code(caller.pid, 60), 0) << "41 gets its BYE\n" << phone_text(caller) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 60), 0) << "42 gets its BYE\n" << phone_text(phone_42) << log_text();
    EXPECT_TRUE(wait_log("REFER from device type \"Foo\" is not supported in this product", 10)) << log_text();
    EXPECT_EQ(count_in_log("Redirecting call to"), 0) << log_text();
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
}

TEST_F(transfer_daemon, an_attended_transfer_joins_the_held_party_to_the_second_call)
{
    sipp_phone phone_42, phone_43;
    ASSERT_TRUE(start_42_and_43(phone_42, phone_43, "tests/calls/scenarios/uas_transfer_target.xml", true));
    std::string first_id = test_call_id("first");
    std::string second_id = test_call_id("second");

    sipp_phone first = start_caller("first-call", "tests/calls/scenarios/uac_attended_transfer_first_call.xml",
                                    {"-cid_str", first_id, "-key", "second", second_id});
    ASSERT_TRUE(wait_hold(20)) << phone_text(first) << log_text();
    sipp_phone second = start_caller("second-call", "tests/calls/scenarios/uac_call_to_43.xml",
                                     {"-key", "caller", "41", "-cid_str", second_id});
    ASSERT_TRUE(wait_request(phone_43, "ACK", 20)) << phone_text(phone_43) << log_text();
    release_call(first, first_id);

    EXPECT_EQ(sipp_exit_code(first.pid, 60), 0) << "41's first call: 202 for the REFER, then its BYE\n"
                                                << phone_text(first) << log_text();
    EXPECT_EQ(sipp_exit_code(second.pid, 60), 0) << "41's second call gets its BYE\n"
                                                 << phone_text(second) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_43.pid, 60), 0) << "43 talks and hangs up\n" << phone_text(phone_43) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 60), 0) << "42 talks to 43 and gets the BYE when 43 hangs up\n"
                                                   << phone_text(phone_42) << log_text();
    EXPECT_GT(speech_datagrams(media_42, voice), 25) << "packets of 43's speech at 42\n" << log_text();
    // Both legs that now talk were placed by the daemon, and each still has
    // its media at the daemon's ports: neither side answered an offer of
    // its peer, so the re-offer that the transfer asks for on 43's leg has
    // no side to go to, and neither phone gets a second INVITE.
    EXPECT_TRUE(wait_log("Cannot perform Re-INVITE", 10)) << log_text();
    EXPECT_EQ(count_in_log("Performing Re-INVITE"), 0) << log_text();
    EXPECT_EQ(received_requests(phone_43, "INVITE").size(), 1u) << phone_text(phone_43);
    EXPECT_EQ(received_requests(phone_42, "INVITE").size(), 1u) << phone_text(phone_42);
    EXPECT_TRUE(wait_rows("legs", 0, 10)) << log_text();
}

TEST_F(transfer_daemon, a_replaces_naming_a_call_of_another_extension_ends_only_the_transferors_call)
{
    sipp_phone phone_42, phone_43;
    ASSERT_TRUE(start_42_and_43(phone_42, phone_43, "tests/calls/scenarios/uas_answering_pcma.xml", false));
    std::string first_id = test_call_id("first");
    std::string other_id = test_call_id("other");

    // 44 talks to 43.
    sipp_phone other = start_caller("call-of-44", "tests/calls/scenarios/uac_call_to_43.xml",
                                    {"-key", "caller", "44", "-cid_str", other_id});
    ASSERT_TRUE(wait_request(phone_43, "ACK", 20)) << phone_text(phone_43) << log_text();
    sipp_phone first = start_caller("first-call", "tests/calls/scenarios/uac_attended_transfer_first_call.xml",
                                    {"-cid_str", first_id, "-key", "second", other_id});
    ASSERT_TRUE(wait_hold(20)) << phone_text(first) << log_text();
    release_call(first, first_id);

    EXPECT_EQ(sipp_exit_code(first.pid, 60), 0) << "41 gets 202 for the REFER, then its BYE\n"
                                                << phone_text(first) << log_text();
    EXPECT_EQ(sipp_exit_code(phone_42.pid, 60), 0) << "42 gets its BYE\n" << phone_text(phone_42) << log_text();
    EXPECT_TRUE(wait_log("Replaces: Call-ID " + other_id + " not found", 10)) << log_text();
    // 44's call goes on: its two legs stay and neither phone got a request
    // after the call was set up.
    EXPECT_TRUE(wait_rows("legs", 2, 10)) << log_text();
    EXPECT_TRUE(received_requests(other, "BYE").empty()) << phone_text(other);
    EXPECT_EQ(received_requests(phone_43, "INVITE").size(), 1u) << phone_text(phone_43);
    EXPECT_TRUE(received_requests(phone_43, "BYE").empty()) << phone_text(phone_43);
    stop(other.pid);
    stop(phone_43.pid);
}

}  // namespace transfer_daemon_test
