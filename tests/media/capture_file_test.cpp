// The capture reader of the daemon tests (tests/common/capture_file.h and the
// fields tshark_capture reads itself): a capture file with RTP packets of
// every header shape and datagrams that are no RTP gives the lines tshark
// prints for the same fields, as pcapng (what dumpcap writes) and as classic
// pcap; a file cut inside its last block gives its whole packets, a file
// that is no capture none.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/rtp_pcap.h"
#include "tests/common/scratch_directory.h"
#include "tests/common/tshark_capture.h"

namespace capture_file_test {

using rtp_pcap_detail::put16;
using rtp_pcap_detail::put32;
using rtp_pcap_detail::put32_le;

// An Ethernet frame of an IPv4 UDP datagram on lo.
std::string frame(int from, int to, const std::string& payload)
{
    std::string out(12, '\0');
    put16(out, 0x0800);
    out += (char)0x45;
    out += (char)0;
    put16(out, 28 + (unsigned)payload.size());
    put32(out, 0);
    out += (char)64;
    out += (char)17;
    put16(out, 0);
    put32(out, 0x7f000001);
    put32(out, 0x7f000001);
    put16(out, (unsigned)from);
    put16(out, (unsigned)to);
    put16(out, 8 + (unsigned)payload.size());
    put16(out, 0);
    return out + payload;
}

std::string rtp(int first, int second, int seq, uint32_t timestamp, const std::string& rest)
{
    std::string out;
    out += (char)first;
    out += (char)second;
    put16(out, (unsigned)seq);
    put32(out, timestamp);
    put32(out, 0x1234abcd);
    return out + rest;
}

struct datagram {
    int from, to;
    std::string payload;
};

// Each shape once: payload types of audio, comfort noise, telephone events
// (with marker) and dynamic ones; padding; CSRCs with a header extension;
// versions 0 and 1; too short; empty; one between two ports the capture does
// not name; RTCP.
std::vector<datagram> datagrams()
{
    std::vector<datagram> out;
    int seq = 0;
    for (int type : {0, 8, 9, 13, 18, 96, 101, 127}) {
        out.push_back({40000, 47124, rtp(0x80, type, seq, 160u * (unsigned)seq, std::string(160, (char)type))});
        seq++;
    }
    out.push_back({40000, 47124, rtp(0x80, 0x80 | 101, seq++, 3200, std::string("\x05\x0a\x00\xa0", 4))});
    out.push_back({40000, 47124, rtp(0xa0, 0, seq++, 0, std::string("\x05\x06\x00\x02", 4))});
    out.push_back({40000, 47124,
                   rtp(0x91, 0, seq++, 0, std::string("\0\0\0\x07\xbe\xde\x00\x01\x11\x22\x33\x44\x09\x08", 14))});
    out.push_back({40000, 47124, std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d", 14)});
    out.push_back({40000, 47124, "\x40" + std::string(15, '\0')});
    out.push_back({40000, 47124, std::string("\x80\x00\x01", 3)});
    out.push_back({40000, 47124, ""});
    out.push_back({40000, 40002, rtp(0x80, 0, seq++, 0, "abcd")});
    // RTCP on the RTP port (a sender report), and a payload type in RTCP's
    // range between two ports the capture does not name.
    out.push_back({40000, 47124, rtp(0x80, 0xc8, 6, 0, std::string(16, '\0'))});
    out.push_back({40000, 40002, rtp(0x80, 72, seq++, 0, "abcd")});
    return out;
}

// The datagrams 20 ms and 7 ns apart as pcapng with nanosecond times.
std::string pcapng_of(const std::vector<datagram>& list)
{
    std::string out;
    put32_le(out, 0x0a0d0d0a);   // section header
    put32_le(out, 28);
    put32_le(out, 0x1a2b3c4d);
    put32_le(out, 0x00000001);
    out += std::string(8, '\xff');
    put32_le(out, 28);
    put32_le(out, 1);            // interface: Ethernet, if_tsresol 9
    put32_le(out, 32);
    put32_le(out, 1);
    put32_le(out, 262144);
    put32_le(out, 0x00010009);
    put32_le(out, 9);
    put32_le(out, 0);
    put32_le(out, 32);
    uint64_t ns = 1797000000123456789ull;
    for (const datagram& d : list) {
        std::string f = frame(d.from, d.to, d.payload);
        uint32_t padded = (uint32_t)(f.size() + 3) / 4 * 4;
        put32_le(out, 6);
        put32_le(out, 32 + padded);
        put32_le(out, 0);
        put32_le(out, (uint32_t)(ns >> 32));
        put32_le(out, (uint32_t)ns);
        put32_le(out, (uint32_t)f.size());
        put32_le(out, (uint32_t)f.size());
        out += f + std::string(padded - f.size(), '\0');
        put32_le(out, 32 + padded);
        ns += 20000007;
    }
    return out;
}

// The same as classic pcap with microsecond times.
std::string pcap_of(const std::vector<datagram>& list)
{
    std::string out = rtp_pcap_detail::pcap_file_header();
    uint32_t us = 0;
    for (const datagram& d : list) {
        std::string f = frame(d.from, d.to, d.payload);
        put32_le(out, 1797000000 + us / 1000000);
        put32_le(out, us % 1000000);
        put32_le(out, (uint32_t)f.size());
        put32_le(out, (uint32_t)f.size());
        out += f;
        us += 20000;
    }
    return out;
}

const std::vector<std::string> all_fields = {"frame.time_relative", "frame.time_epoch", "udp.srcport",
                                             "udp.dstport", "udp.payload", "rtp.p_type", "rtp.seq",
                                             "rtp.timestamp", "rtp.ssrc", "rtp.marker", "rtp.payload"};

}  // namespace capture_file_test

using namespace capture_file_test;

TEST(capture_file, the_fields_read_here_are_what_tshark_prints)
{
    scratch_directory folder("capture-file");
    ASSERT_FALSE(folder.path.empty());
    std::vector<datagram> list = datagrams();
    for (const char* kind : {"pcapng", "pcap"}) {
        SCOPED_TRACE(kind);
        tshark_capture capture;
        capture.file = folder.path + "/all." + kind;
        capture.port = 47124;
        ASSERT_TRUE(rtp_pcap_detail::write_file(capture.file, kind == std::string("pcapng") ? pcapng_of(list) : pcap_of(list)));
        std::vector<std::string> here = capture.rtp_fields(all_fields);
        ASSERT_EQ(here.size(), list.size());
        // One tshark run is enough to hold the reader to tshark's text: the
        // pcap file's times differ only in their last three digits.
        if (kind == std::string("pcapng")) {
            std::vector<std::string> tshark =
                capture.tshark_fields("rtp", "-o rtpevent.event_payload_type_value:101", all_fields);
            ASSERT_EQ(tshark.size(), list.size());
            for (size_t i = 0; i < list.size(); i++)
                EXPECT_EQ(here[i], tshark[i]) << "datagram " << i;
        }
        EXPECT_EQ(tshark_split(here[0])[5], "0");
        EXPECT_EQ(tshark_split(here[1])[0], kind == std::string("pcapng") ? "0.020000007" : "0.020000000");
        EXPECT_EQ(tshark_split(here[8])[9], "1");
        EXPECT_EQ(tshark_split(here[9])[10], "0506");
        EXPECT_EQ(tshark_split(here[10])[10], "0908");
        EXPECT_EQ(tshark_split(here[11])[5], "");
        EXPECT_EQ(tshark_split(here[15])[5], "") << "a datagram between ports the capture does not name";
        EXPECT_EQ(tshark_split(here[16])[5], "") << "RTCP";
        std::vector<std::string> heuristic = capture.decoded_fields("rtp", "-o rtp.heuristic_rtp:TRUE", {"rtp.p_type"});
        ASSERT_EQ(heuristic.size(), list.size());
        EXPECT_EQ(heuristic[15], "0");
        EXPECT_EQ(heuristic[16], "");
        EXPECT_EQ(heuristic[17], "");
        std::vector<tshark_rtp_packet> packets = tshark_rtp_packets(capture);
        ASSERT_EQ(packets.size(), 11u);
        EXPECT_EQ(packets[6].payload_type, 101);
        EXPECT_EQ(packets[8].ssrc, 0x1234abcdul);
        EXPECT_TRUE(packets[8].marker);
        EXPECT_EQ(packets[0].payload, std::string(160, '\0'));
    }
}

TEST(capture_file, a_file_cut_inside_its_last_block_gives_its_whole_packets_and_another_file_none)
{
    scratch_directory folder("capture-file-cut");
    ASSERT_FALSE(folder.path.empty());
    std::vector<datagram> list = datagrams();
    std::string whole = pcapng_of(list);
    tshark_capture capture;
    capture.file = folder.path + "/cut.pcapng";
    capture.port = 47124;
    ASSERT_TRUE(rtp_pcap_detail::write_file(capture.file, whole.substr(0, whole.size() - 10)));
    EXPECT_EQ(read_captured_frames(capture.file).size(), list.size() - 1);
    ASSERT_TRUE(rtp_pcap_detail::write_file(capture.file, whole.substr(0, 50)));
    EXPECT_TRUE(read_captured_frames(capture.file).empty());
    EXPECT_TRUE(read_captured_frames(folder.path + "/none.pcapng").empty());
    ASSERT_TRUE(rtp_pcap_detail::write_file(capture.file, std::string(200, 'x')));
    EXPECT_TRUE(read_captured_frames(capture.file).empty()) << "a file that is no capture";
}
