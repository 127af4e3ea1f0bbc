// Finished values: sizes under both rules, the two directions, a Finished that
// fails, and key material kept out of every log line.
#include <gtest/gtest.h>

#include "log_capture.h"
#include "runtime/encoding.h"
#include "tls_pair.h"
#include "tool_helpers.h"

using namespace sec_test;

// Each version and suite pair runs a whole handshake, then the two Finished messages are cut off
// the end of the client's transcript and measured.
TEST(tls_finished, both_rules_complete_a_handshake)
{
    struct finished_case {
        str version;
        str suite;
        // The size of the Finished value without its header: 12 bytes of PRF output in TLS 1.0,
        // and in SSL 3.0 an MD5 and a SHA-1 hash together, 16 + 20 = 36.
        int length;
    } cases[] = {
        {tls_version_10(), tls::TLS_RSA_WITH_RC4_128_MD5, 12},
        {tls_version_10(), tls::TLS_RSA_WITH_RC4_128_SHA, 12},
        {tls_version_ssl3(), tls::TLS_RSA_WITH_RC4_128_MD5, 36},
        {tls_version_ssl3(), tls::TLS_RSA_WITH_RC4_128_SHA, 36},
    };
    for (const finished_case& c : cases) {
        tls_pair p;
        p.establish(c.version, c.suite);
        // Both transcripts now end with the two Finished messages, client's first.
        EXPECT_EQ(p.client.handshake_messages, p.server.handshake_messages);
        // Each message is a 4-byte handshake header plus the value. For length 12 the tail is 32
        // bytes, with the client's message at 0 and the server's at 16.
        str tail = p.client.handshake_messages.right(2 * (c.length + 4));
        EXPECT_EQ(tail.at(0), 20);
        // The header holds the type and a three-byte length; byte 3 is the low byte, which is
        // enough for values below 256.
        EXPECT_EQ(tail.at(3), c.length);
        EXPECT_EQ(tail.at(c.length + 4), 20);
        str client_finished = tail.substr(4, c.length);
        // Skips the whole first message and the second header: for length 12 the server's value
        // starts at 4 + 12 + 4 = 20.
        str server_finished = tail.substr(c.length + 8, c.length);
        EXPECT_NE(client_finished, server_finished);
        EXPECT_EQ(p.client.receive(p.server.send("ping")), "ping");
        EXPECT_EQ(p.client.receive(p.server.send("pong")), "pong");
    }
}

// The value is computed over the transcript so far, so a Finished added to it must change the next
// one. The flag of compute_finished picks the sending (true) or the checking (false) side.
TEST(tls_finished, the_second_finished_covers_the_first)
{
    tls_pair p;
    p.start(tls_version_10(), tls::TLS_RSA_WITH_RC4_128_MD5);
    tls server = p.server;
    server.read_cipher_active = 1;
    str before = server.compute_finished(true);
    // A handshake message of type 20 and length 12. Its value can be random, because here it only
    // has to lengthen the transcript.
    server.handshake_messages.append(sec_test::hex_bytes("14 00 00 0c") + random_bytes(12));
    EXPECT_NE(server.compute_finished(true), before);
    // Sending and checking are the two ends of one direction.
    tls client = p.client;
    // Both ends must hold the same transcript, or the comparisons below would fail for that reason
    // and not for the direction.
    client.handshake_messages = server.handshake_messages;
    EXPECT_EQ(client.compute_finished(false), server.compute_finished(true));
    EXPECT_EQ(client.compute_finished(true), server.compute_finished(false));
}

