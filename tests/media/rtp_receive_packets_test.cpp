// Crafted RTP packets handed to a port's receive path: which are taken (and
// counted), which only stamp the port, which are dropped; how the SSRC and the
// source address are followed, and how sequence numbers extend over a wrap.
#include "media/leg_sdp.h"
#include "tests/media/rtp_receive_fixture.h"

using namespace rtp_receive_fixture;

namespace rtp_receive_packets_test {

// Hands crafted packets to call_port::receive_rtp under a clock that the tests move themselves,
// then reads the port's counters, source address, SSRC and extended sequence number. Header and
// sequence rules run from tables, one test per row. The latching tests send streams from several
// addresses to one port, where the fate of a packet depends on those before it, so the order of
// packets and the milliseconds between them matter. A refused packet leaves rx_packets as it was,
// which is how most tests tell it from one taken.
struct header_case {
    const char* label;
    std::string datagram;   // the whole packet
    uint32_t packets;       // rx_packets afterwards
    bool stamped;           // last_rx set
    friend void PrintTo(const header_case& c, std::ostream* out) { *out << c.label; }
};

// The timestamp 160 and the SSRC 0x11223344. The explicit length is needed because the first byte
// is zero and would end a plain C string. It stands before header_cases, whose initializers use
// it.
const std::string ssrc_and_ts = std::string("\x00\x00\x00\xa0\x11\x22\x33\x44", 8);

// The first byte decides most rows. Its top two bits are the version, 2 in 0x80; the low four
// count CSRCs of four bytes, so 0x83 claims 12 bytes where 8 follow; 0x10 announces an extension,
// whose length is in 32-bit words, so 5 claims 20 bytes where 4 follow. Foreign first bytes still
// stamp the port, while cut or overrunning packets do not.
const header_case header_cases[] = {
    {"eleven_bytes_are_nothing", std::string("\x80\x00\x00\x05", 4) + ssrc_and_ts.substr(0, 7), 0, false},
    {"header_only_is_counted", std::string("\x80\x00\x00\x05", 4) + ssrc_and_ts, 1, true},
    {"voice_is_counted", std::string("\x80\x00\x00\x05", 4) + ssrc_and_ts + std::string(160, '\xff'), 1, true},
    {"stun_first_byte_0_stamps_only", std::string("\x00\x01\x00\x00", 4) + ssrc_and_ts + "xxxx", 0, true},
    {"stun_first_byte_1_stamps_only", std::string("\x01\x01\x00\x00", 4) + ssrc_and_ts + "xxxx", 0, true},
    {"version_1_stamps_only", std::string("\x40\x00\x00\x05", 4) + ssrc_and_ts + "xxxx", 0, true},
    {"version_3_stamps_only", std::string("\xc0\x00\x00\x05", 4) + ssrc_and_ts + "xxxx", 0, true},
    {"csrcs_within_the_datagram", std::string("\x82\x00\x00\x05", 4) + ssrc_and_ts + std::string(8, 'c') + "voice", 1,
     true},
    {"csrcs_past_the_datagram_dropped", std::string("\x83\x00\x00\x05", 4) + ssrc_and_ts + std::string(8, 'c'), 0,
     false},
    {"extension_within_the_datagram", std::string("\x90\x00\x00\x05", 4) + ssrc_and_ts +
                                          std::string("\xbe\xde\x00\x01", 4) + "word", 1, true},
    {"extension_past_the_datagram_dropped", std::string("\x90\x00\x00\x05", 4) + ssrc_and_ts +
                                                std::string("\xbe\xde\x00\x05", 4) + "word", 0, false},
    {"extension_header_cut_short_dropped", std::string("\x90\x00\x00\x05", 4) + ssrc_and_ts + "\xbe\xde", 0, false},
};

class rtp_receive_headers : public rtp_receive_test, public testing::WithParamInterface<header_case> {};

TEST_P(rtp_receive_headers, taken_stamped_or_dropped)
{
    const header_case& c = GetParam();
    receive(str(c.datagram.data(), (int)c.datagram.size()));
    call_port& cp = port();
    EXPECT_EQ(cp.rx_packets, c.packets);
    // The octets include the RTP header: 12 for the header alone, 172 with 160 bytes of voice.
    EXPECT_EQ(cp.rx_octets, c.packets ? (uint32_t)c.datagram.size() : 0u);
    EXPECT_EQ(cp.rtp_received, c.packets > 0);
    // The stamp is checked apart from the count, since STUN and other versions set last_rx without
    // being counted.
    EXPECT_EQ(!cp.last_rx.is_zero(), c.stamped);
    EXPECT_EQ(cp.remote_ssrc.empty(), c.packets == 0);
}

// The label becomes part of the test's name, so it has to be unique in its table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, rtp_receive_headers, testing::ValuesIn(header_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// Sequence numbers in arrival order and the extended number each gives.
struct sequence_case {
    const char* label;
    std::vector<int> seqs;
    // One value per entry of seqs. It is signed because a late packet can lie before the start
    // value, as the -1 below.
    std::vector<int32_t> extended;
    friend void PrintTo(const sequence_case& c, std::ostream* out) { *out << c.label; }
};

// A number goes to the cycle that makes the smallest step. After 65535, 0 is one step ahead and
// becomes 65536; 65534 after that is two steps back and stays 65534, not 131070.
const sequence_case sequence_cases[] = {
    {"wrap_moves_to_the_next_cycle", {65534, 65535, 0, 1}, {65534, 65535, 65536, 65537}},
    {"late_packet_from_before_the_wrap_stays_in_the_old_cycle", {65535, 0, 65534, 1}, {65535, 65536, 65534, 65537}},
    {"late_packet_after_a_plain_step", {100, 102, 101, 103}, {100, 102, 101, 103}},
    {"late_packet_before_the_first_wrap_of_the_start_value", {0, 65535, 1}, {0, -1, 1}},
};

class rtp_receive_sequences : public rtp_receive_test, public testing::WithParamInterface<sequence_case> {};

TEST_P(rtp_receive_sequences, extend_into_the_nearest_cycle)
{
    const sequence_case& c = GetParam();
    std::vector<int32_t> got;
    for (int seq : c.seqs) {
        rtp_header h;
        h.seq = seq;
        receive(h, str("\xff\xff", 2));
        // The field follows the packet just taken, not the highest so far: after 102 the late 101
        // brings it back to 101.
        got.push_back(port().rx_ext_seq);
    }
    EXPECT_EQ(got, c.extended);
    // Late packets are counted like the others.
    EXPECT_EQ(port().rx_packets, (uint32_t)c.seqs.size());
}

INSTANTIATE_TEST_SUITE_P(cases, rtp_receive_sequences, testing::ValuesIn(sequence_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(rtp_receive_test, new_ssrc_is_dropped_50_ms_after_the_last_packet_and_taken_150_ms_after)
{
    rtp_header a;
    a.ssrc = 0xAAAA0001u;
    receive(a, str("voice"));
    rtp_header b;
    b.ssrc = 0xBBBB0002u;
    b.seq = 900;
    // 50 ms of quiet is too short for a change of SSRC, so the stray packet changes neither the
    // count nor remote_ssrc.
    receive(b, str("stray"), 50);
    EXPECT_EQ(port().rx_packets, 1u);
    EXPECT_EQ(port().remote_ssrc, rtp_ssrc_bytes(a.ssrc));
    EXPECT_FALSE(log_capture_has("Tuning to new SSRC"));
    // 150 ms after the last packet taken: the dropped one stamped nothing.
    receive(b, str("voice"), 100);
    EXPECT_EQ(port().rx_packets, 2u);
    EXPECT_EQ(port().remote_ssrc, rtp_ssrc_bytes(b.ssrc));
    EXPECT_EQ(port().rx_ext_seq, 900);
    EXPECT_TRUE(log_capture_has("Tuning to new SSRC"));
}

TEST_F(rtp_receive_test, telephone_event_type_is_learnt_from_a_key_event_only)
{
    rtp_header h;
    h.payload_type = 101;
    // Event 12 lies just past 11, the # key, so the two packets mark the upper bound of what
    // counts as a key. Having 101 in the codec map is not enough to set rx_event_pt.
    receive(h, str((u8)12, (u8)10, (u8)0, (u8)160));
    EXPECT_EQ(port().rx_event_pt, -1);
    h.seq++;
    h.ts += 160;
    receive(h, str((u8)11, (u8)10, (u8)0, (u8)160));
    EXPECT_EQ(port().rx_event_pt, 101);
    EXPECT_TRUE(log_capture_has("Received RFC4733 DTMF on codec 101"));
}

TEST_F(rtp_receive_test, four_byte_voice_payload_does_not_teach_the_event_type)
{
    rtp_header h;
    // The bytes could pass for an event of key 5, but the packet has payload type 0, which is
    // PCMU.
    receive(h, str((u8)5, (u8)0x7f, (u8)0x7f, (u8)0x7f));
    EXPECT_EQ(port().rx_event_pt, -1);
}

// Source latching: one port, packets from two addresses.
class rtp_receive_latching : public rtp_receive_test {
protected:
    ip_adr first = ip_adr(loopback(), 41000);
    ip_adr second = ip_adr(loopback(), 42000);

    void receive_from(const ip_adr& from, const rtp_header& h, int ms)
    {
        clock += rtimestamp::from_ms(ms);
        // Calls receive_rtp directly because the fixture's receive() sends everything from its one
        // peer address.
        call_port::receive_rtp(port(), rtp_packet(h, str("voice")), from, clock, 0);
    }
    // Packets 1..count from the first address, 20 ms apart.
    void stream_from_first(int count)
    {
        // Afterwards the last sequence number equals count, which the tests below use as the base
        // for their steps.
        for (int i = 1; i <= count; i++) {
            rtp_header h;
            h.seq = i;
            receive_from(first, h, 20);
        }
    }
};

TEST_F(rtp_receive_latching, any_source_is_taken_inside_the_window)
{
    stream_from_first(3);
    rtp_header other;
    other.ssrc = 0x99990000u;
    other.seq = 5000;
    // Three packets and 240 ms after the first one the window is still open. The 200 ms gap
    // matters too, since a new SSRC arriving too soon is dropped whatever its address.
    receive_from(second, other, 200);
    EXPECT_EQ(port().rtp_source, second);
    EXPECT_EQ(port().rx_packets, 4u);
}

TEST_F(rtp_receive_latching, stranger_after_ten_packets_is_dropped)
{
    stream_from_first(10);
    rtp_header other;
    other.ssrc = 0x99990000u;
    other.seq = 5000;
    // The same gap as in the test before, so it is the ten packets that shut the stranger out and
    // not the SSRC rule.
    receive_from(second, other, 200);
    EXPECT_EQ(port().rtp_source, first);
    EXPECT_EQ(port().rx_packets, 10u);
    EXPECT_EQ(port().remote_ssrc, rtp_ssrc_bytes(0x11223344u));
}

TEST_F(rtp_receive_latching, stranger_two_seconds_after_the_first_packet_is_dropped)
{
    stream_from_first(3);
    rtp_header other;
    other.ssrc = 0x99990000u;
    // Only three packets came, so here the time closes the window: this one arrives 2040 ms after
    // the first.
    receive_from(second, other, 2000);
    EXPECT_EQ(port().rtp_source, first);
    EXPECT_EQ(port().rx_packets, 3u);
}

TEST_F(rtp_receive_latching, same_stream_from_a_new_address_is_followed)
{
    stream_from_first(12);
    rtp_header same;
    // The window is closed after 12 packets, but the SSRC is the same and 20 is only 8 ahead of
    // 12, so the stream is followed to its new address.
    same.seq = 20;      // a few packets lost on the way
    receive_from(second, same, 20);
    EXPECT_EQ(port().rtp_source, second);
    EXPECT_EQ(port().rx_packets, 13u);
}

TEST_F(rtp_receive_latching, same_ssrc_far_off_in_sequence_is_dropped)
{
    stream_from_first(12);
    rtp_header replayed;
    // 5 is 7 behind the last number, 12, and the next packet is 20000 ahead of it. Neither
    // continues the stream, so the matching SSRC does not help.
    replayed.seq = 5;   // an old packet sent again from elsewhere
    receive_from(second, replayed, 20);
    rtp_header far;
    far.seq = 12 + 20000;
    receive_from(second, far, 20);
    EXPECT_EQ(port().rtp_source, first);
    EXPECT_EQ(port().rx_packets, 12u);
}

TEST_F(rtp_receive_latching, offer_answer_opens_the_window_again)
{
    stream_from_first(12);
    sdp answer(str("v=0\r\no=- 1 2 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                   "m=audio 42000 RTP/AVP 0 101\r\na=rtpmap:101 telephone-event/8000\r\n"));
    // Processing the answer must reopen the window: with 12 packets taken, a new SSRC from a new
    // address would otherwise be refused.
    ASSERT_EQ(call_port_process_sdp(port(), answer, false), 1);
    rtp_header other;
    other.ssrc = 0x99990000u;
    receive_from(second, other, 200);
    EXPECT_EQ(port().rtp_source, second);
    EXPECT_EQ(port().remote_ssrc, rtp_ssrc_bytes(other.ssrc));
}

// A port of a dialog: its signalling came from 192.0.2.10, its description
// names 198.51.100.20. Media from any other host never becomes its source,
// not even before the peer's first packet; the peer's own hosts may move to
// another port (a NAT).
class rtp_receive_peer_hosts : public rtp_receive_latching {
protected:
    const str signalling = str((u8)192, (u8)0, (u8)2, (u8)10);
    const str described = str((u8)198, (u8)51, (u8)100, (u8)20);
    const str stranger = str((u8)203, (u8)0, (u8)113, (u8)5);

    void SetUp() override
    {
        // Has to come first: it opens the dialog, and until then slot is -1 and port() has no port
        // to return.
        rtp_receive_latching::SetUp();
        port().signalling_source = signalling;
        port().media_address = ip_adr(described, 30000);
    }
};

struct arrival_case {
    const char* what;
    int host;           // 0 signalling, 1 described, 2 stranger, 3 the described host as IPv4-mapped IPv6
    int udp_port;
    uint32_t ssrc;
    int seq;
    bool taken;
};

TEST_F(rtp_receive_peer_hosts, only_the_peers_hosts_become_the_source)
{
    // The rows run in order on one port and build on each other. The stranger's 102 fits exactly
    // between the phone's 101 and 103 and has its SSRC, so only the host can be the reason to
    // refuse it.
    const arrival_case arrivals[] = {
        {"a stranger before the phone", 2, 9000, 0x0BADu, 1, false},
        {"the stranger again", 2, 9000, 0x0BADu, 2, false},
        {"the phone from its description's host", 1, 30000, 0x1111u, 100, true},
        {"the stranger inside the window", 2, 9000, 0x0BADu, 3, false},
        {"the phone behind a NAT that moved its port", 1, 31000, 0x1111u, 101, true},
        {"the stranger continuing the phone's stream", 2, 9000, 0x1111u, 102, false},
        {"the phone from its signalling host", 0, 5062, 0x1111u, 103, true},
        {"the described host in its IPv4-mapped form", 3, 30000, 0x1111u, 104, true},
    };
    uint32_t taken = 0;
    for (const arrival_case& a : arrivals) {
        SCOPED_TRACE(a.what);
        str host = a.host == 0 ? signalling : a.host == 1 ? described : stranger;
        // Host 3 first falls through to the stranger above and is replaced here: ten zero bytes,
        // two of 0xff and the four of the described host make the 16-byte mapped address.
        if (a.host == 3) {
            host = str((u8)0, 10);
            host.append(str((u8)0xff, (u8)0xff));
            host.append(described);
        }
        ip_adr from(host, a.udp_port);
        rtp_header h;
        h.ssrc = a.ssrc;
        h.seq = a.seq;
        receive_from(from, h, 20);
        // The bool adds 0 or 1, so the running total is what rx_packets must show after this row.
        taken += a.taken;
        EXPECT_EQ(port().rx_packets, taken);
        if (a.taken) {
            EXPECT_EQ(port().rtp_source, from);
        }
        // Checked after every row, also before the first packet is taken, when no source is
        // latched yet.
        EXPECT_NE(port().rtp_source.adr, stranger);
    }
    // One for each of the stranger's four rows.
    EXPECT_EQ(port().foreign_media_drops, 4);
}

// A leg whose INVITE is out knows no peer yet: nothing is taken before the
// answer; the answer's source and description then are the peer's hosts.
TEST_F(rtp_receive_latching, a_leg_whose_invite_is_out_takes_no_source_before_the_answer)
{
    // An INVITE as the last request, with no signalling source or description set by the test,
    // puts the port in the state before the answer.
    port().last_invite.method = str("INVITE");
    rtp_header h;
    receive_from(first, h, 20);
    EXPECT_EQ(port().rx_packets, 0u);
    EXPECT_TRUE(port().rtp_source.adr.empty());
    EXPECT_EQ(port().foreign_media_drops, 1);
    // Stands for the answer's arrival. The next packet comes from the same address and is now
    // taken, so the earlier refusal was not lasting.
    port().signalling_source = first.adr;
    h.seq++;
    receive_from(first, h, 20);
    EXPECT_EQ(port().rx_packets, 1u);
    EXPECT_EQ(port().rtp_source, first);
}

}

namespace rtp_receive_packets_test {

TEST_F(rtp_receive_test, accepted_packets_feed_the_reception_statistics)
{
    port().stats.xr_active = true;
    rtp_header h;
    h.seq = 10;
    receive(h, str("voice"), 20);
    h.seq++;
    h.ts += 160;
    // The timestamp moved by 160, which is 20 ms, while 60 ms passed on the clock. The packet is
    // thus 40 ms late, which makes the jitter positive.
    clock += rtimestamp::from_ms(60);
    // Called directly to pass 4321 as the last argument, where receive() passes 0; the entry for
    // sequence number 11 must carry it as its time.
    call_port::receive_rtp(port(), rtp_packet(h, str("voice")), peer, clock, 4321);
    EXPECT_GT(port().stats.jitter, 0);
    ASSERT_EQ(port().stats.received.count(11), 1u);
    EXPECT_EQ(port().stats.received.at(11).time, 4321u);
    EXPECT_EQ(port().stats.received.at(11).timestamp, h.ts);
    // A dropped packet leaves them alone.
    rtp_header stranger;
    stranger.ssrc = 0x77777777u;
    stranger.seq = 12;
    // Another SSRC only 10 ms after the last packet is refused, so its number 12 must not appear
    // among the received ones.
    receive(stranger, str("voice"), 10);
    EXPECT_EQ(port().stats.received.count(12), 0u);
}

}

namespace rtp_receive_packets_test {

// A peer's timestamp may jump by half the clock: the transit difference is
// then the most negative 32-bit number, which has no positive twin.
TEST_F(rtp_receive_test, timestamp_jump_of_half_the_clock_keeps_the_jitter_valid)
{
    rtp_header h;
    h.ts = 0;
    receive(h, str("voice"));
    h.seq++;
    h.ts = 0x80000000u;
    // With 0 ms between the arrivals, the whole transit difference comes from the timestamps: 0 -
    // 0x80000000, which as a signed 32-bit number is -2147483648.
    receive(h, str("voice"), 0);
    EXPECT_EQ(port().rx_packets, 2u);
    // A magnitude that overflowed would show up as a negative jitter or largest_d.
    EXPECT_GE(port().stats.jitter, 0);
    EXPECT_GE(port().stats.largest_d, 0);
}

}
