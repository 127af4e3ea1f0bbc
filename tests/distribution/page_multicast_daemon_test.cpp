// From outside, a page of a group in multicast mode sent to a unicast `ip`
// on 127.0.0.1 (no multicast route needed): 41 pages group 455 (`codec`
// "PCMU") speaking 700 Hz in PCMA; the group's address receives RTP of
// payload type 0 in which sox finds the 700 Hz. A multicast group with an
// empty `perm` lets nobody page: 403.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/command_output.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/tshark_capture.h"
#include "tests/ivr/tone_bands.h"

namespace page_multicast_daemon_test {

class page_multicast : public hunt_daemon_test {
protected:
    int group_port = 0;

    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "201"}}; }
    void prepare_more() override
    {
        group_port = free_media_port();
        std::string ip = "127.0.0.1:" + std::to_string(group_port);
        write_account_rows(dir, 455, 1, "hoots", "455",
                           {{"mode", "multicast"}, {"codec", "PCMU"}, {"ip", ip}, {"perm", "*"}});
        write_account_rows(dir, 456, 1, "hoots", "456", {{"mode", "multicast"}, {"codec", "PCMU"}, {"ip", ip}});
        copy_audio();
    }
};

TEST_F(page_multicast, the_groups_address_receives_the_pager_in_the_groups_codec)
{
    std::string tone = folder() + "/pager.al";
    command_output("sox -n -r 8000 -c 1 -t al '" + tone + "' synth 4 sine 700 vol 0.5");
    std::ifstream in(tone, std::ios::binary);
    std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(samples.size(), 32000u);
    std::string pager_pcap = folder() + "/pager.pcap";
    ASSERT_TRUE(write_rtp_pcap_bytes(pager_pcap, 200, 0x40,
                                     [&](int i, int j) { return (unsigned char)samples[i * 160 + j]; }));
    tshark_capture at_group;
    ASSERT_TRUE(at_group.start(folder(), "group-media", group_port));
    sipp = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "455", "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port()), "-d", "5000"});
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    at_group.stop();

    std::string ulaw;
    int other_types = 0, packets = 0;
    for (const tshark_rtp_packet& p : tshark_rtp_packets(at_group)) {
        packets++;
        if (p.payload_type == 0)
            ulaw += p.payload;
        else
            other_types++;
    }
    EXPECT_GE(packets, 100) << log_text();
    EXPECT_EQ(other_types, 0);
    std::string file = folder() + "/group.ul";
    std::ofstream(file, std::ios::binary) << ulaw;
    std::vector<double> power = band_powers("-t ul -r 8000 -c 1 '" + file + "'", {700, 400, 1000});
    EXPECT_GT(power[0], 100 * power[1]) << power[0] << " " << power[1];
    EXPECT_GT(power[0], 100 * power[2]) << power[0] << " " << power[2];
}

TEST_F(page_multicast, an_empty_perm_lets_nobody_page)
{
    sipp = sipp_start("tests/distribution/scenarios/uac_group_call_refused.xml", sipp_port, folder(), sip_port,
                      {"-key", "from", "41", "-key", "to", "456"});
    ASSERT_EQ(sipp_result(), 0) << failure_text();
    std::string status;
    for (const std::string& m : received())
        if (m.rfind("SIP/2.0 4", 0) == 0)
            status = m.substr(0, m.find_first_of("\r\n"));
    EXPECT_EQ(status, "SIP/2.0 403 Permission Denied") << log_text();
    EXPECT_TRUE(bus.wait_rows("cobjs", 0, 10)) << log_text();
}

}  // namespace page_multicast_daemon_test
