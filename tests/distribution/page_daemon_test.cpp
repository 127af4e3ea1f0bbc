// From outside, 41 pages group 450 (`ext` "202 41 203"): the pager is
// answered at once, 202 and 203 (sipp phones answering by themselves) each
// get one INVITE, the pager's voice reaches their media ports (tshark on lo),
// 41 is never called, the tones are found, and after the pager's BYE each
// member gets a BYE (after its end tone); no call or leg is left. Each
// member's INVITE asks it to answer by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/tshark_capture.h"

namespace page_daemon_test {

const unsigned char pager_mark = 0x40;
const unsigned char member_mark = 0xc0;

int pager_packets(const tshark_capture& capture)
{
    int packets = 0;
    for (const std::string& line : capture.rtp_fields({"frame.time_relative", "rtp.payload"})) {
        std::vector<std::string> f = tshark_split(line);
        if (f.size() < 2)
            continue;
        std::string payload = tshark_bytes(f[1]);
        if (payload.size() == 160 && (unsigned char)payload[0] == rtp_pcap_payload_byte(pager_mark, 0) &&
            (unsigned char)payload[7] == rtp_pcap_payload_byte(pager_mark, 7))
            packets++;
    }
    return packets;
}

class page_daemon : public hunt_daemon_test {
protected:
    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "201"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 450, 1, "hoots", "450", {{"ext", "202 41 203"}, {"perm", "*"}});
        copy_audio();
    }
};

TEST_F(page_daemon, the_pager_is_heard_by_every_registered_member_and_each_gets_a_bye)
{
    std::string pager_pcap = folder() + "/pager.pcap";
    std::string member_pcap = folder() + "/member.pcap";
    ASSERT_TRUE(write_rtp_pcap(pager_pcap, 250, pager_mark));
    ASSERT_TRUE(write_rtp_pcap(member_pcap, 50, member_mark));
    int pager_media = free_media_port();
    int media[2] = {free_media_port(), free_media_port()};
    tshark_capture at_member[2];
    for (int i = 0; i < 2; i++)
        ASSERT_TRUE(at_member[i].start(folder(), "member-media" + std::to_string(i), media[i]));

    std::string folders[2];
    pid_t phones[2];
    for (int i = 0; i < 2; i++) {
        phones[i] = start_member(202 + i, "tests/ivr/scenarios/uas_answering_callee_talking.xml", folders[i],
                                 {"-key", "pcap", member_pcap, "-mi", "127.0.0.1", "-mp", std::to_string(media[i]),
                                  "-d", "200"});
        ASSERT_GT(phones[i], 0);
    }
    sipp = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "450", "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(pager_media), "-d", "5000"});
    EXPECT_EQ(sipp_result(), 0) << "41 gets the answer and its BYE is taken\n" << failure_text();
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(sipp_exit_code(phones[i], 40), 0) << 202 + i << "\n"
                                                    << slurp_file(folders[i] + "/sipp.txt") << log_text();
    for (tshark_capture& c : at_member)
        c.stop();

    std::string pager = sipp_messages(folder());
    EXPECT_EQ(count_requests(pager, "INVITE"), 0) << pager;
    for (int i = 0; i < 2; i++) {
        std::string m = sipp_messages(folders[i]);
        EXPECT_EQ(count_requests(m, "INVITE"), 1) << m;
        // The built-in intercom tone's header for a phone it names no family of.
        EXPECT_NE(m.find("\nAnswer-Mode: Auto"), std::string::npos) << m;
        EXPECT_EQ(count_requests(m, "BYE"), 1) << m;
        EXPECT_GE(pager_packets(at_member[i]), 50) << 202 + i << "\n" << log_text();
    }
    // The begin and end tones were found and played.
    EXPECT_EQ(log_text().find("not found for paging"), std::string::npos) << log_text();
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

}  // namespace page_daemon_test
