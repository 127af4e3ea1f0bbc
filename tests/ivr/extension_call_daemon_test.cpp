// From outside, a whole call between two extensions through the attendant:
// 42's registered phone gets one INVITE and rings, 41 hears the ringing
// (180, or 183 with the daemon's ringback where extensions ring with 183),
// 42 answers and 41 gets the answer; tshark on lo sees each phone's voice
// reach the other through the daemon, 50 packets a second each way; 41's
// BYE is answered and reaches 42; the call leaves its record with a talking
// time and no call object or leg. The same call once more with both phones
// registered and calling with Digest, the daemon accepting no empty
// password.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/tshark_capture.h"

namespace extension_call_daemon_test_file {

const unsigned char caller_mark = 0x40;
const unsigned char callee_mark = 0xc0;

// Whether a captured payload is a packet of the stream of the mark.
bool of_stream(const std::string& payload, unsigned char mark)
{
    return payload.size() == 160 && (unsigned char)payload[0] == rtp_pcap_payload_byte(mark, 0) &&
           (unsigned char)payload[7] == rtp_pcap_payload_byte(mark, 7);
}

// The packets captured whose payload is the stream of the mark, and the
// seconds between the first and the last of them.
struct stream_seen {
    int packets = 0;
    double seconds = 0;
};

stream_seen stream_of(const tshark_capture& capture, unsigned char mark)
{
    stream_seen seen;
    double first = -1, last = 0;
    for (const std::string& line : capture.rtp_fields({"frame.time_relative", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 2 || !of_stream(tshark_bytes(f[1]), mark))
            continue;
        double t = std::stod(f[0]);
        if (first < 0)
            first = t;
        last = t;
        seen.packets++;
    }
    seen.seconds = first < 0 ? 0 : last - first;
    return seen;
}

class extension_call : public extension_call_daemon_test {
protected:
    tshark_capture at_phone;
    tshark_capture at_caller;
    std::string phone_folder;

    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180>";
    }

    // 41 calls 42 with the caller's scenario (further sipp arguments in
    // caller_extra); 42's phone rings for ring_ms, answers and talks; 41
    // talks for three seconds and hangs up. Checks what every such call
    // must show from outside.
    void call_and_talk(const std::string& caller_scenario, std::vector<std::string> caller_extra, int ring_ms)
    {
        std::string caller_pcap = folder() + "/caller.pcap";
        std::string callee_pcap = folder() + "/callee.pcap";
        ASSERT_TRUE(write_rtp_pcap(caller_pcap, 200, caller_mark));
        ASSERT_TRUE(write_rtp_pcap(callee_pcap, 200, callee_mark));
        int caller_media = free_media_port();
        int phone_media = free_media_port();
        ASSERT_TRUE(at_phone.start(folder(), "phone-media", phone_media));
        ASSERT_TRUE(at_caller.start(folder(), "caller-media", caller_media));

        pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folder,
                                             {"-key", "pcap", callee_pcap, "-mi", "127.0.0.1", "-mp",
                                              std::to_string(phone_media), "-d", std::to_string(ring_ms)});
        ASSERT_GT(phone, 0);
        caller_extra.insert(caller_extra.end(), {"-key", "pcap", caller_pcap, "-mi", "127.0.0.1", "-mp",
                                                 std::to_string(caller_media)});
        sipp = sipp_start(caller_scenario, sipp_port, folder(), sip_port, caller_extra);
        ASSERT_GT(sipp, 0);

        EXPECT_EQ(sipp_result(), 0) << "41 hears the ringing, gets the answer, and its BYE is taken\n"
                                    << failure_text();
        EXPECT_EQ(sipp_exit_code(phone, 40), 0) << "42 rings, answers and gets the BYE\n"
                                                << slurp_file(phone_folder + "/sipp.txt") << log_text();
        at_phone.stop();
        at_caller.stop();
        std::string phone_messages = sipp_messages(phone_folder);
        size_t invite = phone_messages.find("INVITE sip:42@");
        EXPECT_NE(invite, std::string::npos) << phone_messages;
        EXPECT_EQ(phone_messages.find("INVITE sip:42@", invite + 1), std::string::npos) << "one INVITE\n"
                                                                                         << phone_messages;

        // 41's voice reaches 42, 42's reaches 41: every packet of each
        // stream, 50 a second.
        stream_seen to_caller = stream_of(at_caller, callee_mark);
        stream_seen to_phone = stream_of(at_phone, caller_mark);
        EXPECT_GE(to_phone.packets, 100) << log_text();
        EXPECT_GE(to_caller.packets, 100) << log_text();
        EXPECT_GE(to_phone.packets, 40 * to_phone.seconds) << to_phone.packets << " in " << to_phone.seconds;
        EXPECT_GE(to_caller.packets, 40 * to_caller.seconds) << to_caller.packets << " in " << to_caller.seconds;

        // The call's record with its talking time; nothing of the call is left.
        std::vector<std::string> segments;
        for (int i = 0; i < 100 && segments.empty(); i++) {
            usleep(100000);
            segments = rows_of("cdri");
        }
        ASSERT_EQ(segments.size(), 1u) << log_text();
        size_t dt = segments[0].find(" dt=");
        ASSERT_NE(dt, std::string::npos) << segments[0];
        EXPECT_GT(std::atoi(segments[0].c_str() + dt + 4), 0) << segments[0];
        EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
        EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
    }
};

TEST_F(extension_call, two_phones_talk_through_the_daemon_and_the_call_leaves_its_record)
{
    call_and_talk("tests/ivr/scenarios/uac_extension_call_talking.xml", {}, 300);
}

