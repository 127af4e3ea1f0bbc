// Tunnel packets: the encoded layout, parsing of well-formed and broken inputs,
// cutting from a stream, and the access-list check of both peers.
#include "net/tunnel_packet.h"

#include <gtest/gtest.h>

#include "net/access_list.h"
#include "tests/net/net_test_util.h"

namespace {

// Checks the tunnel packet format from both sides. A packet is the text TUNN, a four-byte
// big-endian total that includes these first 8 bytes, and then fields made of a type byte, a
// three-byte length and the value. Well-formed input comes from encode; raw_packet builds by hand
// the layouts and false totals needed for the broken cases. The bytes then go through the parsing
// constructor, which yields default values for bad input, or through tunnel_packet_cut, which
// answers 1 for a whole packet, 0 for wait and -1 for refuse.
const str v4_peer = bytes_of({10, 0, 0, 1});
const str v6_peer = bytes_of({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7});

struct raw_field {
    int type;
    str value;
};

// "TUNN", the stated total (or the real one when total < 0), then the fields.
str raw_packet(std::initializer_list<raw_field> fields, int total)
{
    str body;
    for (const raw_field& f : fields) {
        body.append((char)f.type);
        // The top length byte is fixed at 0, so a value built here must stay below 65536 bytes.
        body.append(bytes_of({0, (f.value.length() >> 8) & 0xff, f.value.length() & 0xff}));
        body.append(f.value);
    }
    // Only a negative total asks for the real length, which leaves 0 free to be stated as a false
    // one. A single one-byte field gives 8 + 4 + 1 = 13.
    int length = total < 0 ? 8 + body.length() : total;
    str out("TUNN");
    out.append(bytes_of({(length >> 24) & 0xff, (length >> 16) & 0xff, (length >> 8) & 0xff, length & 0xff}));
    out.append(body);
    return out;
}

struct encode_case {
    const char* name;
    str address;
    // Header 8, address 4 + 4, port 4 + 2, transport 4 + 1 and payload 4 + 100 make 131 bytes, or
    // 0x83. An IPv6 address is 12 bytes longer: 143, or 0x8F.
    int expected_size;
    const char* expected_length_field;
};

class tunnel_encode_table : public ::testing::TestWithParam<encode_case> {};

TEST_P(tunnel_encode_table, encodes_to_stated_size_and_parses_back)
{
    const encode_case& c = GetParam();
    tunnel_packet p;
    p.peer = ip_adr(c.address, 5060);
    p.transport = 1;
    p.payload = str('x', 100);
    str bytes = p.encode();
    EXPECT_EQ(bytes.length(), c.expected_size);
    EXPECT_EQ(hex_of(bytes.substr(4, 4)), c.expected_length_field);
    EXPECT_EQ(tunnel_packet_length(bytes), (unsigned)c.expected_size);

    tunnel_packet back(bytes);
    EXPECT_EQ(back.peer.adr, c.address);
    EXPECT_EQ(back.peer.port, 5060);
    EXPECT_EQ(back.transport, 1);
    EXPECT_EQ(back.payload, p.payload);
    EXPECT_EQ(back.extra, 0);
}

// The last argument turns each case's name into the test name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(peers, tunnel_encode_table,
                         ::testing::Values(encode_case{"ipv4", v4_peer, 131, "00000083"},
                                           encode_case{"ipv6", v6_peer, 143, "0000008F"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(tunnel_packet_layout, fields_come_in_address_port_transport_payload_order)
{
    tunnel_packet p;
    p.peer = ip_adr(v4_peer, 0x13c4);
    p.transport = 0x103;  // only the low 8 bits are written
    p.payload = str("AB");
    // The total is 8 + 8 + 6 + 5 + 6 = 33, or 0x21, and port 0x13C4 is 5060.
    EXPECT_EQ(hex_of(p.encode()), "54554E4E00000021"
                                  "020000040A000001"
                                  "0300000213C4"
                                  "0400000103"
                                  "010000024142");
}

struct parse_case {
    const char* name;
    str bytes;
    const char* payload;
    int port;
    int transport;
    int extra;
};

// Fields that a case does not set are expected at their defaults, an empty payload and zeros.
// Numbers are big-endian: 0, 1, 0, 2 is 65536 + 2 = 65538, and 1, 0 is 256. In the cut case a
// total of 14 leaves two value bytes after the 8-byte header and the 4-byte field header, hence
// "ab".
const parse_case parse_cases[] = {
    {"two_byte_transport_is_ignored", raw_packet({{4, bytes_of({0, 2})}, {1, str("m")}}, -1), "m", 0, 0, 0},
    {"four_byte_port_is_a_32_bit_number", raw_packet({{3, bytes_of({0, 1, 0, 2})}}, -1), "", 65538, 0, 0},
    {"extra_field_is_kept", raw_packet({{7, bytes_of({1, 0})}, {1, str("m")}}, -1), "m", 0, 0, 256},
    {"unknown_types_are_skipped", raw_packet({{9, str("zz")}, {1, str("m")}}, -1), "m", 0, 0, 0},
    {"later_field_replaces_earlier", raw_packet({{1, str("a")}, {1, str("b")}}, -1), "b", 0, 0, 0},
    // The last field header ends exactly at the total length: not read.
    {"empty_last_field_not_read", raw_packet({{1, str("m")}, {4, str()}}, -1), "m", 0, 0, 0},
    {"stated_length_beyond_input_gives_empty", raw_packet({{1, str("m")}}, 100), "", 0, 0, 0},
    {"stated_length_below_header_gives_empty", raw_packet({{1, str("m")}}, 3), "", 0, 0, 0},
    {"no_magic_gives_empty", str("TUNX\0\0\0\x0d\x01\0\0\x01m", 13), "", 0, 0, 0},
    {"short_input_gives_empty", str("TUNN\0\0\0", 7), "", 0, 0, 0},
    // A value that runs past the total length is cut there, never taken from
    // the bytes of whatever follows the packet.
    {"value_cut_at_total_length", raw_packet({{1, str("abcdef")}}, 14) + str("zzzz"), "ab", 0, 0, 0},
    {"bytes_after_total_ignored", raw_packet({{1, str("m")}}, -1) + str("TUNN"), "m", 0, 0, 0},
};

class tunnel_parse_table : public ::testing::TestWithParam<parse_case> {};

TEST_P(tunnel_parse_table, parses_fields)
{
    const parse_case& c = GetParam();
    tunnel_packet p(c.bytes);
    EXPECT_EQ(text_of(p.payload), c.payload);
    EXPECT_EQ(p.peer.port, c.port);
    EXPECT_EQ(p.transport, c.transport);
    EXPECT_EQ(p.extra, c.extra);
}

INSTANTIATE_TEST_SUITE_P(cases, tunnel_parse_table, ::testing::ValuesIn(parse_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(tunnel_packet_magic, short_magic_only_input_is_a_packet_of_unknown_length)
{
    // The length is passed along because the literal holds zero bytes. Seven bytes are enough to
    // recognise the magic but one short of the full length field, so the length reads as 0.
    str bytes("TUNN\0\0\0", 7);
    EXPECT_TRUE(is_tunnel_packet(bytes));
    EXPECT_EQ(tunnel_packet_length(bytes), 0u);
    EXPECT_FALSE(is_tunnel_packet(str("TUN")));
    EXPECT_FALSE(is_tunnel_packet(str("INVITE sip:a@b SIP/2.0")));
}

TEST(tunnel_packet_cut, cuts_whole_packets_waits_for_more_and_refuses_short_lengths)
{
    tunnel_packet p;
    p.peer = ip_adr(v4_peer, 5060);
    p.transport = 2;
    p.payload = str("OPTIONS sip:a SIP/2.0\r\n\r\n");
    str bytes = p.encode();
    str out;
    // Five bytes do not yet hold the length, and the next call lacks just the last byte; both mean
    // wait, and out stays untouched.
    EXPECT_EQ(tunnel_packet_cut(bytes.left(5), out), 0);
    EXPECT_EQ(tunnel_packet_cut(bytes.left(bytes.length() - 1), out), 0);
    EXPECT_TRUE(out.empty());
    // The 8 bytes of the following message must not end up in out.
    EXPECT_EQ(tunnel_packet_cut(bytes + str("REGISTER"), out), 1);
    EXPECT_EQ(out, bytes);
    // A total below 8 cannot even cover the header, so waiting for more bytes would not help. A
    // stated 0 is refused as well, unlike a length that has not fully arrived.
    for (int stated = 0; stated < 8; stated++)
        EXPECT_EQ(tunnel_packet_cut(raw_packet({{1, str("m")}}, stated), out), -1) << stated;
}

// A stream reader waits for the stated length: a length up to 4 GB would have
// it buffer whatever the peer sends. The largest SIP message still fits.
TEST(tunnel_packet_cut, lengths_beyond_one_sip_message_are_refused)
{
    log_capture log;
    str out;
    tunnel_packet p;
    p.peer = ip_adr(bytes_of({192, 0, 2, 1}), 5060);
    p.transport = 2;
    // With the other fields this encodes to 8 + 8 + 6 + 5 + 4 + 65536 = 65567 bytes, which
    // tunnel_max_packet has to admit. The payload length also needs the third length byte.
    p.payload = str('m', 65536);
    str largest = p.encode();
    ASSERT_LE(largest.length(), tunnel_max_packet);
    EXPECT_EQ(tunnel_packet_cut(largest.left(1000), out), 0);
    EXPECT_EQ(tunnel_packet_cut(largest, out), 1);
    // The first value over the limit, 16 MB, and the largest number the field can hold, which
    // would turn negative if it were treated as a signed int.
    for (unsigned stated : {(unsigned)tunnel_max_packet + 1, 1u << 24, 0xffffffffu}) {
        str head = str("TUNN") + bytes_of({(int)(stated >> 24), (int)(stated >> 16) & 0xff, (int)(stated >> 8) & 0xff,
                                           (int)stated & 0xff});
        EXPECT_EQ(tunnel_packet_cut(head + str('m', 1000), out), -1) << stated;
        // On the first pass out still holds the packet cut above, so this shows that a refusal
        // clears it.
        EXPECT_TRUE(out.empty());
        std::string line = "Tunnel packet of " + std::to_string(stated) + " bytes is longer than " +
                           std::to_string(tunnel_max_packet);
        EXPECT_TRUE(log.has(line)) << line;
    }
}

struct allowed_case {
    const char* name;
    bool black_connection;
    bool black_peer;
    bool peer_address_present;
    bool expected;
};

class tunnel_allowed_table : public ::testing::TestWithParam<allowed_case> {};

TEST_P(tunnel_allowed_table, both_peers_go_through_the_access_list)
{
    const allowed_case& c = GetParam();
    str connection = bytes_of({192, 0, 2, 10});
    if (c.black_connection)
        access_list_set(connection, 32, 0);
    // The prefix of 8 bits covers all of 10.x.x.x but not the connection's own address, so each
    // flag affects one peer only.
    if (c.black_peer)
        access_list_set(v4_peer, 8, 0);
    tunnel_packet p;
    if (c.peer_address_present)
        p.peer = ip_adr(v4_peer, 5060);
    // Both addresses must pass. A packet that states no peer address is refused even though
    // nothing was put on the list for it.
    EXPECT_EQ(tunnel_packet_allowed(ip_adr(connection, 40000), p), c.expected);
}

INSTANTIATE_TEST_SUITE_P(cases, tunnel_allowed_table,
                         ::testing::Values(allowed_case{"both_clean", false, false, true, true},
                                           allowed_case{"connection_black", true, false, true, false},
                                           allowed_case{"stated_peer_black", false, true, true, false},
                                           allowed_case{"no_stated_peer", false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
