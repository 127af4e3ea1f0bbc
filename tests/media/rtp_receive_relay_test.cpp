// What a port passes on of its received RTP to the ports it sends to:
// pass-through over real loopback sockets (the destination's own SSRC,
// sequence and timestamp, continuing without a jump), and frames queued in the
// destination's channel when the codecs or packet sizes differ.
#include "tests/media/rtp_receive_fixture.h"

using namespace rtp_receive_fixture;

namespace rtp_receive_relay_test {

// Fixture of one relay hop: port() receives, and the port at index dest is its bridged
// destination. SetUp gives that destination what pass-through needs, and a test then changes one
// condition, such as the codec or the packet size, to see the port fall back to the channel.
// Relayed packets are read from far_peer, queued frames through channel_frames().
class rtp_receive_relay : public rtp_receive_test {
protected:
    int dest = -1;
    UDP far_peer;       // the destination's peer: where it sends RTP
    UDP near_peer;      // this port's peer: sends RTP to the port

    void SetUp() override
    {
        rtp_receive_test::SetUp();
        dest = bridge_to("rx-dest");
        call_port& d = destination();
        d.codec_map.add(0, codec_ulaw);
        d.codec_map.add(101, codec_dtmf);
        d.passthrough_mode = 1;
        // A bridged port starts with a send key. With it the relay would be SRTP, and the 172-byte
        // length checks would fail on the added tag.
        d.tx_key.clear();       // a plain RTP leg
        far_peer = loopback_socket();
        near_peer = loopback_socket();
        // Where the destination sends, as choosing its RTP destination does.
        d.media_ipv6 = false;
        d.rtp4.set(address_of(far_peer));
    }
    call_port& destination() { return call_ports[dest]; }

