// Music-on-hold streams: RTP packets that arrive on a stream's UDP port are
// decoded into its ring, one sender at a time, and every listening source
// reads half a ring behind the writer.
#include <poll.h>

#include <gtest/gtest.h>

#include "media/audio_source.h"
#include "media/moh_stream.h"
#include "net/ip_families.h"
#include "tests/common/ports.h"
#include "tests/media/moh_fixture.h"

namespace moh_stream_test_ns {

// An RTP packet: version 2, csrcs CSRC words, an extension of extension_words
// when extension is set, then the payload.
str rtp_packet(int payload_type, uint32_t ssrc, uint16_t seq, const str& payload, int csrcs = 0,
               bool extension = false, int extension_words = 0)
{
    // Multi-byte header fields are big-endian. The first byte holds version 2 in the top two bits,
    // 0x10 for the extension and the CSRC count in the low four bits, so 2 CSRCs with an extension
    // give 0x92; csrcs must stay within 0 to 15 or it would spill into the other flags.
    str p;
    p.append((char)(0x80 | (extension ? 0x10 : 0) | csrcs));
    p.append((char)payload_type);
    p.append((char)(seq >> 8));
    p.append((char)seq);
    // The timestamp is zero in each packet, so where samples land in these tests depends on the
    // order of arrival alone.
    p.append(str('\0', 4));
    p.append(str((u8)(ssrc >> 24), (u8)(ssrc >> 16), (u8)(ssrc >> 8), (u8)ssrc));
    for (int i = 0; i < csrcs; i++)
        p.append(str((u8)0, (u8)0, (u8)0, (u8)(i + 1)));
    if (extension) {
        // Two profile bytes, then the number of 32-bit words that follow; these four bytes are not
        // counted in it.
        p.append(str((u8)0xBE, (u8)0xDE, (u8)(extension_words >> 8), (u8)extension_words));
        for (int i = 0; i < extension_words; i++)
            p.append(str('\0', 4));
    }
    p.append(payload);
    return p;
}

// The packet (no CSRCs, an extension header) with its extension length
// claiming words that are not there.
str with_extension_length(str packet, int words)
{
    // Without CSRCs the extension starts at byte 12, and its length follows the two profile bytes,
    // at 14 and 15.
    packet.set_char(14, (char)(words >> 8));
    packet.set_char(15, (char)words);
    return packet;
}

std::string to_std(const str& s)
{
    return std::string(s.length() ? s.data() : "", (size_t)s.length());
}

// Both from and samples count 16-bit samples, while the ring is addressed in bytes, hence the
// factor 2. Nothing wraps here, so from + samples must not exceed 1280.
str ring_samples(const moh_rtp& stream, int from, int samples)
{
    return str(stream.ring + 2 * from, 2 * samples);
}

}  // namespace moh_stream_test_ns
using namespace moh_stream_test_ns;

// Streams live in the global moh_rtps, so each test closes their sockets and empties the list;
// otherwise the next test would count the streams of this one. IPv6 is switched off meanwhile, as
// the tests read from socket4 only, and the old setting is put back before the base class tears
// down.
class moh_stream_test : public moh_fixture {
protected:
    bool old_ipv6 = true;
    void SetUp() override
    {
        moh_fixture::SetUp();
        old_ipv6 = system_ipv6;
        system_ipv6 = false;
    }
    void TearDown() override
    {
        for (moh_rtp& stream : moh_rtps) {
            stream.socket4.close();
            stream.socket6.close();
        }
        moh_rtps.clear();
        system_ipv6 = old_ipv6;
        moh_fixture::TearDown();
    }
    // The next datagram on the stream's IPv4 socket, as the RTP loop reads it.
    static bool next_datagram(moh_rtp& stream, str& out, ip_adr& sender)
    {
        // Waits at most 3 seconds, so a lost packet fails the test instead of hanging it. An empty
        // datagram gives false too.
        pollfd p = {stream.socket4.fd(), POLLIN, 0};
        if (poll(&p, 1, 3000) != 1)
            return false;
        stream.socket4.receive(out, sender);
        return !out.empty();
    }
};

