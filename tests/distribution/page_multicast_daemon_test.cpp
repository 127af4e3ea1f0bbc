// From outside, a page of a group in multicast mode sent to a unicast `ip`
// on 127.0.0.1 (no multicast route needed): 41 pages group 455 (`codec`
// "PCMU") speaking 700 Hz in PCMA; the group's address receives RTP of
// payload type 0 in which sox finds the 700 Hz. A multicast group with an
// empty `perm` lets nobody page: 403. And the real group: in a private
// network namespace whose loopback carries multicast, group 457 sends to
// 239.1.2.3:5000, where a receiver that joined the group
// (tests/media/multicast_receiver.py) reads the pager's 700 Hz as PCMU RTP.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sstream>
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

// Four seconds of 700 Hz in A-law made by sox, as the pager's capture in
// folder; "" when it could not be made.
std::string four_seconds_of_700(const std::string& folder)
{
    std::string tone = folder + "/pager.al";
    command_output("sox -n -r 8000 -c 1 -t al '" + tone + "' synth 4 sine 700 vol 0.5");
    std::ifstream in(tone, std::ios::binary);
    std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string pager_pcap = folder + "/pager.pcap";
    if (samples.size() != 32000u ||
        !write_rtp_pcap_bytes(pager_pcap, 200, 0x40, [&](int i, int j) { return (unsigned char)samples[i * 160 + j]; }))
        return "";
    return pager_pcap;
}

// Whether the mu-law holds 700 Hz at least 100 times as strong as 400 and
// 1000 Hz; the powers into out.
bool holds_700(const std::string& ulaw, const std::string& file, std::string& out)
{
    std::ofstream(file, std::ios::binary) << ulaw;
    std::vector<double> power = band_powers("-t ul -r 8000 -c 1 '" + file + "'", {700, 400, 1000});
    out = std::to_string(power[0]) + " " + std::to_string(power[1]) + " " + std::to_string(power[2]);
    return power[0] > 100 * power[1] && power[0] > 100 * power[2];
}

TEST_F(page_multicast, the_groups_address_receives_the_pager_in_the_groups_codec)
{
    std::string pager_pcap = four_seconds_of_700(folder());
    ASSERT_NE(pager_pcap, "");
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
    std::string powers;
    EXPECT_TRUE(holds_700(ulaw, folder() + "/group.ul", powers)) << powers;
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

// The daemon, the pager and the receiver in a network namespace of their
// own whose loopback carries multicast (the host's routes stay as they are).
class page_multicast_group : public hunt_daemon_test {
protected:
    int home_namespace = -1;

    std::string extra_settings() const override
    {
        return "<codec_preference>8</codec_preference><mcast_addresses>127.0.0.1</mcast_addresses>";
    }
    row_cells group_cells() const override { return {{"st1_ext", "201"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 457, 1, "hoots", "457",
                           {{"mode", "multicast"}, {"codec", "PCMU"}, {"ip", "239.1.2.3:5000"}, {"perm", "*"}});
        copy_audio();
    }
    void SetUp() override
    {
        home_namespace = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(home_namespace, 0);
        if (unshare(CLONE_NEWNET) != 0)
            GTEST_SKIP() << "no private network namespace here (errno " << errno << ")";
        ASSERT_EQ(system("ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo"), 0);
        hunt_daemon_test::SetUp();
    }
    void TearDown() override
    {
        hunt_daemon_test::TearDown();
        if (home_namespace >= 0) {
            EXPECT_EQ(setns(home_namespace, CLONE_NEWNET), 0);
            close(home_namespace);
        }
    }
};

TEST_F(page_multicast_group, a_receiver_in_the_group_hears_the_pager)
{
    std::string pager_pcap = four_seconds_of_700(folder());
    ASSERT_NE(pager_pcap, "");
    // The receiver stops by itself once it has 100 datagrams, or after its
    // own long window; the timeout only ends one that hangs.
    std::string receiver = "timeout 300 python3 '" + std::string(PBX_SOURCE_DIR) +
                           "/tests/media/multicast_receiver.py' 239.1.2.3 5000 100 120";
    FILE* heard = popen(receiver.c_str(), "r");
    ASSERT_NE(heard, nullptr);
    char line[4096];
    ASSERT_NE(fgets(line, sizeof line, heard), nullptr);
    ASSERT_EQ(std::string(line), "ready\n");
    sipp = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "457", "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port()), "-d", "5000"});
    std::string ulaw;
    int packets = 0, other_types = 0;
    while (fgets(line, sizeof line, heard)) {
        std::istringstream in(line);
        std::string source, ssrc, payload;
        int source_port = 0, length = 0, version = 0, marker = 0, type = -1;
        unsigned seq = 0, timestamp = 0;
        if (!(in >> source >> source_port >> length >> version >> marker >> type >> seq >> timestamp >> ssrc >>
              payload))
            continue;
        packets++;
        if (type != 0) {
            other_types++;
            continue;
        }
        ulaw += tshark_bytes(payload);
    }
    pclose(heard);
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    ASSERT_EQ(packets, 100) << log_text();
    EXPECT_EQ(other_types, 0);
    std::string powers;
    EXPECT_TRUE(holds_700(ulaw, folder() + "/group.ul", powers)) << powers;
}

}  // namespace page_multicast_daemon_test
