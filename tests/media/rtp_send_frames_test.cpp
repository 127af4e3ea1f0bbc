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

// Each test queues 10-ms frames on a source's channel, runs the port's clock by hand with steps,
// and compares the datagrams that reach the loopback peer with the expected bytes. Sequence,
// timestamp and mixer counters are read from the port itself, before and after a step. The last
// two tests need no port: they call the sample arithmetic directly on short blocks of constant
// samples.
class rtp_send_frames : public rtp_send_test {};

// A run of n consecutive byte values, so that a lost, moved or swapped byte shows in a comparison.
// The cast to u8 makes the values wrap after 0xFF.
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
    // Room for two hex digits and the terminating NUL that snprintf writes.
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
    // At the fixture's 20 ms per packet, one step takes both 80-byte frames: 8 samples per ms, one
    // byte each, make 160 bytes.
    steps(1);
    std::vector<sent_packet> got = take(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload_type, 0);
    EXPECT_EQ(got[0].payload, a + b);
    EXPECT_EQ(port().tx_payload_bytes, 160);
}

// What one packet takes of the one channel's frames: a packet's worth in
// the send codec leaves as it came and only those; a short channel or a
// frame of another codec leaves the rest to the mix (silence, or the frame
// coded again), and an event queued behind a voice frame is sent at once.
struct direct_frame {
    int codec;
    str bytes;
};

// One row: what is queued, then what a single step must send and leave behind. frames_left of -1
// means the channel's count is not checked; underruns is how much mix_seq must grow in that step.
struct direct_case {
    const char* why;
    int packet_ms;
    std::vector<direct_frame> frames;
    int payload_type;
    str payload;            // expected; empty: only its length is checked
    int payload_length;
    int frames_left;
    int underruns;
};

TEST_F(rtp_send_frames, a_packet_takes_its_frames_as_they_came_only_when_all_are_there)
{
    // The three runs start at different values (a 0x40, b 0x90, c 0x10), so frames sent in the
    // wrong order cannot compare equal.
    str a = rtp_send_frames_bytes(0x40, 80);
    str b = rtp_send_frames_bytes(0x90, 80);
    str c = rtp_send_frames_bytes(0x10, 80);
    str silence((u8)0xFF, 80);  // a 10-ms block of zero samples in PCMU
    str event = str((u8)0, (u8)0, (u8)0, (u8)80) + str((u8)5, 1);   // timestamp key, event 5
    const direct_case cases[] = {
        {"two frames, one packet", 20, {{codec_ulaw, a}, {codec_ulaw, b}}, 0, a + b, 160, 0, 0},
        {"a third frame waits", 20, {{codec_ulaw, a}, {codec_ulaw, b}, {codec_ulaw, c}}, 0, a + b, 160, 1, 0},
        {"30-ms packets take three", 30, {{codec_ulaw, a}, {codec_ulaw, b}, {codec_ulaw, c}}, 0, a + b + c, 240, 0,
         0},
        {"one frame short: silence after it", 20, {{codec_ulaw, a}}, 0, a + silence, 160, 0, 1},
        {"a frame of another codec is coded again", 20, {{codec_ulaw, a}, {codec_alaw, b}}, 0, str(), 160, 0, 0},
        {"an event behind a voice frame is sent at once", 20, {{codec_ulaw, a}, {codec_dtmf, event}}, 101, str(), 4,
         -1, 0},
    };
    for (const direct_case& dc : cases) {
        SCOPED_TRACE(dc.why);
        call_port& cp = port();
        cp.packet_ms = dc.packet_ms;
        // All rows share one port and source. Closing and reopening the channel drops what the row
        // before left queued, such as the third frame of the second row.
        call_port::close_channel(cp, source, channel_destination);
        connect_source();
        for (const direct_frame& f : dc.frames)
            queue(f.codec, f.bytes);
        // The port's counters run on from row to row, so each is noted here and checked by its
        // growth rather than by a fixed value.
        uint32_t seq = cp.tx_seq, ts = cp.tx_ts, packets = cp.tx_packets;
        int underruns = cp.mix_seq;
        steps(1);
        std::vector<sent_packet> got = take(1);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].payload_type, dc.payload_type);
        EXPECT_EQ(got[0].payload.length(), dc.payload_length);
        if (!dc.payload.empty()) {
            EXPECT_EQ(got[0].payload, dc.payload);
            // The expected voice payloads all begin with a, so the first queued frame must lead
            // the packet; in the short row the silence comes after it, not before.
            EXPECT_EQ(got[0].payload.left(80), a);
        }
        EXPECT_EQ(got[0].seq, (int)(seq & 0xFFFF));
        EXPECT_EQ(cp.tx_seq, seq + 1);
        EXPECT_EQ(cp.tx_packets, packets + 1);
        // Voice only: the timestamp moves by 8 samples per ms, 160 for a 20-ms packet and 240 for
        // a 30-ms one.
        if (dc.payload_type == 0) {
            EXPECT_EQ(got[0].ts, ts);
            EXPECT_EQ(cp.tx_ts, ts + (uint32_t)(8 * dc.packet_ms));
            EXPECT_EQ(cp.tx_payload_bytes, dc.payload_length);
            EXPECT_EQ(cp.mix_repeat, 0);
        }
        EXPECT_EQ(cp.mix_seq - underruns, dc.underruns);
        if (dc.frames_left >= 0) {
            EXPECT_EQ(cp.channels[call_port::find_channel(cp, source, channel_destination)].count(), dc.frames_left);
        }
        // One step sends one datagram; a second one here would mean the frames were split or sent
        // twice.
        EXPECT_FALSE(more_waiting());
        // The event's end packets, if any, leave with the next steps.
        call_port::close_channel(cp, source, channel_destination);
        // Empties the peer's socket, or the next row's take would read this row's leftovers. Each
        // check waits up to 50 ms for a late datagram.
        while (more_waiting())
            take(1);
    }
}

