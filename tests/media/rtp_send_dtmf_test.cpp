// A key that the source's channel carries leaves the port as RFC 4733
// packets on the event's start timestamp, one packet interval longer each
// time and three end packets under one sequence number; without a
// telephone-event payload type it leaves as the key's two tones in the voice
// codec, heard by our own Goertzel filters and by an independent FFT.
#include <cmath>
#include <fstream>

#include "codecs/transcoder.h"
#include "media/dtmf.h"
#include "media/dtmf_goertzel.h"
#include "tests/common/command_output.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/test_paths.h"
#include "tests/media/rtp_send_fixture.h"

namespace rtp_send_dtmf_test {

using rtp_send_fixture::sent_packet;

class rtp_send_dtmf : public rtp_send_test {
protected:
    // The source's event as the receive path queues it: its timestamp is the key.
    void queue_event(char event, uint32_t source_ts = 0x01020304)
    {
        call_port::queue_dtmf_event(port(), source, channel_destination, source_ts,
                                    rtp_receive_fixture::rtp_ssrc_bytes(source_ts), event);
    }
    // The end the source received: the receive path empties the channel.
    void end_event() { call_port::clear_channel(port(), source, channel_destination); }
};

TEST_F(rtp_send_dtmf, an_event_over_three_packets_then_three_end_packets)
{
    connect_source();
    call_port& cp = port();
    uint32_t seq0 = cp.tx_seq, ts0 = cp.tx_ts;
    queue_event(5);
    steps(3);
    end_event();
    steps(1);
    str voice((unsigned char)0x33, 80);
    queue(codec_ulaw, voice);
    queue(codec_ulaw, voice);
    steps(1);

    std::vector<sent_packet> got = take(7);
    ASSERT_EQ(got.size(), 7u);
    const int durations[] = {160, 320, 480, 640, 640, 640};
    const int seq_steps[] = {0, 1, 2, 3, 3, 3};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].payload_type, 101);
        EXPECT_EQ(got[i].ts, ts0);
        EXPECT_EQ(got[i].seq, (int)((seq0 + (uint32_t)seq_steps[i]) & 0xFFFF));
        EXPECT_EQ(got[i].marker, i == 0);
        ASSERT_EQ(got[i].payload.length(), 4);
        EXPECT_EQ(got[i].payload.at(0), 5);
        EXPECT_EQ(got[i].payload.at(1), i >= 3 ? 0x8A : 0x0A);
        EXPECT_EQ(got[i].payload.at(2) << 8 | got[i].payload.at(3), durations[i]);
    }
    // The voice after the event: marker, the next sequence number, the
    // timestamp past the four event intervals.
    EXPECT_EQ(got[6].payload_type, 0);
    EXPECT_TRUE(got[6].marker);
    EXPECT_EQ(got[6].seq, (int)((seq0 + 4) & 0xFFFF));
    EXPECT_EQ(got[6].ts, ts0 + 4u * 160u);
    EXPECT_EQ(got[6].payload, voice + voice);
    EXPECT_EQ(cp.tx_packets, 7u);
    EXPECT_EQ(cp.tx_octets, 6u * 4u + 160u);
    EXPECT_TRUE(cp.tx_event_key.empty());
}

TEST_F(rtp_send_dtmf, a_new_event_starts_on_its_own_timestamp)
{
    connect_source();
    call_port& cp = port();
    queue_event(1, 1000);
    steps(2);
    uint32_t second_start = cp.tx_ts;
    queue_event(2, 2000);
    steps(1);
    std::vector<sent_packet> got = take(3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2].payload.at(0), 2);
    EXPECT_EQ(got[2].ts, second_start);
    EXPECT_EQ(got[2].payload.at(2) << 8 | got[2].payload.at(3), 160);
}

// The two strongest of the eight key frequencies in the samples, by our own
// Goertzel filters.
static void rtp_send_dtmf_strongest(const str& samples, int& out_low, int& out_high)
{
    std::vector<int> x;
    for (int i = 0; i + 1 < samples.length(); i += 2)
        x.push_back((int16_t)(samples.at(i) | samples.at(i + 1) << 8));
    int coefficients[8];
    for (int f = 0; f < 8; f++)
        coefficients[f] = (int)std::lround(2 * std::cos(2 * M_PI * dtmf_frequency(f) / 8000.0) * 32768);
    int64_t powers[goertzel_most_frequencies] = {};
    goertzel_powers(x.data(), 160, coefficients, 8, powers);
    int best_low = 0, best_high = 4;
    for (int f = 0; f < 4; f++)
        if (powers[f] > powers[best_low])
            best_low = f;
    for (int f = 4; f < 8; f++)
        if (powers[f] > powers[best_high])
            best_high = f;
    out_low = dtmf_frequency(best_low);
    out_high = dtmf_frequency(best_high);
}

TEST_F(rtp_send_dtmf, without_telephone_event_the_key_is_sent_as_tones)
{
    connect_source();
    call_port& cp = port();
    cp.codec_map.clear();
    cp.codec_map.add(0, codec_ulaw);
    queue_event(5);
    steps(3);
    end_event();
    steps(1);
    std::vector<sent_packet> got = take(4);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_FALSE(more_waiting());

    transcoder decoder;
    str samples;
    for (const sent_packet& p : got) {
        EXPECT_EQ(p.payload_type, 0);
        ASSERT_EQ(p.payload.length(), 160);
        str block;
        decoder.decode(block, codec_ulaw, p.payload, true);
        samples.append(block);
    }
    int low = 0, high = 0;
    rtp_send_dtmf_strongest(samples, low, high);
    EXPECT_EQ(low, 770);
    EXPECT_EQ(high, 1336);

    scratch_directory dir("rtp-send-dtmf");
    std::string raw = dir.file("five.raw");
    std::ofstream(raw, std::ios::binary).write(samples.data(), samples.length());
    std::string peaks = command_output("python3 '" + std::string(PBX_SOURCE_DIR) + "/tests/media/dtmf_tone_peaks.py' '" + raw + "'");
    double fft_low = 0, fft_high = 0, third_db = 0;
    ASSERT_EQ(sscanf(peaks.c_str(), "%lf %lf %lf", &fft_low, &fft_high, &third_db), 3) << peaks;
    EXPECT_NEAR(fft_low, 770, 0.015 * 770);
    EXPECT_NEAR(fft_high, 1336, 0.015 * 1336);
}

}  // namespace rtp_send_dtmf_test
