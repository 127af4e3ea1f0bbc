// The key schedule against an independent python3 implementation: the PRF,
// master secrets, key blocks and their partition, and the MACs and RC4 of
// records under SSL 3.0 and TLS 1.0 rules.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "log_capture.h"
#include "runtime/random.h"
#include "security/rc4.h"
#include "tls_oracle.h"
#include "tls_pair.h"

using namespace sec_test;

// Random inputs go through the C++ key derivation and record code, and the same inputs go as text
// questions to a python3 process whose hex answers must be equal. Hex keeps labels and binary data
// free of the spaces that separate the fields of a question. Each test collects its questions
// first and asks once, then matches answers by position, so the order of pushing questions must
// follow the order of the expected values or sessions. Sessions are filled in by tls_prepare
// instead of a handshake, and get a master secret before perform_change_cipher_spec derives keys
// from it.
static std::string hex(const str& s)
{
    return to_hex(s);
}

TEST(tls_prf, equals_p_md5_xor_p_sha1_of_python)
{
    tls_oracle oracle;
    const char* labels[] = {"master secret", "key expansion", "client finished", "x"};
    std::vector<std::string> questions, expected;
    for (int i = 0; i < 40; i++) {
        // An odd length matters because the PRF splits the secret into two halves that then share
        // the middle byte: 47 bytes give two halves of 24. The added 1 rules out a zero length,
        // since an empty field would vanish when the script splits the line and shift the fields
        // after it.
        int secret_length = i % 3 == 0 ? 47 : i % 3 == 1 ? 48 : 1 + random_int() % 80;
        str secret = random_bytes(secret_length);
        str seed = random_bytes(1 + random_int() % 100);
        // The two hashes fill the output in steps of 16 and 20 bytes, so most lengths cut a last
        // block short: 50 bytes take four MD5 rounds but three SHA-1 rounds.
        int length = 1 + random_int() % 200;
        str label = labels[i % 4];
        questions.push_back("prf " + hex(secret) + " " + hex(label) + " " + hex(seed) + " " + std::to_string(length));
        expected.push_back(hex(prf(secret, label, seed, length)));
    }
    EXPECT_EQ(oracle.ask(questions), expected);
}

TEST(tls_master_secret, ssl3_and_tls_rules_match_python)
{
    tls_oracle oracle;
    struct rule_case {
        const char* mode;
        str version;
        int pre_master_length;
    } cases[] = {
        {"tls", tls_version_10(), 48},
        {"ssl3", tls_version_ssl3(), 48},
        {"tls", tls_version_10(), 128},
        {"ssl3", tls_version_ssl3(), 128},
    };
    std::vector<std::string> questions, expected;
    for (const rule_case& c : cases) {
        tls s;
        // The version is what picks the SSL 3.0 or the TLS rule; the suite and the empty
        // transcript play no part in the python formula.
        tls_prepare(s, 1, c.version, tls::TLS_RSA_WITH_RC4_128_MD5, random_bytes(32), random_bytes(32), str());
        str pre_master = random_bytes(c.pre_master_length);
        s.compute_master_secret(pre_master);
        EXPECT_EQ(s.parameters.master_secret.length(), 48);
        questions.push_back(std::string("master ") + c.mode + " " + hex(pre_master) + " " +
                            hex(s.parameters.client_random) + " " + hex(s.parameters.server_random));
        expected.push_back(hex(s.parameters.master_secret));
        // A 128-byte block gives the master secret of its last 48 bytes.
        tls t = s;
        // The copy has the same version and randoms, so the two derivations differ in the
        // pre-master secret alone.
        t.compute_master_secret(pre_master.right(48));
        EXPECT_EQ(t.parameters.master_secret, s.parameters.master_secret);
    }
    EXPECT_EQ(oracle.ask(questions), expected);
}

// Compares whole cipher states, because a session holds its keys only in expanded form here. RC4
// advances i with every byte, so a match also shows that no keystream has been used since keying.
static bool same_rc4(const rc4_state& a, const str& key)
{
    rc4_state b;
    rc4_init(b, key);
    return a.i == b.i && a.j == b.j && memcmp(a.s, b.s, sizeof a.s) == 0;
}

