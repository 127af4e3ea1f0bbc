// The record layer of a TLS session: framing, fragmentation, the bytes of
// alerts and ChangeCipherSpec, partial records, and what ends a session.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "log_capture.h"
#include "tls_pair.h"
#include "tool_helpers.h"

using namespace sec_test;

namespace tls_record_test {

// (type, length) of each record of a wire text.
std::vector<std::pair<int, int>> records_of(const str& wire)
{
    // A record header is the type, two version bytes and a big-endian length, so each step moves
    // on by 5 + length. The bytes 15030100020228 give (21, 2) and end at 7. Leftover bytes, or a
    // length running past the end, make the final position differ from the wire length and fail
    // the check.
    std::vector<std::pair<int, int>> out;
    int at = 0;
    while (at + 5 <= wire.length()) {
        int length = wire.at(at + 3) << 8 | wire.at(at + 4);
        out.push_back({wire.at(at), length});
        at += 5 + length;
    }
    EXPECT_EQ(at, wire.length());
    return out;
}

struct record_test : ::testing::Test {
    // Runs before each test body, so that logged() has captured lines to search.
    void SetUp() override { capture_log({13}); }
};

TEST_F(record_test, plain_records_are_cut_into_16384_byte_fragments)
{
    tls s;
    s.version = tls_version_10();
    str data = random_bytes(40000);
    // The session has no keys, so the payload goes out readable; the record is queued and the
    // empty send collects it.
    s.send_record(tls_application_data, data);
    str wire = s.send(str());
    std::vector<std::pair<int, int>> expected = {{23, 16384}, {23, 16384}, {23, 7232}};
    EXPECT_EQ(records_of(wire), expected);
    // Each full record takes 16389 bytes with its header, so the payloads start at 5, 5 + 16389
    // and 5 + 2 * 16389.
    EXPECT_EQ(wire.substr(5, 16384) + wire.substr(5 + 16389, 16384) + wire.substr(5 + 2 * 16389), data);
}

TEST_F(record_test, application_data_leaves_as_16384_16384_and_7232_byte_plaintexts)
{
    struct suite_case {
        str suite;
        int mac;
    } cases[] = {{tls::TLS_RSA_WITH_RC4_128_MD5, 16}, {tls::TLS_RSA_WITH_RC4_128_SHA, 20}};
    for (const suite_case& c : cases) {
        tls_pair p;
        p.establish(tls_version_10(), c.suite);
        str data = random_bytes(40000);
        str wire = p.server.send(data);
        // The fragment limit applies to the plaintext. The MAC comes on top, giving 16400 or 16404
        // bytes in a full record, and RC4 adds no padding.
        std::vector<std::pair<int, int>> expected = {{23, 16384 + c.mac}, {23, 16384 + c.mac}, {23, 7232 + c.mac}};
        EXPECT_EQ(records_of(wire), expected);
        EXPECT_EQ(p.client.receive(wire), data);
    }
}

TEST_F(record_test, alert_and_change_cipher_spec_bytes)
{
    tls fresh;
    fresh.send_alert(tls_handshake_failure, 2);
    EXPECT_EQ(to_hex(fresh.send(str())), "15030100020228");
    // Nobody set a version on this session, yet the alert needs one in its header: it goes out as
    // 3.1 and the session holds that value.
    EXPECT_EQ(to_hex(fresh.version), "0301");

    tls s;
    s.version = tls_version_10();
    s.send_change_cipher_spec();
    EXPECT_EQ(to_hex(s.send(str())), "140301000101");
    // Sending the message switches write protection on, but the message itself still leaves in
    // plain form.
    EXPECT_TRUE(s.write_cipher_active);
}

TEST_F(record_test, empty_send_returns_the_pending_output_and_sends_no_record)
{
    tls s;
    EXPECT_TRUE(s.send(str()).empty());
    s.version = tls_version_10();
    s.send_record(tls_handshake, str());
    EXPECT_TRUE(s.send(str()).empty());
    // An empty body still makes a record, because the handshake header of one type byte and three
    // length bytes is payload: 0e 000000. Each message gets a record of its own.
    s.send_handshake(14, str());
    s.send_handshake(2, str("abc"));
    EXPECT_EQ(to_hex(s.send(str())), "16030100040e000000" "16030100070200000361626" "3");
    EXPECT_TRUE(s.send(str()).empty());
}

TEST_F(record_test, records_split_anywhere_arrive_whole_and_in_order)
{
    tls_pair p;
    p.establish(tls_version_10(), tls::TLS_RSA_WITH_RC4_128_SHA);
    str wire = p.server.send("hello ");
    wire.append(p.server.send("world"));
    wire.append(p.server.send("!"));
    // Header, "hello " and the 20-byte SHA-1 MAC make 31 bytes, so the byte at index 30 completes
    // the record. Nothing may come out earlier, since the MAC can be checked only over the whole
    // record.
    int first_record = 5 + 6 + 20;
    str got;
    for (int i = 0; i < wire.length(); i++) {
        got.append(p.client.receive(wire.substr(i, 1)));
        if (i < first_record - 1) {
            EXPECT_TRUE(got.empty()) << i;
        } else if (i == first_record - 1) {
            EXPECT_EQ(got, "hello ");
        }
    }
    EXPECT_EQ(got, "hello world!");

    str again = p.server.send("one");
    again.append(p.server.send("two"));
    EXPECT_EQ(p.client.receive(again), "onetwo");
}

TEST_F(record_test, plaintext_waits_for_the_peer_finished)
{
    tls_pair p;
    str flight = p.start(tls_version_10(), tls::TLS_RSA_WITH_RC4_128_MD5);
    // The client has sent its Finished but not yet seen the server's.
    EXPECT_TRUE(p.client.send("early request").empty());
    // start() had already drained the client's output, so the empty result above means the text
    // was held back. The server's answer carries its ChangeCipherSpec and Finished, and once the
    // client has read them its next send releases the text.
    p.server.receive(flight);
    p.client.receive(p.server.send(str()));
    str wire = p.client.send(str());
    ASSERT_EQ(records_of(wire).size(), 1u);
    EXPECT_EQ(p.server.receive(wire), "early request");
}

TEST_F(record_test, bad_record_mac_ends_the_session_with_a_protected_alert)
{
    struct tamper_case {
        const char* what;
        int offset;     // byte of the record flipped; -1: record cut below the MAC
    } cases[] = {{"payload byte", 6}, {"mac byte", 5 + 3 + 15}, {"header version", 2}, {"too short", -1}};
    for (const tamper_case& c : cases) {
        clear_log();
        tls_pair p;
        p.establish(tls_version_10(), tls::TLS_RSA_WITH_RC4_128_MD5);
        str wire = p.server.send("abc");
        if (c.offset >= 0) {
            wire.set_char(c.offset, (char)(wire.at(c.offset) ^ 0x40));
        } else {
            wire = wire.left(5 + 10);
            // The length must shrink along with the data, from 19 to 10, or the client would just
            // wait for the rest of the record. Ten bytes cannot hold a 16-byte MAC.
            wire.set_char(4, 10);
        }
        EXPECT_TRUE(p.client.receive(wire).empty()) << c.what;
        EXPECT_TRUE(logged("Bad Record Mac")) << c.what;
        EXPECT_TRUE(p.client.closed()) << c.what;
        // Only the alert comes out, two bytes plus the MAC, and the text passed in is dropped. The
        // failure was in the read direction, so the write cipher is still in step and the server
        // can verify the alert.
        str alert = p.client.send("more");
        std::vector<std::pair<int, int>> expected = {{21, 2 + 16}};
        EXPECT_EQ(records_of(alert), expected) << c.what;
        // The server reads it as a fatal bad_record_mac and ends too.
        clear_log();
        p.server.receive(alert);
        EXPECT_TRUE(logged("Alert(2, 20)")) << c.what;
        EXPECT_TRUE(p.server.closed()) << c.what;
        // Nothing more goes in or out of the ended client.
        EXPECT_TRUE(p.client.receive(p.server.send("late")).empty());
        EXPECT_TRUE(p.client.send("late").empty());
    }
}

TEST_F(record_test, application_data_before_the_finished_ends_the_session)
{
    tls s;
    EXPECT_TRUE(s.receive(hex_bytes("17 03 01 00 05 68 65 6c 6c 6f")).empty());
    EXPECT_TRUE(s.closed());
    // The last two bytes are level 2, fatal, and description 10, unexpected_message.
    EXPECT_EQ(to_hex(s.send(str())), "1503010002020a");

    // Correctly protected application data where the client's Finished belongs.
    tls_pair p;
    tls_prepare(p.client, 1, tls_version_10(), tls::TLS_RSA_WITH_RC4_128_SHA, random_bytes(32), random_bytes(32),
                str());
    // The server takes over the randoms just generated for the client; with different ones the
    // keys would differ and the MAC would fail first.
    tls_prepare(p.server, 0, tls_version_10(), tls::TLS_RSA_WITH_RC4_128_SHA, p.client.parameters.client_random,
                p.client.parameters.server_random, str());
    str pre_master = tls_version_10() + random_bytes(46);
    p.client.compute_master_secret(pre_master);
    p.server.compute_master_secret(pre_master);
    p.client.send_change_cipher_spec();
    p.client.perform_change_cipher_spec();
    // Set by hand so that send lets data through without a Finished. The result holds the
    // ChangeCipherSpec record followed by one protected data record.
    p.client.handshake_finished = 1;
    str sneaked = p.client.send("too early");
    EXPECT_TRUE(p.server.receive(sneaked).empty());
    // An active read cipher and no MAC failure show that the record was decrypted correctly, so it
    // is refused for its place in the handshake.
    EXPECT_TRUE(p.server.read_cipher_active);
    EXPECT_FALSE(logged("Bad Record Mac"));
    EXPECT_TRUE(logged("Application data before the handshake finished"));
    EXPECT_TRUE(p.server.closed());
}

TEST_F(record_test, alerts_from_the_peer)
{
    struct alert_case {
        const char* bytes;
        const char* line;
        bool ends;
    } cases[] = {
        {"15 03 01 00 02 02 28", "Alert(2, 40)", true},
        {"15 03 01 00 02 01 00", "Alert(1, 0)", false},
        {"15 03 00 00 03 01 5a ff", "Alert(1, 90)", false},
        {"15 03 01 00 01 02", nullptr, false},
    };
    for (const alert_case& c : cases) {
        clear_log();
        tls s;
        s.receive(hex_bytes(c.bytes));
        EXPECT_EQ(s.closed(), c.ends) << c.bytes;
        if (c.line) {
            EXPECT_TRUE(logged(c.line)) << c.bytes;
        }
        // Alerts are not answered, not even the fatal one.
        EXPECT_TRUE(s.send(str()).empty()) << c.bytes;
    }

    tls_pair p;
    p.establish(tls_version_10(), tls::TLS_RSA_WITH_RC4_128_MD5);
    p.server.send_alert(tls_handshake_failure, 2);
    p.client.receive(p.server.send(str()));
    EXPECT_TRUE(p.client.closed());
}

TEST_F(record_test, unknown_record_types_are_logged_and_dropped)
{
    tls s;
    // The two payload bytes of the unknown record must be skipped too, or the alert behind it
    // would be read from the wrong position.
    s.receive(hex_bytes("63 03 01 00 02 aa bb 15 03 01 00 02 01 00"));
    EXPECT_TRUE(logged("Received unknown type 99 on record layer"));
    EXPECT_TRUE(logged("Alert(1, 0)"));
    EXPECT_FALSE(s.closed());
}

TEST_F(record_test, change_cipher_spec_without_keys_ends_the_session)
{
    struct ccs_case {
        const char* what;
        bool master;
        str suite;
    } cases[] = {
        {"no master secret", false, tls::TLS_RSA_WITH_RC4_128_MD5},
        {"no cipher suite", true, str()},
        {"null suite", true, tls::TLS_NULL_WITH_NULL_NULL},
    };
    for (const ccs_case& c : cases) {
        tls s;
        s.version = tls_version_10();
        s.cipher_suite = c.suite;
        if (c.master)
            s.parameters.master_secret = random_bytes(48);
        // Type 20 with its single byte 1 is well formed, so what gets refused is the lack of a
        // master secret or of a usable suite.
        s.receive(hex_bytes("14 03 01 00 01 01"));
        EXPECT_TRUE(s.closed()) << c.what;
        EXPECT_FALSE(s.read_cipher_active) << c.what;
        EXPECT_EQ(to_hex(s.send(str())), "1503010002020a") << c.what;
    }
}

TEST_F(record_test, handshake_messages_are_capped)
{
    // A header announcing more than 64 KB ends the session at once.
    tls s;
    // The record holds just the handshake header, type 1 and length 010001, which is 65537. The
    // refusal cannot wait for a body, or the peer could make us buffer it.
    s.receive(hex_bytes("16 03 01 00 04 01 01 00 01"));
    EXPECT_TRUE(s.closed());
    EXPECT_EQ(to_hex(s.send(str())), "15030100020228");
    EXPECT_TRUE(logged("Handshake message of 65537 bytes refused"));

    // A message of exactly 64 KB over five records is taken: a ClientHello
    // whose extension block is padded with an unknown extension.
    tls t;
    str head = hex_bytes("03 01") + random_bytes(32) + hex_bytes("00 00 02 00 04 01 00");
    // The head is 41 bytes: version 2, random 32, and 7 for the empty session id, one suite and
    // one compression method. Taking off 2 for the extension block length and 4 for the
    // extension's own header leaves 65489, so the body comes to exactly 65536.
    int padding = 65536 - head.length() - 2 - 4;
    // Two u8 arguments make a two-byte string, while a u8 and an int make that many copies of the
    // byte, so the casts decide which one is built.
    str body = head + str((u8)((padding + 4) >> 8), (u8)(padding + 4)) + hex_bytes("fe fe") +
               str((u8)(padding >> 8), (u8)padding) + str((u8)0, padding);
    str message = hex_bytes("01 01 00 00") + body;
    // With its 4-byte header the message is 65540 bytes: four parts of 16000 and one of 1540, each
    // below the 16384-byte record limit.
    for (int at = 0; at < message.length(); at += 16000) {
        str part = message.substr(at, 16000);
        str record = hex_bytes("16 03 01") + str((u8)(part.length() >> 8), (u8)part.length()) + part;
        t.receive(record);
    }
    EXPECT_FALSE(t.closed());
    // An empty buffer shows that the message was taken as complete; the transcript must keep it
    // with its header, as the Finished hashes cover both.
    EXPECT_TRUE(t.handshake_buffer.empty());
    EXPECT_EQ(t.handshake_messages.left(message.length()), message);
    EXPECT_TRUE(logged("process_client_hello"));

    // The transcript is bounded too: a peer cannot pile up messages.
    tls u;
    str small = hex_bytes("0b 00 3a 98") + str((u8)0, 15000);
    int sent = 0;
    // The count bounds the loop, so a session that never closed would fail the check below instead
    // of hanging the test.
    while (!u.closed() && sent < 100) {
        for (int at = 0; at < small.length(); at += 16000) {
            str part = small.substr(at, 16000);
            u.receive(hex_bytes("16 03 01") + str((u8)(part.length() >> 8), (u8)part.length()) + part);
        }
        sent++;
    }
    EXPECT_TRUE(u.closed());
    EXPECT_LE(u.handshake_messages.length(), tls_max_handshake_transcript);
}

} // namespace tls_record_test