// Python's audioop serves as the independent reference: A-law to 16-bit linear to mu-law, over
// both frames joined as the packet joins them.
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
    // 160 bytes print as 320 hex digits and a newline. Anything else, such as an error text from
    // Python, stops the test here instead of being compared.
    ASSERT_EQ(expected.size(), 321u);
    EXPECT_EQ(rtp_send_frames_hex(got[0].payload), expected.substr(0, 320));
}

TEST_F(rtp_send_frames, two_sources_are_mixed_and_saturate)
{
    call_port& cp = port();
    // The chosen codec needs a payload type in the map; the packets checked below carry this 96.
    cp.codec_map.add(96, codec_linear);
    cp.chosen_codec = codec_linear;
    // With 10-ms packets each step takes one 80-sample frame from both channels, so the four value
    // pairs come out as four packets in the same order.
    cp.packet_ms = 10;
    int second = open_dialog("tx-second", "local-3", "remote-3");
    ASSERT_GE(second, 0);
    connect_source();
    call_port::open_channel(cp, second, channel_destination);
    const int values[][2] = {{1000, 234}, {30000, 30000}, {-30000, -30000}, {-32767, -1}};
    for (const auto& v : values) {
        queue(codec_linear, rtp_send_fixture::constant_samples(v[0], 80));
        // The fixture's queue helper writes only to the first source's channel, so the second
        // source's frame is appended directly.
        call_port::append_frame(cp, second, channel_destination, (uint32_t)codec_linear,
                                rtp_send_fixture::constant_samples(v[1], 80));
    }
    steps(4);
    std::vector<sent_packet> got = take(4);
    ASSERT_EQ(got.size(), 4u);
    // 30000 + 30000 is held at 32767 and its negative at -32767; -32767 + -1 would still fit in 16
    // bits as -32768 but is held at -32767 too.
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
        // The sum is written back into a; the second operand is only read.
        pcm_add(a, rtp_send_fixture::constant_samples(c.b, 4));
        EXPECT_EQ(a, rtp_send_fixture::constant_samples(c.sum, 4));
    }
    // Only the shorter length is touched; copying needs no clipping.
    str a = rtp_send_fixture::constant_samples(5, 4);
    // Two samples added to four: 5 5 5 5 becomes 6 6 5 5.
    pcm_add(a, rtp_send_fixture::constant_samples(1, 2));
    EXPECT_EQ(a, rtp_send_fixture::constant_samples(6, 2) + rtp_send_fixture::constant_samples(5, 2));
    // Goes on with that result: the copy replaces the first sample alone, and -32768 passes
    // unchanged, where an addition would have made it -32767.
    pcm_copy(a, rtp_send_fixture::constant_samples(-32768, 1));
    EXPECT_EQ(a, rtp_send_fixture::constant_samples(-32768, 1) + rtp_send_fixture::constant_samples(6, 1) +
                     rtp_send_fixture::constant_samples(5, 2));
}

TEST(rtp_send_pcm_ops, music_on_hold_ramps_its_gain)
{
    str b = rtp_send_fixture::constant_samples(1000, 4);
    struct ramp_case {
        // Gains are fixed point with 65536 as unity, and delta is added after each sample. With
        // delta 0 there is no ramp and target has no effect, as the unity row shows: its gain
        // stays 65536 with target 0.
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
    // In the upward row the gains used are 0, 20000, 30000, 30000, since 40000 is cut to the
    // target. 1000 * 20000 / 65536 is 305.2 and 1000 * 30000 / 65536 is 457.8; the fraction is
    // dropped, giving 305 and 457.
    for (const ramp_case& c : cases) {
        SCOPED_TRACE(c.why);
        // Mixing into zeros leaves just the scaled b to compare.
        str a = rtp_send_fixture::constant_samples(0, 4);
        // The call updates both in place, so they are copied out of the const row first. On
        // reaching the target, delta becomes 0, and a following block given the same two variables
        // would hold that gain.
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
