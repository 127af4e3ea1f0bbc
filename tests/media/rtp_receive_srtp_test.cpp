// SRTP on the receive path of a keyed port: packets protected by our sender
// and by libsrtp2 are opened and passed on decrypted, a flipped bit is dropped
// and counted, a forged packet of a new SSRC changes nothing, and the relay
// to a keyed destination is SRTP that libsrtp2 opens.
#include "runtime/random.h"
#include "tests/media/rtp_receive_fixture.h"
#include "tests/media/srtp_peer.h"

using namespace rtp_receive_fixture;

namespace rtp_receive_srtp_test {

// Fixture of a keyed port and a sender that share one key. protect() builds packets as the remote
// side would, the port opens them, and queued() shows what reached the destination in plain form.
class rtp_receive_srtp : public rtp_receive_test {
protected:
    // 16 bytes of master key followed by 14 bytes of salt, the split that both set_key calls use.
    str key = random_bytes(30);
    srtp_context sender;
    int dest = -1;

    void SetUp() override
    {
        rtp_receive_test::SetUp();
        // As an answered a=crypto line with AES_CM_128_HMAC_SHA1_80 keys the port.
        call_port& cp = port();
        cp.rx_key = key;
        cp.srtp[0].set_key(key.left(16), key.substr(16, 14));
        // Index 0 is the receiving context and index 1 the sending one. A tag of 10 bytes is the
        // 80 bits of the suite.
        cp.srtp[0].tag_bytes = cp.srtp[1].tag_bytes = 10;
        sender.set_key(key.left(16), key.substr(16, 14));
        sender.tag_bytes = 10;
        dest = bridge_to("srtp-dest");
        // Pass-through is off so that opened payloads stay in the destination's channel, where
        // queued() can read them.
        call_ports[dest].passthrough_mode = 0;
    }
    // The packet index is the rollover counter above the 16-bit sequence number: roll_over 1 with
    // sequence 0 gives 65536. The caller must pass the counter that fits, since this helper does
    // not notice a wrap.
    str protect(const rtp_header& h, const str& payload, uint32_t roll_over = 0)
    {
        str p = rtp_packet(h, payload);
        EXPECT_EQ(srtp_protect_rtp(sender, p, roll_over << 16 | (uint32_t)h.seq), srtp_ok);
        return p;
    }
    // Sequence numbers 65535 and 0: the rollover counter becomes 1.
    rtp_header receive_across_a_wrap()
    {
        rtp_header h;
        h.seq = 65535;
        receive(protect(h, random_bytes(80)));
        h.seq = 0;
        // Without the 1 this packet would be protected under index 0, while the port expects 65536
        // after 65535, and the tag would not match.
        receive(protect(h, random_bytes(80), 1));
        return h;
    }
    // Payloads queued in the destination's channel, in ring order.
    std::vector<str> queued()
    {
        std::vector<str> out;
        int i = call_port::find_channel(call_ports[dest], slot, channel_destination);
        if (i < 0)
            return out;
        const media_channel& ch = call_ports[dest].channels[i];
        for (int at = ch.head; at != ch.tail; at = media_channel::ring_next(at))
            out.push_back(ch.payload[at]);
        return out;
    }
};

// 80 bytes make exactly one frame, so the queue can be compared with the payload as a whole.
TEST_F(rtp_receive_srtp, our_protected_packets_are_opened_and_passed_on_plain)
{
    str voice = random_bytes(80);
    rtp_header h;
    h.seq = 7;
    receive(protect(h, voice));
    EXPECT_EQ(port().rx_packets, 1u);
    EXPECT_EQ(port().rx_ext_seq, 7);
    EXPECT_EQ(queued(), std::vector<str>{voice});
    EXPECT_EQ(port().srtp_drops, 0);
}

// 50 genuine packets, then the same 50 again (a recording played back at
// the port): the first 50 are passed on, none of the second round; each
// replay is counted, none as a wrong tag.
TEST_F(rtp_receive_srtp, a_replayed_recording_is_dropped_and_counted)
{
    std::vector<str> recorded, voices;
    for (int i = 0; i < 50; i++) {
        rtp_header h;
        h.seq = 100 + i;
        h.ts = 160u * (uint32_t)i;
        voices.push_back(random_bytes(160));
        recorded.push_back(protect(h, voices.back()));
    }
    for (const str& p : recorded)
        receive(p);
    std::vector<str> after_first = queued();
    // Two empty queues would also compare equal at the end, so the first round must have passed
    // something on.
    ASSERT_FALSE(after_first.empty());
    // The bytes are unchanged and their tags still valid, so only the memory of sequence numbers
    // already received can reject them. That is why srtp_replays rises and srtp_drops does not.
    for (const str& p : recorded)
        receive(p);
    EXPECT_EQ(port().rx_packets, 50u);
    EXPECT_EQ(port().srtp_replays, 50);
    EXPECT_EQ(port().srtp_drops, 0);
    EXPECT_EQ(queued(), after_first) << "nothing of the replays passed on";
}

TEST_F(rtp_receive_srtp, libsrtp_packets_are_opened)
{
    // A second implementation with the same key: a mistake made alike in our protecting and
    // opening code would go unnoticed in the tests that use sender.
    srtp_peer::lib_session theirs(srtp_peer::suite::sha1_80, key, true);
    str voice = random_bytes(80);
    rtp_header h;
    h.seq = 300;
    str packet = rtp_packet(h, voice);
    ASSERT_EQ(theirs.protect(packet), srtp_err_status_ok);
    receive(packet);
    EXPECT_EQ(port().rx_packets, 1u);
    EXPECT_EQ(queued(), std::vector<str>{voice});
}

TEST_F(rtp_receive_srtp, flipped_bit_is_dropped_and_counted)
{
    rtp_header h;
    for (int i = 0; i < 10; i++) {
        str packet = protect(h, random_bytes(80));
        char* bytes = packet.buffer();
        // Byte 20 lies behind the 12-byte header, in the encrypted payload, so the header still
        // reads normally and only the tag check can fail.
        bytes[20] ^= 0x04;
        receive(packet);
        h.seq++;
    }
    EXPECT_EQ(port().rx_packets, 0u);
    EXPECT_EQ(port().srtp_drops, 10);
    // A dropped packet must not count as a sign of life from the peer, so the time of the last
    // reception stays unset.
    EXPECT_TRUE(port().last_rx.is_zero());
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(log_capture_has("Dropped 10 SRTP packets with wrong MAC"));
    // The genuine packet still opens.
    receive(protect(h, str("\x01\x02", 2)));
    EXPECT_EQ(port().rx_packets, 1u);
}

TEST_F(rtp_receive_srtp, sequence_wrap_is_followed_by_the_rollover_counter)
{
    receive_across_a_wrap();
    EXPECT_EQ(port().rx_packets, 2u);
    // Rollover 1 and sequence 0 give 1 * 65536 + 0.
    EXPECT_EQ(port().rx_ext_seq, 65536);
    EXPECT_EQ(port().srtp[0].roll_over, 1u);
}

TEST_F(rtp_receive_srtp, forged_packet_of_a_new_ssrc_changes_nothing)
{
    rtp_header h = receive_across_a_wrap();
    rtp_header forged;
    forged.ssrc = 0x0BADBEEFu;
    forged.seq = 1;
    // Sent without protection. The 90 random bytes have the length of an 80-byte payload with its
    // tag, so the size does not give the packet away and the tag check has to.
    receive(rtp_packet(forged, random_bytes(90)), 200);
    EXPECT_EQ(port().rx_packets, 2u);
    EXPECT_EQ(port().remote_ssrc, rtp_ssrc_bytes(h.ssrc));
    EXPECT_EQ(port().srtp[0].roll_over, 1u);
    EXPECT_EQ(port().srtp_drops, 1);
    EXPECT_FALSE(log_capture_has("Tuning to new SSRC"));
    // The genuine stream goes on.
    h.seq = 1;
    // This opens only if the forged packet left the rollover counter alone: the index is 65537,
    // and a counter reset to 0 would give 1 and a wrong tag.
    receive(protect(h, random_bytes(80), 1));
    EXPECT_EQ(port().rx_packets, 3u);
    EXPECT_EQ(port().rx_ext_seq, 65537);
}

TEST_F(rtp_receive_srtp, genuine_new_ssrc_starts_a_fresh_rollover_counter)
{
    receive_across_a_wrap();
    // A new context with the same key, like a sender that restarts its stream; protect() uses it
    // once it replaces sender.
    srtp_context restarted;
    restarted.set_key(key.left(16), key.substr(16, 14));
    restarted.tag_bytes = 10;
    sender = restarted;
    rtp_header next;
    next.ssrc = 0x5EC0D000u;
    next.seq = 40;
    // Protected under index 40. A port that kept its rollover counter of 1 would compute 65576 and
    // drop the packet, so it has to try the new SSRC with a counter of 0.
    receive(protect(next, random_bytes(80)), 200);
    EXPECT_EQ(port().rx_packets, 3u);
    EXPECT_EQ(port().remote_ssrc, rtp_ssrc_bytes(next.ssrc));
    EXPECT_EQ(port().srtp[0].roll_over, 0u);
    EXPECT_EQ(port().rx_ext_seq, 40);
    EXPECT_TRUE(log_capture_has("Tuning to new SSRC"));
}

TEST_F(rtp_receive_srtp, passthrough_to_a_keyed_destination_is_srtp_that_libsrtp_opens)
{
    call_port& d = call_ports[dest];
    d.codec_map.add(0, codec_ulaw);
    d.passthrough_mode = 1;
    d.media_ipv6 = false;
    // Without a send key the relay would be plain RTP and the test would show nothing about SRTP.
    ASSERT_FALSE(d.tx_key.empty());
    d.srtp[1].tag_bytes = 10;
    UDP far_peer = loopback_socket();
    d.rtp4.set(address_of(far_peer));
    str voice = random_bytes(160);
    rtp_header h;
    h.seq = 9;
    receive(protect(h, voice));
    ip_adr from;
    str got = next_datagram(far_peer, from);
    // Header, payload and tag make 182 bytes. The header stays readable, so the SSRC can be
    // checked before the packet is opened.
    ASSERT_EQ(got.length(), 12 + 160 + 10);
    EXPECT_EQ(got.substr(8, 4), d.ssrc);
    EXPECT_NE(got.substr(12, 160), voice);
    // Opened with the destination's own send key, not the key the packet came in with: the relay
    // decrypts and then protects anew.
    srtp_peer::lib_session theirs(srtp_peer::suite::sha1_80, d.tx_key, false);
    ASSERT_EQ(theirs.unprotect(got), srtp_err_status_ok);
    // Opening has removed the tag, so what follows the header is the voice alone.
    EXPECT_EQ(got.substr(12), voice);
    // The tag counts as relayed, the header does not: 160 + 10. On a plain leg the same payload
    // counts 160.
    EXPECT_EQ(d.relayed_bytes, 170u);
}

}