TEST(tls_key_block, mac_secrets_and_keys_at_their_offsets)
{
    tls_oracle oracle;
    struct offset_case {
        const char* mode;
        str version;
        str suite;
        int mac_length;
        // Twice the MAC length, as both MAC secrets come before the two 16-byte keys. The SHA
        // suite uses all 72 bytes of the block (40 + 32), the MD5 suite the first 64.
        int key_offset;
    } cases[] = {
        {"tls", tls_version_10(), tls::TLS_RSA_WITH_RC4_128_MD5, 16, 32},
        {"tls", tls_version_10(), tls::TLS_RSA_WITH_RC4_128_SHA, 20, 40},
        {"ssl3", tls_version_ssl3(), tls::TLS_RSA_WITH_RC4_128_MD5, 16, 32},
        {"ssl3", tls_version_ssl3(), tls::TLS_RSA_WITH_RC4_128_SHA, 20, 40},
    };
    std::vector<tls> sessions;
    std::vector<std::string> questions;
    for (const offset_case& c : cases)
        for (int entity = 0; entity < 2; entity++) {
            // Two sessions per case, server (0) before client (1); the checks below recover the
            // case as n / 2 and the side as n % 2.
            tls s;
            tls_prepare(s, entity, c.version, c.suite, random_bytes(32), random_bytes(32), str());
            s.parameters.master_secret = random_bytes(48);
            // Nonzero on purpose, so that the zeros expected later prove that the change of keys
            // resets both counters.
            s.write_sequence = 9;
            s.read_sequence = 3;
            s.perform_change_cipher_spec();
            sessions.push_back(s);
            questions.push_back(std::string("key_block ") + c.mode + " " + hex(s.parameters.master_secret) + " " +
                                hex(s.parameters.client_random) + " " + hex(s.parameters.server_random));
        }
    std::vector<std::string> blocks = oracle.ask(questions);
    for (size_t n = 0; n < sessions.size(); n++) {
        const offset_case& c = cases[n / 2];
        const tls& s = sessions[n];
        int entity = (int)(n % 2);
        str block = hex_bytes(blocks[n]);
        // A failed python run leaves empty answers, so stop here before cutting pieces out of a
        // short block.
        ASSERT_EQ(block.length(), 72);
        EXPECT_EQ(s.parameters.mac_algorithm, c.mac_length == 16 ? 1 : 2);
        EXPECT_EQ(s.parameters.bulk_cipher, 1);
        // The MAC secrets are named after the side that writes, so both entities must hold the
        // same pair; only the ciphers below swap with the role.
        EXPECT_EQ(s.parameters.client_write_mac_secret, block.substr(0, c.mac_length)) << c.mode;
        EXPECT_EQ(s.parameters.server_write_mac_secret, block.substr(c.mac_length, c.mac_length)) << c.mode;
        str client_key = block.substr(c.key_offset, 16);
        str server_key = block.substr(c.key_offset + 16, 16);
        EXPECT_TRUE(same_rc4(s.write_cipher, entity == 1 ? client_key : server_key)) << c.mode << entity;
        EXPECT_TRUE(same_rc4(s.read_cipher, entity == 1 ? server_key : client_key)) << c.mode << entity;
        EXPECT_EQ(s.write_sequence, 0u);
        EXPECT_EQ(s.read_sequence, 0u);
    }
}

// Records of both directions against the oracle, for both suites and both rules.
TEST(tls_record_mac, rc4_md5_and_rc4_sha_under_ssl3_and_tls)
{
    tls_oracle oracle;
    capture_log({13});
    struct mac_case {
        const char* mode;
        str version;
        int suite;
    } cases[] = {
        {"ssl3", tls_version_ssl3(), 4},
        {"ssl3", tls_version_ssl3(), 5},
        {"tls", tls_version_10(), 4},
        {"tls", tls_version_10(), 5},
    };
    const int n = 4;
    tls clients[n];
    str sent[n], replies[n], replies2[n];
    std::vector<std::string> questions;
    for (int i = 0; i < n; i++) {
        const mac_case& c = cases[i];
        tls& client = clients[i];
        tls_prepare(client, 1, c.version, str((u8)0, (u8)c.suite), random_bytes(32), random_bytes(32), str());
        client.parameters.master_secret = random_bytes(48);
        client.perform_change_cipher_spec();
        // No ChangeCipherSpec or Finished travels here, so the flags are set by hand. That also
        // leaves sequence number 0 for the first data record, which is where the oracle starts
        // counting; after a real handshake the Finished would have used it.
        client.write_cipher_active = 1;
        client.read_cipher_active = 1;
        client.handshake_finished = 1;
        std::string common = std::string(c.mode) + " " + std::to_string(c.suite) + " " +
                             hex(client.parameters.master_secret) + " " + hex(client.parameters.client_random) +
                             " " + hex(client.parameters.server_random);
        // What we send: two records, sequence numbers 0 and 1.
        str first = random_bytes(1 + random_int() % 300);
        str second = random_bytes(1 + random_int() % 300);
        sent[i] = client.send(first);
        sent[i].append(client.send(second));
        questions.push_back("records " + common + " client 23 " + hex(first) + " " + hex(second));
        // What the peer sends.
        replies[i] = random_bytes(1 + random_int() % 300);
        replies2[i] = random_bytes(50);
        questions.push_back("records " + common + " server 23 " + hex(replies[i]) + " " + hex(replies2[i]));
    }
    std::vector<std::string> answers = oracle.ask(questions);
    for (int i = 0; i < n; i++) {
        std::string what = std::string(cases[i].mode) + " suite " + std::to_string(cases[i].suite);
        EXPECT_EQ(hex(sent[i]), answers[2 * i]) << what;

        str peer = hex_bytes(answers[2 * i + 1]);
        // Copied before receiving, while the read cipher and sequence number are still at their
        // start; afterwards the same bytes would no longer decrypt.
        tls spare = clients[i];
        EXPECT_EQ(clients[i].receive(peer), replies[i] + replies2[i]) << what;
        EXPECT_FALSE(clients[i].closed());

        // The last byte changed: the first record still passes, the second ends the session.
        clear_log();
        // RC4 is a stream cipher, so flipping one bit of the ciphertext flips just that bit of the
        // plaintext, here in the last byte of the second record's MAC.
        peer.set_char(peer.length() - 1, (char)(peer.at(peer.length() - 1) ^ 1));
        EXPECT_EQ(spare.receive(peer), replies[i]) << what;
        EXPECT_TRUE(spare.closed()) << what;
        EXPECT_TRUE(logged("Bad Record Mac")) << what;
    }
}
