// From outside, a whole call between two extensions through the attendant:
// 42's registered phone gets one INVITE and rings, 41 hears the ringing
// (180), 42 answers and 41 gets the answer; tshark on lo sees each phone's
// voice reach the other through the daemon, 50 packets a second each way;
// 41's BYE is answered and reaches 42; the call leaves its record with a
// talking time and no call object or leg.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/calls/extension_call_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/tshark_capture.h"

namespace extension_call_daemon_test_file {

const unsigned char caller_mark = 0x40;
const unsigned char callee_mark = 0xc0;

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
        if (f.size() < 2)
            continue;
        std::string payload = tshark_bytes(f[1]);
        if (payload.size() != 160 || (unsigned char)payload[0] != rtp_pcap_payload_byte(mark, 0) ||
            (unsigned char)payload[7] != rtp_pcap_payload_byte(mark, 7))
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
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180>";
    }
};

TEST_F(extension_call, two_phones_talk_through_the_daemon_and_the_call_leaves_its_record)
{
    std::string caller_pcap = folder() + "/caller.pcap";
    std::string callee_pcap = folder() + "/callee.pcap";
    ASSERT_TRUE(write_rtp_pcap(caller_pcap, 200, caller_mark));
    ASSERT_TRUE(write_rtp_pcap(callee_pcap, 200, callee_mark));
    int caller_media = free_media_port();
    int phone_media = free_media_port();
    tshark_capture at_phone;
    ASSERT_TRUE(at_phone.start(folder(), "phone-media", phone_media));
    tshark_capture at_caller;
    ASSERT_TRUE(at_caller.start(folder(), "caller-media", caller_media));

    std::string phone_folder;
    pid_t phone = start_registered_phone("tests/ivr/scenarios/uas_answering_callee_talking.xml", phone_folder,
                                         {"-key", "pcap", callee_pcap, "-mi", "127.0.0.1", "-mp",
                                          std::to_string(phone_media)});
    ASSERT_GT(phone, 0);
    sipp = sipp_start("tests/ivr/scenarios/uac_extension_call_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "pcap", caller_pcap, "-mi", "127.0.0.1", "-mp", std::to_string(caller_media)});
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

    // 41's voice reaches 42, 42's reaches 41: every packet of each stream,
    // 50 a second.
    stream_seen to_phone = stream_of(at_phone, caller_mark);
    stream_seen to_caller = stream_of(at_caller, callee_mark);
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
    send_all(bus.fd, "!Rows\ttable=legs\n!Rows\ttable=cobjs\n");
    EXPECT_NE(bus.wait_for("rows legs 0", 10), "") << log_text();
    EXPECT_NE(bus.wait_for("rows cobjs 0", 10), "") << log_text();
}

}  // namespace extension_call_daemon_test_file
