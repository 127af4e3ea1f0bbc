// From outside, a call from 41 to hunt group 400: 201 and 202 ring until they
// are cancelled, 203 (second stage, after 4 seconds) answers after a second
// of ringing. The caller gets the answer, 201 and 202 are cancelled (each
// after its one INVITE), the caller's voice reaches 203's media port and
// 203's reaches the caller's (tshark on lo), and 203 gets the caller's BYE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/tshark_capture.h"

namespace hunt_answer_daemon_test {

const unsigned char caller_mark = 0x40;
const unsigned char member_mark = 0xc0;

// The captured packets whose payload is the stream of the mark.
int packets_of(const tshark_capture& capture, unsigned char mark)
{
    int packets = 0;
    for (const std::string& line : capture.rtp_fields({"frame.time_relative", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 2)
            continue;
        std::string payload = tshark_bytes(f[1]);
        if (payload.size() == 160 && (unsigned char)payload[0] == rtp_pcap_payload_byte(mark, 0) &&
            (unsigned char)payload[7] == rtp_pcap_payload_byte(mark, 7))
            packets++;
    }
    return packets;
}

class hunt_answer : public hunt_daemon_test {
protected:
    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><ring180>true</ring180>";
    }
    row_cells group_cells() const override
    {
        return {{"st1_ext", "201 202"}, {"st1_dur", "4"}, {"st2_ext", "202 203"}, {"st2_dur", "10"}};
    }
};

TEST_F(hunt_answer, the_second_stage_member_answers_and_talks_with_the_caller)
{
    std::string caller_pcap = folder() + "/caller.pcap";
    std::string member_pcap = folder() + "/member.pcap";
    ASSERT_TRUE(write_rtp_pcap(caller_pcap, 150, caller_mark));
    ASSERT_TRUE(write_rtp_pcap(member_pcap, 150, member_mark));
    int caller_media = free_media_port();
    int member_media = free_media_port();
    tshark_capture at_member, at_caller;
    ASSERT_TRUE(at_member.start(folder(), "member-media", member_media));
    ASSERT_TRUE(at_caller.start(folder(), "caller-media", caller_media));

    std::string folders[3];
    pid_t phones[3];
    phones[0] = start_member(201, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", folders[0]);
    phones[1] = start_member(202, "tests/ivr/scenarios/uas_ringing_until_cancel.xml", folders[1]);
    phones[2] = start_member(203, "tests/ivr/scenarios/uas_answering_callee_talking.xml", folders[2],
                             {"-key", "pcap", member_pcap, "-mi", "127.0.0.1", "-mp", std::to_string(member_media),
                              "-d", "1000"});
    for (pid_t p : phones)
        ASSERT_GT(p, 0);
    sipp = sipp_start("tests/distribution/scenarios/uac_group_call_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "400", "-key", "pcap", caller_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(caller_media)});
    EXPECT_EQ(sipp_result(), 0) << "41 gets the answer and its BYE is taken\n" << failure_text();
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << 201 + i << "\n"
                                                    << slurp_file(folders[i] + "/sipp.txt") << log_text();
    at_member.stop();
    at_caller.stop();

    std::string a = sipp_messages(folders[0]), b = sipp_messages(folders[1]), c = sipp_messages(folders[2]);
    EXPECT_EQ(count_requests(a, "INVITE"), 1) << a;
    EXPECT_EQ(count_requests(b, "INVITE"), 1) << b;
    EXPECT_EQ(count_requests(a, "CANCEL"), 1) << a;
    EXPECT_EQ(count_requests(b, "CANCEL"), 1) << b;
    EXPECT_EQ(count_requests(c, "BYE"), 1) << c;
    // 202 rang on through the stage change until 203 answered.
    std::string caller = sipp_messages(folder());
    double answer = sipp_first_time(caller, true, "SIP/2.0 200 ");
    ASSERT_GT(answer, 0) << caller;
    EXPECT_NEAR(sipp_first_time(b, true, "CANCEL ") - answer, 0.0, 0.5) << b;

    EXPECT_GE(packets_of(at_member, caller_mark), 100) << log_text();
    EXPECT_GE(packets_of(at_caller, member_mark), 100) << log_text();
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

}  // namespace hunt_answer_daemon_test
