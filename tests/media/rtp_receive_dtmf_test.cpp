// Keys a port hears in its received RTP: RFC 4733 events (sipp's capture of
// a "5"), in-band keys and the fax calling tone in mu-law made by sox, the
// conversion of in-band keys into telephone-events for trunk destinations,
// tones made for a held event key, and a hang-up tone.
#include <fstream>
#include <iterator>

#include "tests/media/rtp_receive_fixture.h"
#include "tests/media/tone_sounds.h"

using namespace rtp_receive_fixture;

namespace rtp_receive_dtmf_test {

// Feeds keys and tones to a port's receive path as captured event datagrams, hand-built event
// packets or mu-law sound from sox, then compares the keys the port reported. The capture reader
// and the sox helper give an empty result when they fail, so the tests need a check that something
// really arrived. The fixture's voice header runs on from packet to packet, which makes a sound
// one continuous stream. The relay test also reads what the port's destination sent to a loopback
// socket.
const char* dtmf_5_capture = "/usr/share/sip-tester/dtmf_2833_5.pcap";

// Reads four bytes without a bounds check, so the caller makes sure at + 4 lies within b. The
// uint8_t casts stop a char of 0x80 or more from being sign-extended: D4 C3 B2 A1 gives
// 0xA1B2C3D4.
uint32_t capture_u32_le(const std::string& b, size_t at)
{
    return (uint32_t)(uint8_t)b[at] | (uint32_t)(uint8_t)b[at + 1] << 8 | (uint32_t)(uint8_t)b[at + 2] << 16 |
           (uint32_t)(uint8_t)b[at + 3] << 24;
}

// The UDP payloads of a little-endian Ethernet/IPv4 capture file, in order.
std::vector<str> capture_udp_payloads(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<str> out;
    // A shorter file than the 24-byte header, another magic or byte order, or a link type other
    // than 1 (Ethernet) gives an empty list.
    if (b.size() < 24 || capture_u32_le(b, 0) != 0xA1B2C3D4u || capture_u32_le(b, 20) != 1)
        return out;
    for (size_t at = 24; at + 16 <= b.size();) {
        size_t length = capture_u32_le(b, at + 8);
        size_t frame = at + 16;
        // Moves to the next record before the checks, so that continue skips just this frame. A
        // length running past the file also ends the loop.
        at = frame + length;
        // The minimum is 14 bytes of Ethernet, 20 of IPv4 and 8 of UDP; type 0x0800 marks IPv4.
        if (at > b.size() || length < 14 + 20 + 8 || b[frame + 12] != 0x08 || b[frame + 13] != 0x00)
            continue;
        size_t ip = frame + 14;
        // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes. IP options make the
        // header longer than the minimum above, so the room for the UDP header is checked again.
        size_t udp = ip + 4 * ((uint8_t)b[ip] & 0x0F);
        if ((uint8_t)b[ip + 9] != 17 || udp + 8 > at)
            continue;
        out.push_back(str(b.data() + udp + 8, (int)(at - udp - 8)));
    }
    return out;
}

// mu-law bytes that sox synthesizes with the effects.
str sox_mulaw(const tone_sounds::sound_dir& dir, const std::string& effects)
{
    std::string path = dir.file("k.raw");
    // Raw mu-law has one byte per sample and no file header: 0.1 s is 800 bytes, five packets. A
    // failing sox gives an empty str, which the assertion in receive_mulaw reports.
    if (tone_sounds::shell(dir, "sox -n -r 8000 -c 1 -t raw -e mu-law '" + path + "' " + effects) != 0)
        return str();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return str(bytes.data(), (int)bytes.size());
}

class rtp_receive_keys : public rtp_receive_test {
protected:
    tone_sounds::sound_dir dir;
    rtp_header voice;