TEST_F(moh_stream_test, packets_over_udp_fill_the_ring_with_what_sox_decodes)
{
    // sox encodes a tone as mu-law and A-law and decodes both: the oracle.
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -e u-law -t raw tone.ul synth 0.08 sine 440"));
    ASSERT_TRUE(sox("-t raw -r 8000 -c 1 -e u-law tone.ul -t raw -e signed-integer -b 16 tone_ul.s16"));
    ASSERT_TRUE(sox("-n -r 8000 -c 1 -e a-law -t raw tone.al synth 0.08 sine 700"));
    ASSERT_TRUE(sox("-t raw -r 8000 -c 1 -e a-law tone.al -t raw -e signed-integer -b 16 tone_al.s16"));
    str ulaw = read_file("tone.ul", false), alaw = read_file("tone.al", false);
    str ulaw_pcm = read_file("tone_ul.s16", false), alaw_pcm = read_file("tone_al.s16", false);
    // 0.08 s at 8 kHz is 640 samples: 640 bytes in either law, 1280 bytes as 16-bit PCM, and half
    // of the 1280-sample ring.
    ASSERT_EQ(ulaw.length(), 640);
    ASSERT_EQ(alaw_pcm.length(), 1280);

    int port = free_port(SOCK_DGRAM);
    ASSERT_NE(port, 0);
    audio_source listener;
    listener.open(str::format("rtp:%d", port));
    ASSERT_EQ(listener.kind, audio_source_stream);
    moh_rtp* stream = moh_stream_find(port);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(stream->socket4.is_open());
    // With the writer at 0, half a ring behind it is (0 - 640) modulo 1280 = 640.
    EXPECT_EQ(listener.ring_position, 640);
    EXPECT_EQ(moh_stream_count(), 1);

    int sender_port = 0;
    int fd = loopback_udp_socket(sender_port);
    ASSERT_GE(fd, 0);
    // 20 ms of mu-law, then 20 ms of A-law (payload type 8), four packets each.
    for (int i = 0; i < 4; i++)
        udp_send_to(fd, port, to_std(rtp_packet(0, 0x1234, (uint16_t)i, ulaw.substr(160 * i, 160))));
    for (int i = 0; i < 4; i++)
        udp_send_to(fd, port, to_std(rtp_packet(8, 0x1234, (uint16_t)(4 + i), alaw.substr(160 * i, 160))));
    for (int i = 0; i < 8; i++) {
        str datagram;
        ip_adr sender;
        ASSERT_TRUE(next_datagram(*stream, datagram, sender)) << "packet " << i;
        EXPECT_EQ(sender.port, sender_port);
        moh_rtp_receive(*stream, datagram, sender);
    }
    close(fd);
    EXPECT_EQ(stream->write_index, 0) << "eight packets of 160 samples went once round the ring";
    EXPECT_TRUE(ring_samples(*stream, 0, 640) == ulaw_pcm);
    EXPECT_TRUE(ring_samples(*stream, 640, 640) == alaw_pcm) << "payload type 8 is decoded as A-law";

    // The listener joined half a ring behind the writer: the A-law half first.
    str heard;
    // The length given to read is in bytes: 160 of them are 80 samples, so 16 reads go once round
    // the ring, from sample 640 through the wrap to 639.
    for (int i = 0; i < 16; i++)
        heard.append(listener.read(160));
    EXPECT_TRUE(heard.left(1280) == alaw_pcm);
    EXPECT_TRUE(heard.substr(1280) == ulaw_pcm);
}

