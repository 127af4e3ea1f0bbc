// From outside, a page to real softphones on auto-answer: baresip 202 and
// 203 register (Digest with empty passwords allowed) and answer the page's
// calls by themselves; 41 (sipp) pages 450 and talks 700 Hz, which sox finds
// in the RTP each phone receives; after the pager's BYE both calls close.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "hunt_daemon.h"
#include "tests/common/baresip_peer.h"
#include "tests/common/command_output.h"
#include "tests/common/rtp_pcap.h"
#include "tests/common/tshark_capture.h"
#include "tests/ivr/tone_bands.h"

namespace page_baresip_daemon_test {

// Pages two baresip phones through the running daemon and measures whether the pager's tone
// arrives in their RTP. The phones must be registered and the captures running before sipp places
// the page, or the calls or their first packets would be missed. After the pager hangs up, the
// test waits for both phones to close and for the leg rows to go, then turns the captured payload
// into audio files and compares the power at three frequencies.
class page_baresip : public hunt_daemon_test {
protected:
    baresip_peer phones[2];
    int media[2] = {0, 0};

    std::string extra_settings() const override { return "<codec_preference>8</codec_preference>"; }
    row_cells group_cells() const override { return {{"st1_ext", "201"}}; }
    void prepare_more() override
    {
        write_account_rows(dir, 450, 1, "hoots", "450", {{"ext", "202 203"}, {"perm", "*"}});
        copy_audio();
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a failed ASSERT, so the phones are stopped on that path
        // too.
        for (baresip_peer& p : phones)
            p.stop();
        hunt_daemon_test::TearDown();
    }
};

TEST_F(page_baresip, phones_on_auto_answer_take_the_page_and_hear_the_pager)
{
    std::string quiet = folder() + "/quiet.wav";
    // The phones need something to send: a minute of very faint 300 Hz, a frequency that is not
    // among those measured below.
    command_output("sox -n -r 8000 -c 1 -b 16 '" + quiet + "' synth 60 sine 300 vol 0.001 2>&1");
    tshark_capture at_phone[2];
    for (int i = 0; i < 2; i++) {
        media[i] = free_media_port();
        std::string user = std::to_string(202 + i);
        ASSERT_TRUE(phones[i].start(user + "@localhost", "", sip_port,
                                    {"rtp_ports " + std::to_string(media[i]) + "-" + std::to_string(media[i] + 3),
                                     "audio_source aufile," + quiet}))
            << phones[i].output();
        // The page needs a registered contact to call, so the test ends here if the phone has no
        // binding.
        ASSERT_TRUE(phones[i].wait_for("[1 binding]", 20)) << phones[i].output() << log_text();
        at_phone[i].port = media[i];
        // The phone may use any of the four ports in its `rtp_ports` range, so the capture is told
        // of them all, matching the filter below.
        for (int port = media[i]; port < media[i] + 4; port++)
            at_phone[i].more_ports.push_back(port);
        ASSERT_TRUE(at_phone[i].start_filtered(folder(), "phone-media" + user,
                                               "udp dst portrange " + std::to_string(media[i]) + "-" +
                                                   std::to_string(media[i] + 3)));
    }

    // Two seconds of silence (the begin tone), then three of 700 Hz.
    std::string tone = folder() + "/pager.al";
    command_output("sox -n -r 8000 -c 1 -t al '" + tone + "' synth 3 sine 700 vol 0.5");
    std::ifstream in(tone, std::ios::binary);
    std::string samples((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Three seconds at 8000 samples a second and one byte a sample make 24000 bytes.
    ASSERT_EQ(samples.size(), 24000u);
    samples = std::string(16000, '\xd5') + samples;
    std::string pager_pcap = folder() + "/pager.pcap";
    // The 16000 bytes of silence and 24000 of tone make 40000, which is 250 packets of 160 bytes,
    // so the last index read is 39999. At 20 ms a packet this lasts the five seconds given to sipp
    // as -d.
    ASSERT_TRUE(write_rtp_pcap_bytes(pager_pcap, 250, 0x40,
                                     [&](int i, int j) { return (unsigned char)samples[i * 160 + j]; }));
    sipp = sipp_start("tests/distribution/scenarios/uac_page_talking.xml", sipp_port, folder(), sip_port,
                      {"-key", "to", "450", "-key", "pcap", pager_pcap, "-mi", "127.0.0.1", "-mp",
                       std::to_string(free_media_port()), "-d", "5000"});
    for (baresip_peer& p : phones)
        EXPECT_TRUE(p.wait_for("CALL_ESTABLISHED", 20)) << p.control_text() << log_text();
    EXPECT_EQ(sipp_result(), 0) << failure_text();
    for (baresip_peer& p : phones)
        EXPECT_TRUE(p.wait_for("CALL_CLOSED", 20)) << p.control_text() << log_text();
    EXPECT_TRUE(bus.wait_rows("legs", 0, 10)) << log_text();
    for (int i = 0; i < 2; i++) {
        at_phone[i].stop();
        std::string alaw, ulaw;
        // Payload type 8 is A-law and 0 is mu-law; packets of another type add nothing.
        for (const tshark_rtp_packet& p : tshark_rtp_packets(at_phone[i]))
            (p.payload_type == 8 ? alaw : ulaw) += p.payload_type == 8 || p.payload_type == 0 ? p.payload : "";
        // The codec with more bytes is the one measured, and A-law wins a tie.
        bool a = alaw.size() >= ulaw.size();
        std::string file = folder() + "/phone" + std::to_string(i) + (a ? ".al" : ".ul");
        std::ofstream(file, std::ios::binary) << (a ? alaw : ulaw);
        // The files are raw and have no header, so sox must be told the encoding, the rate and the
        // channel count.
        std::vector<double> power =
            band_powers(std::string(a ? "-t al" : "-t ul") + " -r 8000 -c 1 '" + file + "'", {700, 400, 1000});
        // 400 and 1000 Hz lie 300 Hz to either side of the tone; a factor of 100 in power is 20
        // dB, which broadband noise would not reach.
        EXPECT_GT(power[0], 100 * power[1]) << 202 + i << ": " << power[0] << " " << power[1];
        EXPECT_GT(power[0], 100 * power[2]) << 202 + i << ": " << power[0] << " " << power[2];
    }
}

}  // namespace page_baresip_daemon_test