    void SetUp() override
    {
        rtp_receive_test::SetUp();
        tone_sounds::use_builtin_tone_settings();
        port().report_dtmf = true;
        voice.seq = 100;
        voice.ts = 16000;
    }
    // The sound as PCMU packets of 20 ms, then 200 ms of silence.
    void receive_mulaw(const str& sound)
    {
        ASSERT_GT(sound.length(), 0) << "sox made no sound";
        str all = sound;
        all.append(str((unsigned char)0xFF, 1600));
        // A last piece under 160 bytes is not sent, and the silence makes sure it holds no sound:
        // 850 bytes become 2450, which is 15 packets with 50 bytes of silence left over.
        for (int at = 0; at + 160 <= all.length(); at += 160) {
            receive(voice, all.substr(at, 160));
            voice.seq++;
            voice.ts += 160;
        }
    }
};

TEST_F(rtp_receive_keys, rfc4733_capture_reports_one_key)
{
    std::vector<str> packets = capture_udp_payloads(dtmf_5_capture);
    ASSERT_GE(packets.size(), 3u) << dtmf_5_capture;
    for (const str& p : packets)
        receive(p);
    // Every packet of the capture is counted, yet the repeats of the one event report a single
    // key.
    EXPECT_EQ(port().rx_packets, (uint32_t)packets.size());
    EXPECT_EQ(port().rx_event_pt, 101);
    EXPECT_EQ(keys(), "5");
    EXPECT_TRUE(log_capture_has("Received RFC4733 DTMF on codec 101"));
}

TEST_F(rtp_receive_keys, rfc4733_key_is_not_reported_when_the_application_did_not_ask)
{
    port().report_dtmf = false;
    for (const str& p : capture_udp_payloads(dtmf_5_capture))
        receive(p);
    EXPECT_EQ(keys(), "");
    // The event type is learnt even though no key is reported. This also proves the capture was
    // read, as an empty list would leave keys() empty too.
    EXPECT_EQ(port().rx_event_pt, 101);
}

TEST_F(rtp_receive_keys, event_packet_without_an_event_reports_nothing)
{
    rtp_header h;
    h.payload_type = 101;
    receive(h, str((u8)3, (u8)10, (u8)0, (u8)160));
    h.seq++;
    // The new timestamp makes this a new event, not a repeat of the 3. An empty payload and one of
    // two bytes are both shorter than the four bytes of an event: they are counted but give no
    // key.
    h.ts += 800;
    receive(h, str());
    h.seq++;
    h.ts += 800;
    receive(h, str((u8)4, (u8)10));
    EXPECT_EQ(port().rx_packets, 3u);
    EXPECT_EQ(keys(), "3");
}

TEST_F(rtp_receive_keys, inband_mulaw_key_without_telephone_event_reports_one_key)
{
    port().report_dtmf_no_te = true;
    // 770 Hz with 1336 Hz is the DTMF pair of the key 5.
    receive_mulaw(sox_mulaw(dir, "synth 0.1 sin 770 sin 1336"));
    EXPECT_EQ(keys(), "5");
}

TEST_F(rtp_receive_keys, inband_keys_are_not_detected_once_telephone_events_came)
{
    port().report_dtmf_no_te = true;
    // Stands for telephone-events already received; the same sound as in the test before then
    // reports nothing.
    port().rx_event_pt = 101;
    receive_mulaw(sox_mulaw(dir, "synth 0.1 sin 770 sin 1336"));
    EXPECT_EQ(keys(), "");
}

TEST_F(rtp_receive_keys, fax_calling_tone_reports_f_whatever_report_dtmf_says)
{
    port().report_dtmf = false;
    port().report_dtmf_no_te = false;
    // Both key flags are off, so the F can only come from detect_fax.
    port().detect_fax = true;
    receive_mulaw(sox_mulaw(dir, "synth 0.5 sin 1100 vol 0.3"));
    EXPECT_EQ(keys(), "F");
}

TEST_F(rtp_receive_keys, fax_calling_tone_without_fax_detection_reports_nothing)
{
    port().report_dtmf_no_te = true;
    receive_mulaw(sox_mulaw(dir, "synth 0.5 sin 1100 vol 0.3"));
    EXPECT_EQ(keys(), "");
}

// An in-band key towards two trunk destinations: the first relays it as
// telephone-events to its peer, whose duration grows by one packet per packet
// received, not once per destination.
TEST_F(rtp_receive_keys, inband_key_becomes_telephone_events_growing_once_per_packet)
{
    port().report_dtmf_no_te = true;
    UDP far_peer = loopback_socket();
    int first = bridge_to("trunk-1");
    int second = bridge_to("trunk-2");
    for (int d : {first, second}) {
        call_port& dest = call_ports[d];
        dest.inband_to_rfc4733 = true;
        dest.codec_map.add(0, codec_ulaw);
        dest.codec_map.add(101, codec_dtmf);
        dest.tx_key.clear();
        dest.media_ipv6 = false;
    }
    call_ports[first].passthrough_mode = 1;
    // Only the first destination gets a peer address; the second is there to show that another
    // destination does not make the event grow faster.
    call_ports[first].rtp4.set(address_of(far_peer));
    receive_mulaw(sox_mulaw(dir, "synth 0.2 sin 770 sin 1336"));

    std::vector<int> durations;
    std::vector<int> flags;
    std::vector<uint32_t> stamps;
    for (;;) {
        // The poll does not wait: the relayed packets are expected in the socket once
        // receive_mulaw returns, so an empty socket ends the loop.
        pollfd p = {far_peer.fd(), POLLIN, 0};
        if (poll(&p, 1, 0) != 1)
            break;
        str got;
        ip_adr from;
        far_peer.receive(got, from);
        // The mask removes the marker bit; packets of other payload types, such as voice, are
        // passed over.
        if ((got.at(1) & 0x7F) != 101)
            continue;
        // Twelve bytes of RTP header and four of event: the key, the end bit with the volume, and
        // a 16-bit duration.
        ASSERT_EQ(got.length(), 16);
        EXPECT_EQ(got.at(12), 5);
        flags.push_back(got.at(13));
        durations.push_back(got.at(14) << 8 | got.at(15));
        stamps.push_back(read_u32(got, 4));
    }
    // Also guards the size() - 2 index below.
    ASSERT_GE(durations.size(), 3u);
    // Until the end packet the durations are 160, 320, 480 and so on, the end bit is clear with
    // volume 10, and the timestamp stays that of the key's start.
    for (size_t i = 0; i + 1 < durations.size(); i++) {
        EXPECT_EQ(durations[i], 160 * (int)(i + 1)) << i;
        EXPECT_EQ(flags[i], 10) << i;
        EXPECT_EQ(stamps[i], stamps[0]) << i;
    }
    // 0x8A is the end bit 0x80 with volume 10; the end packet repeats the last duration instead of
    // adding to it.
    EXPECT_EQ(flags.back(), 0x8A);
    EXPECT_EQ(durations.back(), durations[durations.size() - 2]);
    EXPECT_EQ(port().inband_event, -1);
}

TEST_F(rtp_receive_keys, held_event_key_is_heard_by_listeners)
{
    port().listeners.insert(7);
    rtp_header h;
    h.payload_type = 101;
    h.ts = 3200;
    receive(h, str((u8)5, (u8)10, (u8)0, (u8)160));
    // A duration of 160 is 20 ms at 8000 Hz, two blocks of 10 ms. The next packet's 320 adds just
    // the 160 that are new, hence four blocks and not six.
    EXPECT_EQ(call_port::listen_count(port()), 2);
    h.seq++;
    receive(h, str((u8)5, (u8)10, (u8)1, (u8)64));     // duration 320
    EXPECT_EQ(call_port::listen_count(port()), 4);
    str block = call_port::take_listen_block(port());
    // 10 ms is 80 samples of 16 bits; a block that is not all zeros carries the tone.
    EXPECT_EQ(block.length(), 160);
    EXPECT_NE(block, str((unsigned char)0, 160));
    EXPECT_EQ(keys(), "5");
}

TEST_F(rtp_receive_keys, constant_tone_hangs_the_call_up_at_once)
{
    port().tone_detect = true;
    receive_mulaw(sox_mulaw(dir, "synth 4 sin 425 vol 0.3"));
    EXPECT_TRUE(port().tones.detected);
    // The hang-up shows as a zero timeout with the RTP timer armed.
    EXPECT_EQ(port().rtp_timeout, 0);
    EXPECT_TRUE(timer_is_armed(port().rtp_timer));
}

}