TEST_F(moh_stream_test, a_new_stream_is_silent_and_a_quiet_one_repeats_its_ring)
{
    int port = free_port(SOCK_DGRAM);
    audio_source listener;
    listener.open(str::format("rtp:%d", port));
    // 20 reads of 80 samples make 1600, more than the ring's 1280, so the wrap is covered on a
    // ring that was never written.
    for (int i = 0; i < 20; i++)
        EXPECT_TRUE(listener.read(160) == str('\0', 160)) << "read " << i;

    // Half a ring of sound, then nothing more: a listener keeps hearing the
    // same 1280 samples, 640 behind the writer each time round.
    int quiet_port = free_port(SOCK_DGRAM);
    moh_rtp& stream = moh_stream_get(quiet_port);
    ip_adr from(str("\x7f\x00\x00\x01", 4), 5004);
    str tone;
    for (int i = 0; i < 160; i++)
        tone.append((char)(0x10 + i % 64));
    // Packets go straight to moh_stream_accept with a made-up sender and clock. Four of them move
    // the writer to 640, and the listener opened after that starts at 0, on the sound; opened
    // before them it would start on the silent half.
    for (int i = 0; i < 4; i++)
        ASSERT_TRUE(moh_stream_accept(stream, rtp_packet(0, 7, (uint16_t)i, tone), from, after_start(i * 20)));
    audio_source late;
    late.open(str::format("rtp:%d", quiet_port));
    str first_round, second_round;
    for (int i = 0; i < 16; i++)
        first_round.append(late.read(160));
    EXPECT_TRUE(first_round.substr(1280) == str('\0', 1280)) << "the half never written is silent";
    EXPECT_FALSE(first_round.left(1280) == str('\0', 1280));
    for (int i = 0; i < 16; i++)
        second_round.append(late.read(160));
    EXPECT_TRUE(first_round == second_round);
    // 1280 is added so that the remainder cannot be negative when the reader's index is the larger
    // one.
    int distance = (stream.write_index - late.ring_position + 1280) % 1280;
    EXPECT_EQ(distance, 640);
}

TEST_F(moh_stream_test, the_first_sender_keeps_the_stream_until_silent_for_a_second)
{
    int port = free_port(SOCK_DGRAM);
    audio_source listener;
    listener.open(str::format("rtp:%d", port));
    moh_rtp& stream = *moh_stream_find(port);

    int first_port = 0, second_port = 0;
    int first = loopback_udp_socket(first_port);
    int second = loopback_udp_socket(second_port);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    str loud(str('\x01', 160)), quiet(str('\x7f', 160));   // mu-law: near full scale, near silence

    struct arrival {
        int from;           // 1: the first sender, 2: the second
        uint32_t ssrc;
        int at_ms;
        bool taken;
        const char* why;
    };
    // Only packets that are taken renew the sender's time. Its last one came at 500 ms, so 1400 -
    // 500 = 900 is refused and 1500 - 500 = 1000 is just enough. Had the refused packet at 520
    // renewed it, the one at 1500 would come only 980 ms later and be refused as well.
    const arrival arrivals[] = {
        {1, 11, 0, true, "the first packet names the sender"},
        {2, 22, 50, false, "another host while the first sends"},
        {2, 22, 150, false, "a pause of 150 ms is not the end of the first sender"},
        {1, 11, 500, true, "the first sender goes on"},
        {1, 99, 520, false, "its address with another SSRC is another sender"},
        {2, 22, 1400, false, "900 ms after the first sender's last packet"},
        {2, 22, 1500, true, "a second of silence: the second sender takes over"},
        {1, 11, 1600, false, "and now the first one is the stranger"},
        {2, 22, 1620, true, "the new sender goes on"},
    };
    uint16_t seq = 0;
    for (const arrival& a : arrivals) {
        bool from_first = a.from == 1;
        str payload = from_first ? loud : quiet;
        // Two real sockets give the senders different ports. One packet is sent and read per row,
        // which keeps rows and datagrams paired; the arrival time is passed in, so the test need
        // not wait for it.
        udp_send_to(from_first ? first : second, port, to_std(rtp_packet(0, a.ssrc, seq++, payload)));
        str datagram;
        ip_adr sender;
        ASSERT_TRUE(next_datagram(stream, datagram, sender)) << a.why;
        int before = stream.write_index;
        EXPECT_EQ(moh_stream_accept(stream, datagram, sender, after_start(a.at_ms)), a.taken) << a.why;
        EXPECT_EQ(stream.write_index, a.taken ? (before + 160) % 1280 : before) << a.why;
        EXPECT_EQ(stream.sender.port, a.at_ms < 1500 ? first_port : second_port) << a.why;
    }
    close(first);
    close(second);
}

