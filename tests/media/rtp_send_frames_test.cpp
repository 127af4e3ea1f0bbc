// What a port sends of the frames its source queued: frames already in its
// send codec leave byte for byte (no decoding or encoding, as a re-encoded
// 0x7F would come out as 0xFF); frames of another codec are decoded and
// coded again, checked against Python's own G.711 conversion; two sources
// are mixed, saturating at the sample limits.
#include <cstdio>

#include "media/pcm_ops.h"
#include "tests/common/command_output.h"
#include "tests/media/rtp_send_fixture.h"

namespace rtp_send_frames_test {

using rtp_send_fixture::sent_packet;

class rtp_send_frames : public rtp_send_test {};

static str rtp_send_frames_bytes(int first, int n)
{
    str s;
    for (int i = 0; i < n; i++)
        s.append((char)(u8)(first + i));
    return s;
}

static std::string rtp_send_frames_hex(const str& s)
{
    std::string out;
    char two[3];
    for (int i = 0; i < s.length(); i++) {
        snprintf(two, sizeof two, "%02x", s.at(i));
        out += two;
    }
    return out;
}

TEST_F(rtp_send_frames, a_frame_in_the_send_codec_leaves_byte_identical)
{
    connect_source();
    str a = rtp_send_frames_bytes(0x40, 80);    // holds 0x7F, which coding would change
    str b = rtp_send_frames_bytes(0x90, 80);
    queue(codec_ulaw, a);
    queue(codec_ulaw, b);
    steps(1);
    std::vector<sent_packet> got = take(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload_type, 0);
    EXPECT_EQ(got[0].payload, a + b);
    EXPECT_EQ(port().tx_payload_bytes, 160);
}

TEST_F(rtp_send_frames, a_frame_in_another_codec_is_decoded_and_coded_again)
{
    connect_source();
    str a = rtp_send_frames_bytes(0x00, 80);
    str b = rtp_send_frames_bytes(0xA0, 80);
    queue(codec_alaw, a);
    queue(codec_alaw, b);
    steps(1);
    std::vector<sent_packet> got = take(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload_type, 0);
    std::string expected = command_output("python3 -W ignore -c \"import audioop,sys; "
                                          "d=bytes.fromhex(sys.argv[1]); "
                                          "print(audioop.lin2ulaw(audioop.alaw2lin(d,2),2).hex())\" " +
                                          rtp_send_frames_hex(a + b));
    ASSERT_EQ(expected.size(), 321u);
    EXPECT_EQ(rtp_send_frames_hex(got[0].payload), expected.substr(0, 320));
}

TEST_F(rtp_send_frames, two_sources_are_mixed_and_saturate)
{
    call_port& cp = port();
    cp.codec_map.add(96, codec_linear);
    cp.chosen_codec = codec_linear;
    cp.packet_ms = 10;
    int second = open_dialog("tx-second", "local-3", "remote-3");
    ASSERT_GE(second, 0);
    connect_source();
    call_port::open_channel(cp, second, channel_destination);
    const int values[][2] = {{1000, 234}, {30000, 30000}, {-30000, -30000}, {-32767, -1}};
    for (const auto& v : values) {
        queue(codec_linear, rtp_send_fixture::constant_samples(v[0], 80));
        call_port::append_frame(cp, second, channel_destination, (uint32_t)codec_linear,
                                rtp_send_fixture::constant_samples(v[1], 80));
    }
    steps(4);
    std::vector<sent_packet> got = take(4);
    ASSERT_EQ(got.size(), 4u);
    const int expected[] = {1234, 32767, -32767, -32767};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].payload_type, 96);
        EXPECT_EQ(got[i].payload, rtp_send_fixture::constant_samples(expected[i], 80));
    }
}

struct pcm_case {
    int a;
    int b;
    int sum;
    const char* why;
};

TEST(rtp_send_pcm_ops, adding_clips_to_the_symmetric_sample_range)
{
    const pcm_case cases[] = {
        {100, -300, -200, "plain sum"},
        {32000, 767, 32767, "exactly the top"},
        {32000, 1000, 32767, "above the top"},
        {-32000, -1000, -32767, "below the bottom: never -32768"},
        {-32768, 0, -32767, "a -32768 sample comes out as -32767"},
    };
    for (const pcm_case& c : cases) {
        SCOPED_TRACE(c.why);
        str a = rtp_send_fixture::constant_samples(c.a, 4);
        pcm_add(a, rtp_send_fixture::constant_samples(c.b, 4));
        EXPECT_EQ(a, rtp_send_fixture::constant_samples(c.sum, 4));
    }
    // Only the shorter length is touched; copying needs no clipping.
    str a = rtp_send_fixture::constant_samples(5, 4);
    pcm_add(a, rtp_send_fixture::constant_samples(1, 2));
    EXPECT_EQ(a, rtp_send_fixture::constant_samples(6, 2) + rtp_send_fixture::constant_samples(5, 2));
    pcm_copy(a, rtp_send_fixture::constant_samples(-32768, 1));
    EXPECT_EQ(a, rtp_send_fixture::constant_samples(-32768, 1) + rtp_send_fixture::constant_samples(6, 1) +
                     rtp_send_fixture::constant_samples(5, 2));
}

TEST(rtp_send_pcm_ops, music_on_hold_ramps_its_gain)
{
    str b = rtp_send_fixture::constant_samples(1000, 4);
    struct ramp_case {
        int32_t gain, delta, target;
        int out[4];
        int32_t gain_after, delta_after;
        const char* why;
    } cases[] = {
        {65536, 0, 0, {1000, 1000, 1000, 1000}, 65536, 0, "unity: added as it is"},
        {32768, 0, 0, {500, 500, 500, 500}, 32768, 0, "half gain"},
        {0, 0, 0, {0, 0, 0, 0}, 0, 0, "muted"},
        {65536, -16384, 16384, {1000, 750, 500, 250}, 16384, 0, "ramp down, the gain before each step, stops at the target"},
        {0, 20000, 30000, {0, 305, 457, 457}, 30000, 0, "ramp up past the target"},
    };
    for (const ramp_case& c : cases) {
        SCOPED_TRACE(c.why);
        str a = rtp_send_fixture::constant_samples(0, 4);
        int32_t gain = c.gain, delta = c.delta;
        pcm_mix_ramp(a, b, gain, delta, c.target);
        str expected;
        for (int v : c.out)
            expected.append(rtp_send_fixture::constant_samples(v, 1));
        EXPECT_EQ(a, expected);
        EXPECT_EQ(gain, c.gain_after);
        EXPECT_EQ(delta, c.delta_after);
    }
}

}  // namespace rtp_send_frames_test