// Extensions ring with 183: while 42 rings, 41 gets 183 with a session and
// hears the daemon's ringback tone on its media port.
class extension_call_with_ringback : public extension_call {
protected:
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>false</ring180>";
    }
    void prepare_directory() override
    {
        copy_audio();
        extension_call::prepare_directory();
    }
};

TEST_F(extension_call_with_ringback, the_caller_hears_ringback_with_183_while_the_phone_rings)
{
    call_and_talk("tests/ivr/scenarios/uac_extension_call_ringback.xml", {}, 2000);
    bool session = false;
    for (const std::string& m : received())
        if (m.rfind("SIP/2.0 183", 0) == 0 && sip_header_of(m, "Content-Type") == "application/sdp" &&
            m.find("\nm=audio ") != std::string::npos)
            session = true;
    EXPECT_TRUE(session) << "the 183 carries the session of the ringback\n" << failure_text();

    // What reached 41's media port before 42's voice: the ringback, two
    // seconds of it, a tone and not one repeated byte of silence.
    int ringback = 0;
    std::set<unsigned char> bytes;
    for (const tshark_rtp_packet& p : tshark_rtp_packets(at_caller)) {
        if (of_stream(p.payload, callee_mark))
            break;
        ringback++;
        bytes.insert(p.payload.begin(), p.payload.end());
    }
    EXPECT_GE(ringback, 60) << log_text();
    EXPECT_GT(bytes.size(), 4u) << "the ringback is a tone";
}

// 41 and 42 have passwords and the daemon takes no empty one: both register
// with Digest, and 41's INVITE is challenged before it goes through; a
// wrong answer is refused. 43 has no password, and its INVITE is stopped
// unanswered.
const char* const caller_password = "caller-41-secret";
const char* const callee_password = "callee-42-secret";

class extension_call_with_digest : public extension_call {
protected:
    std::string extra_settings() const override
    {
        return extension_call::extra_settings() + "<allow_empty_passwords>false</allow_empty_passwords>";
    }
    void prepare_directory() override
    {
        write_domain_rows(dir, 1, "localhost");
        write_account_rows(dir, 41, 1, "extensions", "41", {{"password", caller_password}});
        write_account_rows(dir, 42, 1, "extensions", "42", {{"password", callee_password}});
        write_account_rows(dir, 43, 1, "extensions", "43");
    }

    // The user registers a binding at the port, challenged and answering
    // with the password.
    void register_with_digest(const std::string& user, const std::string& password, int binding_port)
    {
        std::string register_folder = folder() + "/register-" + user;
        mkdir(register_folder.c_str(), 0700);
        pid_t registering = sipp_start("tests/ivr/scenarios/uac_register_digest.xml", free_tcp_udp_port(),
                                       register_folder, sip_port,
                                       {"-key", "user", user, "-key", "phone_port", std::to_string(binding_port),
                                        "-au", user, "-ap", password});
        EXPECT_EQ(sipp_exit_code(registering, 30), 0) << slurp_file(register_folder + "/sipp.txt") << log_text();
    }
    // 42's phone and 41's caller both register before the call.
    void register_callee(int phone_port) override
    {
        register_with_digest("42", callee_password, phone_port);
        register_with_digest("41", caller_password, sipp_port);
    }
};

TEST_F(extension_call_with_digest, two_phones_registered_with_digest_talk_through_the_daemon)
{
    call_and_talk("tests/ivr/scenarios/uac_extension_call_digest.xml",
                  {"-au", "41", "-ap", caller_password, "-auth_uri", "42@localhost"}, 300);
    std::string log = log_text();
    EXPECT_EQ(log.find(caller_password), std::string::npos) << "no password in the log";
    EXPECT_EQ(log.find(callee_password), std::string::npos) << "no password in the log";
}

TEST_F(extension_call_with_digest, a_wrong_password_is_refused_and_42_never_rings)
{
    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_ringing_until_cancel.xml", phone_folder);
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_wrong_password.xml", sipp_port, folder(), sip_port,
                      {"-au", "41", "-ap", "not-the-password", "-auth_uri", "42@localhost", "-mi", "127.0.0.1",
                       "-mp", std::to_string(free_media_port())});
    EXPECT_EQ(sipp_result(), 0) << "41 is challenged and then refused\n" << failure_text();
    std::vector<std::string> answers = received();
    ASSERT_FALSE(answers.empty()) << failure_text();
    EXPECT_EQ(sip_header_of(answers.back(), "Warning"), "399 localhost Password does not match") << answers.back();
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_EQ(sipp_messages(phone_folder).find("INVITE sip:42@"), std::string::npos) << "42 never rings";
    stop(phone);
}

TEST_F(extension_call_with_digest, an_extension_without_a_password_cannot_call)
{
    int port = 0;
    int fd = loopback_udp_socket(port);
    ASSERT_GE(fd, 0);
    std::string from = "127.0.0.1:" + std::to_string(port);
    udp_send_to(fd, sip_port,
                "INVITE sip:42@localhost SIP/2.0\r\nVia: SIP/2.0/UDP " + from +
                    ";branch=z9hG4bK-empty\r\nFrom: <sip:43@localhost>;tag=empty\r\nTo: <sip:42@localhost>\r\n"
                    "Call-ID: empty-password\r\nCSeq: 1 INVITE\r\nContact: <sip:43@" + from + ">\r\n"
                    "Max-Forwards: 70\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(wait_log("Digest: empty password for INVITE request from " + from + ", stopped", 10)) << log_text();
    // Whatever came back, nothing took or refused the call.
    for (std::string answer = udp_receive(fd, 1000); !answer.empty(); answer = udp_receive(fd, 1000))
        EXPECT_EQ(answer.rfind("SIP/2.0 1", 0), 0u) << answer;
    close(fd);
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
}

}  // namespace extension_call_daemon_test_file