TEST_F(moh_stream_test, headers_are_read_only_within_the_datagram)
{
    str payload("\x01\x02\x03\x04", 4);
    struct header_case {
        str packet;
        bool read;
        int payload_bytes;
        const char* why;
    };
    str short_ext = rtp_packet(0, 1, 1, str(), 0, true, 0).left(14);
    str wrong_version = rtp_packet(0, 1, 1, payload);
    wrong_version.set_char(0, (char)0x40);
    // The edges are exact: 15 CSRCs need 12 + 60 = 72 bytes, so a datagram of 72 reads with an
    // empty payload and one of 40 does not. One extension word needs 12 + 4 + 4 = 20 bytes and the
    // cut leaves 18; 65535 words would need 262140 bytes more.
    const header_case cases[] = {
        {rtp_packet(0, 1, 1, payload), true, 4, "plain header"},
        {rtp_packet(0, 1, 1, payload, 2, true, 1), true, 4, "2 CSRCs and one extension word: payload at 28"},
        {rtp_packet(0, 1, 1, str(), 15), true, 0, "15 CSRCs filling the datagram, no payload"},
        {rtp_packet(0, 1, 1, payload, 0, true, 1).left(12 + 4 + 2), false, 0, "extension words past the end"},
        {short_ext, false, 0, "extension header cut short"},
        {rtp_packet(0, 1, 1, payload, 15).left(40), false, 0, "CSRC list past the end"},
        {with_extension_length(rtp_packet(0, 1, 1, payload, 0, true, 0), 0xFFFF), false, 0,
         "extension length 65535 in a short datagram"},
        {wrong_version, false, 0, "version 1"},
        {str("\x80\x00\x00", 3), false, 0, "shorter than a header"},
    };
    for (const header_case& c : cases) {
        str ssrc, out;
        int payload_type = -1;
        bool read = moh_packet_read(c.packet, ssrc, payload_type, out);
        EXPECT_EQ(read, c.read) << c.why;
        if (read) {
            EXPECT_EQ(out.length(), c.payload_bytes) << c.why;
        }
    }

    // A crafted packet reaches the stream and does nothing to it.
    moh_rtp& stream = moh_stream_get(40000);
    ip_adr from(str("\x7f\x00\x00\x01", 4), 5004);
    // 0x4000 words are 65536 bytes, a length that would come out as 0 in 16-bit arithmetic.
    str hostile = with_extension_length(rtp_packet(0, 5, 1, str('\x01', 8), 0, true, 0), 0x4000);
    EXPECT_FALSE(moh_stream_accept(stream, hostile, from, after_start(0)));
    EXPECT_TRUE(stream.ssrc.empty()) << "a dropped packet names no sender";
    EXPECT_EQ(stream.write_index, 0);
    EXPECT_TRUE(ring_samples(stream, 0, 1280) == str('\0', 2560));
}

TEST_F(moh_stream_test, a_part_block_is_filled_up_with_silence)
{
    moh_rtp& stream = moh_stream_get(40002);
    ip_adr from(str("\x7f\x00\x00\x01", 4), 5004);
    str loud(str('\x01', 80));
    // 16 packets of 80 samples fill the whole ring with loud sound, so zeros found later must have
    // been written by the short packet.
    for (int i = 0; i < 16; i++)
        ASSERT_TRUE(moh_stream_accept(stream, rtp_packet(0, 3, (uint16_t)i, loud), from, after_start(i * 10)));
    ASSERT_EQ(stream.write_index, 0);
    ASSERT_NE(moh_sample_at(ring_samples(stream, 100, 1), 0), 0);

    // 100 samples: a whole block and 20 samples, the rest of that block silent.
    ASSERT_TRUE(moh_stream_accept(stream, rtp_packet(0, 3, 16, str('\x01', 100)), from, after_start(200)));
    // The 100 samples are rounded up to two blocks of 80: samples 0 to 99 are sound, 100 to 159
    // are zeros, and 160 still holds the old sound.
    EXPECT_EQ(stream.write_index, 160);
    EXPECT_NE(moh_sample_at(ring_samples(stream, 99, 1), 0), 0);
    EXPECT_TRUE(ring_samples(stream, 100, 60) == str('\0', 120));
    EXPECT_NE(moh_sample_at(ring_samples(stream, 160, 1), 0), 0) << "the next block is untouched";

    // A telephone event carries no music: taken from the sender, nothing decoded.
    build_codec_table(str("0 8 101"));
    int event_type = local_codec_payload(codec_dtmf);
    ASSERT_GT(event_type, 0);
    // True here means that the packet was accepted from the stream's sender, not that sound was
    // stored: the index stays at 160.
    EXPECT_TRUE(moh_stream_accept(stream, rtp_packet(event_type, 3, 17, str("\x01\x80\x00\xa0", 4)), from,
                                  after_start(210)));
    EXPECT_EQ(stream.write_index, 160);
}
