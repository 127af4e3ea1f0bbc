// The UDPTL datagrams of a fax port: what each media step sends (no-signal
// once built and repeated, CED three times after a CNG, earlier primaries as
// redundancy) and which received datagrams are taken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/t38_codec.h"
#include "tests/common/log_capture.h"
#include "tests/common/text.h"

namespace t38_datagrams_test {

std::string hex_of(const str& s)
{
    return spaced_hex(text_of(s));
}

// Appending byte by byte keeps zero bytes, which a C string literal would end at.
str bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += (char)b;
    return str_of(s);
}

// A data datagram: sequence, IFP type byte, count byte, field byte, the
// field's 16-bit length minus one and the data.
str data_datagram(int seq, int type_byte, const std::string& data)
{
    // The field length is sent minus one: 5 bytes of data give 00 04, and 200 give 00 c7. Data
    // must not be empty, or n becomes -1 and is sent as ff ff. The IFP length has a single byte,
    // so the five header bytes leave room for at most 250 bytes of data.
    int n = (int)data.size() - 1;
    std::string ifp = std::string(1, (char)type_byte) + '\x01' + '\x00' + (char)(n >> 8) + (char)(n & 0xff) + data;
    std::string d = std::string(1, (char)(seq >> 8)) + (char)(seq & 0xff) + (char)ifp.size() + ifp;
    return str_of(d);
}

TEST(t38_datagrams, no_signal_is_repeated_and_a_cng_brings_ced_three_times_with_redundancy)
{
    t38_state s;
    std::vector<std::string> sent;
    for (int i = 0; i < 3; i++)
        sent.push_back(hex_of(t38_next_packet(s)));
    // Sequence 0 is taken here because a fresh state has no last sequence number yet.
    ASSERT_TRUE(t38_decode(s, bytes({0, 0, 1, 2, 0, 0})));
    for (int i = 0; i < 5; i++)
        sent.push_back(hex_of(t38_next_packet(s)));
    const std::string idle = "00 00 01 00 00 00";
    // Sequence 1, the primary 01 04, then 00 and a count of one redundant primary, 01 00 from
    // sequence 0. Sequence 2 carries two, the oldest first: 01 00, then 01 04. A repeat keeps its
    // sequence number; only a new datagram takes the next one.
    const std::string ced = "00 01 01 04 00 01 01 00";
    EXPECT_EQ(sent, (std::vector<std::string>{idle, idle, idle, ced, ced, ced, "00 02 01 00 00 02 01 00 01 04",
                                              "00 02 01 00 00 02 01 00 01 04"}));
}

TEST(t38_datagrams, redundancy_stops_at_three_earlier_primaries)
{
    t38_state s;
    std::string last;
    for (int round = 0; round < 6; round++) {
        // Restarting the phase makes the next step build a new datagram, which the other two steps
        // repeat. Six rounds therefore use sequences 0 to 5.
        s.phase = 1;
        s.ticks = 0;
        for (int i = 0; i < 3; i++)
            last = hex_of(t38_next_packet(s));
    }
    // Sequence 5: CED, three redundant primaries (the CEDs of 2, 3 and 4).
    EXPECT_EQ(last, "00 05 01 04 00 03 01 04 01 04 01 04");
}

struct decode_row {
    const char* why;
    std::vector<int> datagram;
    bool taken;
    // A refused datagram can still use up its sequence number: faults in the outer framing leave
    // -1, while faults inside a complete IFP leave 4.
    int last_seq_after;
};

TEST(t38_datagrams, what_is_taken_from_the_peer)
{
    const decode_row rows[] = {
        {"indicator", {0, 4, 1, 0}, true, 4},
        {"shorter than its header", {0, 4}, false, -1},
        {"empty IFP", {0, 4, 0}, false, -1},
        {"IFP length past the datagram", {0, 4, 5, 0, 0}, false, -1},
        {"data of type 32 (0xC0)", {0, 4, 6, 0xc0, 1, 0, 0, 0, 0x41}, false, 4},
        {"data too short for a field", {0, 4, 4, 0x80, 1, 0, 0}, false, 4},
        {"field length past the IFP", {0, 4, 6, 0x80, 1, 0, 0, 9, 0x41}, false, 4},
        {"field type not 0", {0, 4, 6, 0x80, 1, 0x10, 0, 0, 0x41}, false, 4},
        {"HDLC data", {0, 4, 6, 0x80, 1, 0, 0, 0, 0x41}, true, 4},
    };
    for (const decode_row& r : rows) {
        SCOPED_TRACE(r.why);
        t38_state s;
        std::string d;
        for (int b : r.datagram)
            d += (char)b;
        EXPECT_EQ(t38_decode(s, str_of(d)), r.taken);
        EXPECT_EQ(s.last_seq, r.last_seq_after);
    }
}