    // Sends the packet from the near peer to the port's RTP socket, reads it
    // there and hands it to the receive path with its real sender.
    void send_through_socket(const str& datagram)
    {
        near_peer.set(address_of(port().rtp4));
        ASSERT_TRUE(near_peer.send(datagram));
        ip_adr sender;
        str got = next_datagram(port().rtp4, sender);
        ASSERT_EQ(got, datagram);
        EXPECT_EQ(sender, address_of(near_peer));
        // 20 ms of media time per packet, the length of 160 samples at 8 kHz.
        clock += rtimestamp::from_ms(20);
        call_port::receive_rtp(port(), got, sender, clock, 0);
    }
    // Lists the frames from head to tail as "timestamp:length". The list is empty both when the
    // channel holds nothing and when there is no channel for this slot, so a test that needs the
    // channel to exist must look it up itself.
    std::vector<std::string> channel_frames(int kind = channel_destination)
    {
        std::vector<std::string> out;
        int i = call_port::find_channel(destination(), slot, kind);
        if (i < 0)
            return out;
        const media_channel& ch = destination().channels[i];
        for (int at = ch.head; at != ch.tail; at = media_channel::ring_next(at))
            out.push_back(std::to_string(ch.ts[at]) + ":" + std::to_string(ch.payload[at].length()));
        return out;
    }
};

// The incoming numbers start at 5000 and 90000, while the checks count from the destination's own
// counters, so a relay that copied the sender's header would be noticed.
TEST_F(rtp_receive_relay, passthrough_reaches_the_destination_peer_with_its_own_header)
{
    call_port& d = destination();
    // Read before the first packet: the counters hold the numbers the next packet will carry, so
    // packet i is expected at seq0 + i and ts0 + 160 * i.
    uint32_t seq0 = d.tx_seq, ts0 = d.tx_ts;
    str voice(std::string(160, '\x55').data(), 160);
    rtp_header h;
    h.seq = 5000;
    h.ts = 90000;
    h.ssrc = 0xCAFE0001u;
    h.marker = true;
    for (int i = 0; i < 3; i++) {
        send_through_socket(rtp_packet(h, voice));
        h.seq++;
        h.ts += 160;
        h.marker = false;
    }
    for (int i = 0; i < 3; i++) {
        ip_adr from;
        str got = next_datagram(far_peer, from);
        ASSERT_EQ(got.length(), 172) << i;
        EXPECT_EQ(from, address_of(d.rtp4));
        // Version 2 with no padding, no extension and no contributing sources, so the payload
        // begins at byte 12.
        EXPECT_EQ(got.at(0), 0x80);
        // The marker is the top bit of this byte and the payload type the lower seven. Type 0
        // gives 0x80 for the first packet and 0x00 after it.
        EXPECT_EQ(got.at(1), i == 0 ? 0x80 : 0x00) << "marker of packet " << i;
        // The counter is wider than the 16-bit header field, so the expected value is cut to 16
        // bits: 65535 is followed by 0.
        EXPECT_EQ((uint32_t)(got.at(2) << 8 | got.at(3)), (seq0 + i) & 0xFFFF);
        EXPECT_EQ(read_u32(got, 4), ts0 + 160u * i);
        EXPECT_EQ(got.substr(8, 4), d.ssrc);
        EXPECT_EQ(got.substr(12), voice);
    }
    EXPECT_EQ(d.relayed_packets, 3u);
    EXPECT_EQ(d.relayed_bytes, 3u * 160);
    EXPECT_EQ(d.tx_packets, 3u);
    EXPECT_EQ(call_port::find_channel(d, slot, channel_destination) >= 0 ? d.channels[0].count() : 0, 0);

    // The destination sends one packet of its own (a tone, say): the send
    // path moves its counters and ends the relaying period.
    uint32_t own_seq = d.tx_seq, own_ts = d.tx_ts;
    // The destination's own packet takes one sequence number and 160 timestamp units. If the relay
    // had used numbers 10 to 12, this packet is 13 and the next relayed one must be 14, although
    // the incoming stream just goes on from 5002 to 5003.
    d.tx_seq++;
    d.tx_ts += 160;
    d.relaying = false;
    send_through_socket(rtp_packet(h, voice));
    ip_adr from;
    str got = next_datagram(far_peer, from);
    ASSERT_EQ(got.length(), 172);
    EXPECT_EQ((uint32_t)(got.at(2) << 8 | got.at(3)), (own_seq + 1) & 0xFFFF);
    EXPECT_EQ(read_u32(got, 4), own_ts + 160);
}

// Both destinations meet the conditions for pass-through. The one bridged first gets the packet,
// and the second neither relays it nor finds it in its channel.
TEST_F(rtp_receive_relay, only_the_first_passthrough_destination_gets_the_packet)
{
    int second = bridge_to("rx-dest-2");
    call_port& s = call_ports[second];
    s.codec_map.add(0, codec_ulaw);
    s.passthrough_mode = 1;
    s.tx_key.clear();
    receive(rtp_header(), str(std::string(160, 'v').data(), 160));
    EXPECT_EQ(destination().relayed_packets, 1u);
    EXPECT_EQ(s.relayed_packets, 0u);
    EXPECT_EQ(s.channels[0].count(), 0);
}

TEST_F(rtp_receive_relay, different_codec_falls_back_and_queues_frames)
{
    call_port& d = destination();
    d.chosen_codec = codec_ulaw;
    rtp_header h;
    // Payload type 8 is A-law, while the destination has chosen mu-law.
    h.payload_type = 8;
    h.ts = 4000;
    receive(h, str(std::string(170, 'a').data(), 170));
    EXPECT_EQ(d.passthrough_mode, 0);
    EXPECT_TRUE(log_capture_has("Different Codecs (local pcma/8000, remote pcmu/8000), callid rx-call, "
                                "falling back to transcoding"));
    // 170 bytes: two frames of 80, the short rest is not queued.
    EXPECT_EQ(channel_frames(), (std::vector<std::string>{"4000:80", "4080:80"}));
    int i = call_port::find_channel(d, slot, channel_destination);
    ASSERT_GE(i, 0);
    // Queued frames keep the codec they arrived in, so what takes them from the channel has to
    // convert them.
    EXPECT_EQ(d.channels[i].codec[d.channels[i].head], (uint32_t)codec_alaw);
    EXPECT_EQ(d.relayed_packets, 0u);
}

TEST_F(rtp_receive_relay, different_packet_size_falls_back_and_queues_frames)
{
    // The codecs still match here, so the packet size alone causes the fallback. The log message
    // names the destination's size first.
    destination().packet_ms = port().packet_ms + 10;
    rtp_header h;
    h.ts = 800;
    receive(h, str(std::string(160, 'u').data(), 160));
    EXPECT_EQ(destination().passthrough_mode, 0);
    EXPECT_TRUE(log_capture_has("Different packet size (" + std::to_string(port().packet_ms + 10) + " and " +
                                std::to_string(port().packet_ms) + "), callid rx-call, falling back to transcoding"));
    EXPECT_EQ(channel_frames(), (std::vector<std::string>{"800:80", "880:80"}));
}

// The chosen codec is A-law, yet the telephone event of type 101 is relayed and pass-through stays
// on. The mu-law packet after it is not relayed and switches pass-through off.
TEST_F(rtp_receive_relay, codec_lock_passes_telephone_events_but_not_another_voice_codec)
{
    call_port& d = destination();
    d.codec_lock = true;
    d.chosen_codec = codec_alaw;
    d.codec_map.add(8, codec_alaw);
    rtp_header h;
    h.payload_type = 101;
    // Key 5 at volume 10 with the end bit clear, lasting 160 timestamp units so far.
    receive(h, str((u8)5, (u8)10, (u8)0, (u8)160));
    EXPECT_EQ(d.relayed_packets, 1u);
    EXPECT_EQ(d.passthrough_mode, 1);
    h.payload_type = 0;
    h.seq++;
    h.ts += 160;
    receive(h, str(std::string(160, 'u').data(), 160));
    EXPECT_EQ(d.relayed_packets, 1u);
    EXPECT_EQ(d.passthrough_mode, 0);
}

TEST_F(rtp_receive_relay, first_packet_at_the_start_sequence_is_a_duplicate)
{
    destination().passthrough_mode = 0;
    rtp_header h;
    // A packet with this number is counted as received but taken as already seen, so it queues
    // nothing. The next one, 32769, is passed on as two frames of 80 bytes.
    h.seq = 32768;
    receive(h, str(std::string(160, 'u').data(), 160));
    EXPECT_EQ(port().rx_packets, 1u);
    EXPECT_TRUE(channel_frames().empty());
    h.seq++;
    receive(h, str(std::string(160, 'u').data(), 160));
    EXPECT_EQ(channel_frames().size(), 2u);
}

// One GSM payload and the ring contents expected from it. A ring slot stands for 80 timestamp
// units, but a 33-byte frame lasts 160, so an empty slot follows it. A 65-byte double frame lasts
// 320 and is followed by three.
struct gsm_case {
    const char* label;
    int bytes;
    std::vector<std::string> frames;    // timestamp:length, in ring order
    // GoogleTest prints a parameter through this function; without it a failure would show the raw
    // bytes of the struct.
    friend void PrintTo(const gsm_case& c, std::ostream* out) { *out << c.label; }
};

// The 40-byte row is one frame of 33 with 7 bytes left over, which get no slot. The rows of 65 and
// 66 bytes cover the same time but are cut differently: one double frame against two single ones.
const gsm_case gsm_cases[] = {
    {"one_frame_and_an_empty_slot", 33, {"1000:33", "1080:0"}},
    {"two_frames_and_two_empty_slots", 66, {"1000:33", "1080:0", "1160:33", "1240:0"}},
    {"one_double_frame_and_three_empty_slots", 65, {"1000:65", "1080:0", "1160:0", "1240:0"}},
    {"short_rest_is_not_queued", 40, {"1000:33", "1080:0"}},
};

class rtp_receive_gsm_frames : public rtp_receive_relay, public testing::WithParamInterface<gsm_case> {};

TEST_P(rtp_receive_gsm_frames, are_cut_into_the_channel)
{
    const gsm_case& c = GetParam();
    // With pass-through on, the payload could go to the peer whole and would not be cut.
    destination().passthrough_mode = 0;
    rtp_header h;
    h.payload_type = 3;
    h.ts = 1000;
    receive(h, str(std::string((size_t)c.bytes, 'g').data(), c.bytes));
    EXPECT_EQ(channel_frames(), c.frames);
}

// The label becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(cases, rtp_receive_gsm_frames, testing::ValuesIn(gsm_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// A datagram handed over in a buffer of the caller's (the receive ring's,
// reused for the next datagram) goes the way one read into a str goes: its
// payload on to the destination's peer, or cut into frames that keep their
// bytes once the buffer holds something else.
struct buffer_case {
    const char* label;
    int passthrough_mode;               // of the destination
    int payload_type;
    int bytes;
    std::vector<std::string> frames;    // timestamp:length in the destination's channel; none: relayed
    friend void PrintTo(const buffer_case& c, std::ostream* out) { *out << c.label; }
};

// An empty frames list makes the test read the payload from far_peer instead of the channel. The
// byte counts divide into whole frames (160 is 2 * 80, 66 is 2 * 33), because the test expects the
// full payload back.
const buffer_case buffer_cases[] = {
    {"passthrough_sends_the_payload_on", 1, 0, 160, {}},
    {"media_aware_destination_keeps_frames", 0, 0, 160, {"1000:80", "1080:80"}},
    {"gsm_frames_and_empty_slots", 0, 3, 66, {"1000:33", "1080:0", "1160:33", "1240:0"}},
};

class rtp_receive_from_buffer : public rtp_receive_relay, public testing::WithParamInterface<buffer_case> {};

TEST_P(rtp_receive_from_buffer, goes_the_way_of_a_str_and_keeps_its_bytes)
{
    const buffer_case& c = GetParam();
    call_port& d = destination();
    d.passthrough_mode = c.passthrough_mode;
    std::string payload;
    // Since 7 is odd, the values do not repeat within 256 bytes, so swapped or shifted bytes show
    // up in the comparison.
    for (int i = 0; i < c.bytes; i++)
        payload.push_back((char)(i * 7 + 3));
    rtp_header h;
    h.payload_type = c.payload_type;
    h.ts = 1000;
    str datagram = rtp_packet(h, str(payload.data(), c.bytes));
    // A separate copy, so that it can be overwritten after the call like a reused receive buffer.
    std::vector<u8> buffer(datagram.bytes(), datagram.bytes() + datagram.length());
    clock += rtimestamp::from_ms(20);
    rtp_receive_bytes(port(), buffer.data(), (int)buffer.size(), nullptr, peer, clock, 0);
    // Done before anything is checked: a queued frame that only pointed into the buffer would now
    // read as 0xEE.
    std::fill(buffer.begin(), buffer.end(), (u8)0xEE);
    EXPECT_EQ(port().rx_packets, 1u);
    EXPECT_EQ(port().remote_ssrc, rtp_ssrc_bytes(h.ssrc));
    EXPECT_EQ(channel_frames(), c.frames);
    std::string passed;
    if (c.frames.empty()) {
        ASSERT_EQ(d.relayed_packets, 1u);
        ip_adr from;
        str got = next_datagram(far_peer, from);
        ASSERT_EQ(got.length(), 12 + c.bytes);
        EXPECT_EQ(got.substr(8, 4), d.ssrc);
        passed.assign(got.substr(12).data(), (size_t)c.bytes);
    } else {
        EXPECT_EQ(d.relayed_packets, 0u);
        int i = call_port::find_channel(d, slot, channel_destination);
        ASSERT_GE(i, 0);
        const media_channel& ch = d.channels[i];
        // Empty slots add nothing, so the GSM row gives 33 + 0 + 33 + 0 = 66 bytes, the whole
        // payload again.
        for (int at = ch.head; at != ch.tail; at = media_channel::ring_next(at))
            passed.append(ch.payload[at].data(), (size_t)ch.payload[at].length());
    }
    EXPECT_EQ(passed, payload);
}

INSTANTIATE_TEST_SUITE_P(cases, rtp_receive_from_buffer, testing::ValuesIn(buffer_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(rtp_receive_relay, telephone_event_queues_a_key_and_its_end_clears_the_channel)
{
    destination().passthrough_mode = 0;
    rtp_header h;
    h.payload_type = 101;
    // Four different bytes, so that the check of the queued entry also fixes their order.
    h.ts = 0x01020304u;
    receive(h, str((u8)7, (u8)10, (u8)0, (u8)160));
    int i = call_port::find_channel(destination(), slot, channel_destination);
    ASSERT_GE(i, 0);
    const media_channel& ch = destination().channels[i];
    ASSERT_EQ(ch.count(), 1);
    EXPECT_EQ(ch.codec[ch.head], (uint32_t)codec_dtmf);
    // The entry is the timestamp, high byte first, followed by the key number: 01 02 03 04 07.
    EXPECT_EQ(ch.payload[ch.head], str((u8)1, (u8)2, (u8)3, (u8)4).append((char)7));
    // Set by hand, so that the end packet has a running key to reset to -1.
    port().tx_event = 7;
    h.seq++;
    // 0x8a is the end bit 0x80 plus volume 10. The timestamp stays the same, as for all packets of
    // one event; only the sequence number and the duration grow.
    receive(h, str((u8)7, (u8)0x8a, (u8)0, (u8)240));
    EXPECT_EQ(ch.count(), 0);
    EXPECT_EQ(port().tx_event, -1);
}

TEST_F(rtp_receive_relay, unknown_payload_type_only_moves_the_counters)
{
    destination().passthrough_mode = 0;
    rtp_header h;
    // No codec is mapped to this type, so the packet is counted but there is nothing to queue it
    // as.
    h.payload_type = 99;
    receive(h, str(std::string(160, 'x').data(), 160));
    EXPECT_EQ(port().rx_packets, 1u);
    EXPECT_TRUE(channel_frames().empty());
}

}