TEST(tls_finished, a_wrong_finished_ends_the_session)
{
    capture_log({13});
    struct wrong_case {
        const char* what;
        int change;     // 0: transcripts differ, 1: a Finished byte changed, 2: master secrets differ
    } cases[] = {{"transcript", 0}, {"value", 1}, {"master secret", 2}};
    for (const wrong_case& c : cases) {
        clear_log();
        tls_pair p;
        // Both sides get the same randoms and the same transcript, so the one fault planted per
        // case is the only difference between them.
        tls_prepare(p.client, 1, tls_version_10(), tls::TLS_RSA_WITH_RC4_128_SHA, random_bytes(32), random_bytes(32),
                    random_bytes(100));
        tls_prepare(p.server, 0, tls_version_10(), tls::TLS_RSA_WITH_RC4_128_SHA, p.client.parameters.client_random,
                    p.client.parameters.server_random, p.client.handshake_messages);
        if (c.change == 0) {
            // Flipped, not overwritten: the random byte may already be any value.
            str& messages = p.server.handshake_messages;
            messages.set_char(7, (char)(messages.at(7) ^ 1));
        }
        str pre_master = tls_version_10() + random_bytes(46);
        p.client.compute_master_secret(pre_master);
        // A different pre-master secret gives the server different record keys. The client's
        // record then already fails its MAC, before a Finished value can be compared, which is why
        // this case expects another log line.
        p.server.compute_master_secret(c.change == 2 ? tls_version_10() + random_bytes(46) : pre_master);
        p.client.send_change_cipher_spec();
        // The order matters: the ChangeCipherSpec goes out under the old state, and the Finished
        // after it under the new keys.
        p.client.perform_change_cipher_spec();
        if (c.change == 1) {
            p.client.finished_pending = 0;
            // The bit is flipped before send_handshake protects the record, so the record's MAC is
            // right and only the comparison of the Finished value can fail.
            str value = p.client.compute_finished(true);
            value.set_char(0, (char)(value.at(0) ^ 1));
            p.client.send_handshake(20, value);
        } else {
            p.client.send_finished();
        }
        p.server.receive(p.client.send(str()));
        EXPECT_TRUE(p.server.closed()) << c.what;
        EXPECT_FALSE(p.server.handshake_finished) << c.what;
        if (c.change == 2) {
            EXPECT_TRUE(logged("Bad Record Mac")) << c.what;
        } else {
            EXPECT_TRUE(logged("Finished failed")) << c.what;
        }
        // The server's answer: its ChangeCipherSpec, then a protected fatal alert.
        str answer = p.server.send("data");
        EXPECT_EQ(answer.left(6), sec_test::hex_bytes("14 03 01 00 01 01")) << c.what;
        EXPECT_EQ(answer.at(6), 21) << c.what;
        // The ChangeCipherSpec record of 6 bytes, a 5-byte record header, the 2-byte alert and a
        // 20-byte SHA-1 MAC make 33. RC4 adds no padding, and the length leaves no room for the
        // text passed to send.
        EXPECT_EQ(answer.length(), 6 + 5 + 2 + 20) << c.what;
    }
}

// Before the ChangeCipherSpec a Finished is out of order: it ends the session
// as an unexpected message.
TEST(tls_finished, finished_outside_the_protected_stage_fails)
{
    capture_log({13});
    tls s;
    s.version = tls_version_10();
    s.cipher_suite = tls::TLS_RSA_WITH_RC4_128_MD5;
    s.parameters.master_secret = random_bytes(48);
    // The record length 0x10 is 16: a 4-byte handshake header and a 12-byte value.
    s.receive(sec_test::hex_bytes("16 03 01 00 10 14 00 00 0c") + random_bytes(12));
    EXPECT_TRUE(s.closed());
    EXPECT_FALSE(s.handshake_finished);
    EXPECT_TRUE(logged("Unexpected handshake message 20"));
    // A plain alert record: type 0x15, version 03 01, length 2, level 2 (fatal), description 0x0a,
    // which is 10.
    EXPECT_EQ(to_hex(s.send(str())), "1503010002020a");
}

TEST(tls_finished, no_key_material_reaches_the_log)
{
    capture_log({13});
    tls_pair p;
    p.client.set_log_prefix("SIP 192.0.2.1:5061");
    p.server.set_log_prefix("SIP 192.0.2.2:5061");
    p.client.session_id = random_bytes(32);
    p.establish(tls_version_10(), tls::TLS_RSA_WITH_RC4_128_SHA);
    std::string text = all_log_text();
    // These three checks show that the log was really captured and does contain hex dumps; on an
    // empty log the searches below would pass without proving anything.
    ASSERT_NE(text.find("SIP 192.0.2.1:5061: ["), std::string::npos) << text;
    EXPECT_NE(text.find("perform_change_cipher_spec(0005)"), std::string::npos) << text;
    EXPECT_NE(text.find(to_std(::to_hex(p.client.parameters.client_random, true))), std::string::npos);

    // Neither whole secrets nor any 8-byte piece of one, in either case of hex.
    str secrets[] = {p.pre_master,
                     p.client.parameters.master_secret,
                     p.client.parameters.client_write_mac_secret,
                     p.client.parameters.server_write_mac_secret,
                     prf(p.client.parameters.master_secret, "key expansion",
                         p.client.parameters.server_random + p.client.parameters.client_random, 72)};
    // The windows overlap by half: a 48-byte secret is searched at 0, 4 and so on up to 40. The
    // last entry is the whole key block, 2 * (20 + 16) = 72 bytes, so it covers the RC4 keys as
    // well as the MAC secrets.
    for (const str& secret : secrets)
        for (int at = 0; at + 8 <= secret.length(); at += 4) {
            std::string upper = to_std(::to_hex(secret.substr(at, 8), true));
            std::string lower = to_std(::to_hex(secret.substr(at, 8), false));
            EXPECT_EQ(text.find(upper), std::string::npos) << at;
            EXPECT_EQ(text.find(lower), std::string::npos) << at;
        }
}