struct sequence_row {
    int last;
    int seq;
    bool taken;
};

// A number is new when it lies 1 to 32767 ahead modulo 65536: from 100, 32867 is 32767 ahead and
// taken, 32868 is 32768 ahead and refused. The -1 of a fresh state needs its own case, since in 16
// bits it equals 65535.
TEST(t38_datagrams, sequence_numbers_compare_as_16_bit_serial_numbers)
{
    const sequence_row rows[] = {
        {-1, 65535, true}, {65535, 0, true},  {65535, 65535, false}, {5, 4, false},
        {5, 6, true},      {0, 65535, false}, {100, 32867, true},    {100, 32868, false},
    };
    for (const sequence_row& r : rows) {
        SCOPED_TRACE(std::to_string(r.last) + " then " + std::to_string(r.seq));
        t38_state s;
        s.last_seq = r.last;
        EXPECT_EQ(t38_decode(s, bytes({r.seq >> 8, r.seq & 0xff, 1, 0})), r.taken);
    }
}

TEST(t38_datagrams, a_station_id_frame_is_read_bit_reversed_and_backwards)
{
    // 0x4c reversed is 0x32, "2", and 0x8c is 0x31, "1"; read from the end they give "12".
    t38_state s;
    // Address, control, TSI, then "12" as sent: each byte bit-reversed, the
    // last digit first.
    ASSERT_TRUE(t38_decode(s, data_datagram(1, 0x80, std::string("\xff\x03\xc2\x4c\x8c", 5))));
    // Type byte 0x84 ends the frame: the id is then readable without the "x", and the buffer is
    // empty for the next frame.
    ASSERT_TRUE(t38_decode(s, data_datagram(2, 0x84, "x")));
    EXPECT_EQ(text_of(s.station_id), "12");
    EXPECT_TRUE(s.hdlc_frame.empty());
}

TEST(t38_datagrams, a_long_hdlc_stream_and_station_id_are_capped_and_logged)
{
    log_capture_start();
    set_log_category(2, true);
    t38_state s;
    int seq = 1;
    // 10 KB in IFPs of 200 bytes; every byte of the frame reads as "A".
    ASSERT_TRUE(t38_decode(s, data_datagram(seq++, 0x80, std::string("\xff\x03\xc2", 3))));
    // The frame holds 4003 bytes after 20 rounds, so the 21st passes the cap. It and the later
    // ones are still taken, but their excess bytes are dropped.
    for (int i = 0; i < 50; i++)
        ASSERT_TRUE(t38_decode(s, data_datagram(seq++, 0x80, std::string(200, '\x82'))));
    EXPECT_EQ(s.hdlc_frame.length(), t38_hdlc_frame_cap);
    ASSERT_TRUE(t38_decode(s, data_datagram(seq++, 0x84, "x")));
    EXPECT_EQ(s.station_id.length(), t38_station_id_cap);
    std::vector<std::string> lines = log_capture_lines();
    int frame_lines = 0, id_lines = 0;
    for (const std::string& l : lines) {
        frame_lines += l.find("T.38 HDLC frame longer than 4096 bytes") != std::string::npos;
        id_lines += l.find("T.38 station id longer than 20 characters") != std::string::npos;
    }
    EXPECT_EQ(frame_lines, 1);
    EXPECT_EQ(id_lines, 1);
}

TEST(t38_datagrams, reset_forgets_everything)
{
    t38_state s;
    s.active = true;
    // One datagram sent and a CNG received move the counters, history and phase off their starting
    // values, so the checks below see them restored.
    t38_next_packet(s);
    ASSERT_TRUE(t38_decode(s, bytes({0, 9, 1, 2})));
    t38_reset(s);
    EXPECT_FALSE(s.active);
    // Not 0, which is a real sequence number: a peer starting at 0 would look like a repeat.
    EXPECT_EQ(s.last_seq, -1);
    EXPECT_EQ(s.next_seq, 0);
    EXPECT_EQ(s.phase, 0);
    EXPECT_TRUE(s.history.empty());
    EXPECT_TRUE(s.last_datagram.empty());
    EXPECT_EQ(s.redundancy_depth, 3);
}

} // namespace t38_datagrams_test
