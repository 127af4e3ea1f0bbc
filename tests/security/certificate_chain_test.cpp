// Chains made with the openssl tool, verified as "server" and "client".
#include <gtest/gtest.h>

#include <ctime>

#include "cert_fixtures.h"
#include "log_capture.h"
#include "runtime/time.h"
#include "security/certificate.h"
#include "security/certificate_parts.h"
#include "security/sha1.h"

using namespace sec_test;

namespace {

struct chain_test : ::testing::Test {
    cert_fixtures fx;

    void SetUp() override
    {
        capture_log({13});
        certificate::certmap.clear();
        walltime_pin(0);
    }
    void TearDown() override { walltime_pin(0); }

    void trust(const std::string& kind, const std::string& name, const std::string& authority)
    {
        add_certificate(str(kind.c_str()), str(name.c_str()), fx.pem(authority + ".crt"), str());
    }

    std::string modulus_of(const std::string& name)
    {
        std::string out = run("openssl x509 -noout -modulus -in '" + fx.path(name + ".crt") + "'");
        size_t eq = out.find('=');
        return eq == std::string::npos ? "" : out.substr(eq + 1, out.find('\n') - eq - 1);
    }
};

std::string upper_hex(const str& s)
{
    std::string h = to_hex(s);
    for (char& c : h)
        c = (char)toupper(c);
    return h;
}

} // namespace

TEST_F(chain_test, sha1_authority_and_leaf_verify_as_server)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("leaf", "sip.example.com", "ca");
    trust("server", "Test Root", "ca");

    certificate full(certificate::c_server, {fx.der("leaf"), fx.der("ca")}, str());
    EXPECT_EQ(full.name, "sip.example.com");
    EXPECT_EQ(upper_hex(full.modulus), modulus_of("leaf"));
    EXPECT_EQ(to_hex(full.exponent), "010001");
    EXPECT_FALSE(full.issuer.empty());
    EXPECT_FALSE(full.subject.empty());

    certificate leaf_only(certificate::c_server, {fx.der("leaf")}, str());
    EXPECT_EQ(leaf_only.name, "sip.example.com");
    EXPECT_FALSE(logged("Certificate could not be verified")) << all_log_text();
}

TEST_F(chain_test, authority_of_another_kind_is_not_trusted)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("leaf", "sip.example.com", "ca");
    trust("server", "Test Root", "ca");

    certificate c(certificate::c_client, {fx.der("leaf")}, str());
    EXPECT_TRUE(c.name.empty());
    EXPECT_TRUE(c.modulus.empty());
    EXPECT_TRUE(logged("Certificate for Test Root not available"));
}

TEST_F(chain_test, authority_found_without_regard_to_case)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("leaf", "Phone.Example.COM", "ca");
    trust("client", "TEST ROOT", "ca");
    certificate c(certificate::c_client, {fx.der("leaf")}, str());
    EXPECT_EQ(c.name, "Phone.Example.COM");
}

TEST_F(chain_test, md5_signed_chain_verifies)
{
    fx.make_authority("ca", "Md5 Root", "md5");
    fx.make_signed("leaf", "old.example.com", "ca", "md5");
    trust("server", "Md5 Root", "ca");
    certificate c(certificate::c_server, {fx.der("leaf"), fx.der("ca")}, str());
    EXPECT_EQ(c.name, "old.example.com");
}

TEST_F(chain_test, sha256_chain_could_not_be_verified)
{
    fx.make_authority("ca", "Modern Root", "sha256");
    fx.make_signed("leaf", "new.example.com", "ca", "sha256");
    trust("server", "Modern Root", "ca");
    certificate c(certificate::c_server, {fx.der("leaf"), fx.der("ca")}, str());
    EXPECT_TRUE(c.name.empty());
    EXPECT_TRUE(c.modulus.empty());
    EXPECT_TRUE(logged("Certificate could not be verified"));
}

TEST_F(chain_test, authority_named_in_utf8_has_an_empty_name)
{
    fx.make_key("ca");
    fx.write_text("ca.cnf", "[req]\ndistinguished_name = dn\nstring_mask = utf8only\nprompt = no\n"
                            "[dn]\nCN = Utf Root\n");
    fx.write_text("ca.ext", "basicConstraints = critical,CA:true\n");
    fx.openssl("req -new -key ca.key -config ca.cnf -out ca.csr");
    fx.openssl("x509 -req -in ca.csr -signkey ca.key -sha1 -days 30 -extfile ca.ext -out ca.crt");
    fx.make_signed("leaf", "host.example.com", "ca");
    trust("server", "Utf Root", "ca");
    certificate c(certificate::c_server, {fx.der("leaf")}, str());
    EXPECT_TRUE(c.name.empty());
    EXPECT_TRUE(logged("Certificate for  not available"));
}

TEST_F(chain_test, validity_is_checked_against_the_wall_clock)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("leaf", "short.example.com", "ca", "sha1", 2);
    trust("server", "Test Root", "ca");
    uint64_t now_ms = (uint64_t)time(nullptr) * 1000;
    struct clock_case {
        const char* what;
        int64_t offset_days;
        bool passes;
    } cases[] = {
        {"now", 0, true},
        {"a day later", 1, true},
        {"expired", 3, false},
        {"not yet valid", -1, false},
    };
    for (const clock_case& c : cases) {
        walltime_pin(now_ms + (uint64_t)(c.offset_days * 86400000));
        clear_log();
        certificate leaf(certificate::c_server, {fx.der("leaf")}, str());
        EXPECT_EQ(!leaf.name.empty(), c.passes) << c.what;
        if (!c.passes) {
            EXPECT_TRUE(logged("Certificate short.example.com is outside its validity period")) << c.what << all_log_text();
        }
    }
}

// An issuer inside the chain must say it is an authority; a version 1
// certificate cannot, so it issues nothing (its key may be anyone's).
TEST_F(chain_test, issuer_in_the_chain_must_be_an_authority)
{
    fx.make_authority("ca", "Test Root");
    struct issuer_case {
        const char* name;
        const char* extensions;
        bool passes;
    } cases[] = {
        {"ca_true", "basicConstraints = critical,CA:true\n", true},
        {"ca_false", "basicConstraints = critical,CA:false\n", false},
        {"no_constraints", "subjectKeyIdentifier = hash\n", false},
        {"version_one", "", false},
        {"ca_cert_sign", "basicConstraints = critical,CA:true\nkeyUsage = keyCertSign, cRLSign\n", true},
        {"ca_without_cert_sign", "basicConstraints = critical,CA:true\nkeyUsage = digitalSignature\n", false},
    };
    trust("server", "Test Root", "ca");
    for (const issuer_case& c : cases) {
        std::string mid = std::string("mid_") + c.name;
        std::string leaf = std::string("leaf_") + c.name;
        fx.make_signed(mid, std::string("Middle ") + c.name, "ca", "sha1", 365, c.extensions);
        fx.make_signed(leaf, "end.example.com", mid);
        certificate chain(certificate::c_server, {fx.der(leaf), fx.der(mid)}, str());
        EXPECT_EQ(!chain.name.empty(), c.passes) << c.name;
        // The middle certificate alone is always fine: the root is an authority.
        certificate middle(certificate::c_server, {fx.der(mid)}, str());
        EXPECT_FALSE(middle.name.empty()) << c.name;
    }
}

// A stored trust anchor is trusted as it stands, old versions included, also
// when the chain carries a copy of it.
TEST_F(chain_test, version_1_authority_in_the_store_may_issue)
{
    fx.make_key("old");
    fx.write_subject_config("old", "Old Root");
    fx.openssl("req -new -key old.key -config old.cnf -out old.csr");
    fx.openssl("x509 -req -in old.csr -signkey old.key -sha1 -days 3650 -set_serial 3 -out old.crt");
    fx.make_signed("leaf", "end.example.com", "old");
    trust("client", "Old Root", "old");
    certificate_parts root;
    certificate_read_parts(fx.der("old"), root);
    ASSERT_EQ(root.version, 1);
    certificate alone(certificate::c_client, {fx.der("leaf")}, str());
    EXPECT_EQ(alone.name, "end.example.com") << all_log_text();
    certificate with_root(certificate::c_client, {fx.der("leaf"), fx.der("old")}, str());
    EXPECT_EQ(with_root.name, "end.example.com") << all_log_text();
}

TEST_F(chain_test, authority_in_the_store_must_be_an_authority)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("mid", "Not A CA", "ca", "sha1", 365, "basicConstraints = CA:false\n");
    fx.make_signed("leaf", "end.example.com", "mid");
    trust("server", "Not A CA", "mid");
    certificate c(certificate::c_server, {fx.der("leaf")}, str());
    EXPECT_TRUE(c.name.empty());
    EXPECT_TRUE(logged("Certificate end.example.com was not issued by a certificate authority")) << all_log_text();
}

TEST_F(chain_test, subject_alt_names_are_kept_with_the_common_name)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("leaf", "pbx.example.com", "ca", "sha1", 365,
                   "subjectAltName = DNS:sip.example.com, DNS:*.pbx.example.com, email:a@example.com\n");
    trust("server", "Test Root", "ca");
    certificate c(certificate::c_server, {fx.der("leaf")}, str());
    EXPECT_EQ(c.name, "pbx.example.com");
    ASSERT_EQ(c.dns_names.size(), 2u);
    EXPECT_EQ(c.dns_names.front(), "sip.example.com");
    EXPECT_EQ(c.dns_names.back(), "*.pbx.example.com");
}

TEST_F(chain_test, chain_passes_only_when_every_link_verifies)
{
    fx.make_authority("ca", "Test Root");
    fx.make_authority("other", "Other Root");
    fx.make_signed("leaf", "sip.example.com", "other");
    trust("server", "Test Root", "ca");
    // The leaf claims the trusted root's chain but was signed by another key.
    certificate c(certificate::c_server, {fx.der("leaf"), fx.der("ca")}, str());
    EXPECT_TRUE(c.name.empty());
}

// The signature block of the leaf replaced by a raw RSA signature (made with
// the authority's key) over a chosen block.
struct forged_case {
    const char* what;
    int kind;       // see make_block
    bool passes;
};

static str make_block(int kind, const str& digest, int k)
{
    static const u8 sha1_info[] = {0x30, 0x21, 0x30, 0x09, 0x06, 0x05, 0x2B, 0x0E, 0x03, 0x02,
                                   0x1A, 0x05, 0x00, 0x04, 0x14};
    // Well-formed, but naming MD5 around a 20-byte digest.
    static const u8 md5_named[] = {0x30, 0x24, 0x30, 0x0C, 0x06, 0x08, 0x2A, 0x86, 0x48,
                                   0x86, 0xF7, 0x0D, 0x02, 0x05, 0x05, 0x00, 0x04, 0x14};
    str tail;
    switch (kind) {
    case 0:     // the correct PKCS#1 v1.5 block
    case 3:     // correct, then one padding byte changed
    case 4:     // block type 2
        tail = str(sha1_info, sizeof sha1_info) + digest;
        break;
    case 1:     // the digest alone at the end, no DigestInfo
        tail = digest;
        break;
    case 2:     // a DigestInfo naming MD5 around the SHA-1 digest
        tail = str(md5_named, sizeof md5_named) + digest;
        break;
    }
    str block((u8)0x00, (u8)0x01);
    block.append(str((u8)0xFF, k - 3 - tail.length())).append((char)0).append(tail);
    if (kind == 3)
        block.set_char(5, (char)0xFE);
    if (kind == 4)
        block.set_char(1, 2);
    return block;
}

TEST_F(chain_test, forged_signature_blocks_are_refused)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("leaf", "sip.example.com", "ca");
    trust("server", "Test Root", "ca");
    str leaf = fx.der("leaf");
    certificate_parts parts;
    certificate_read_parts(leaf, parts);
    // The parts hold the signature as a number: a value whose first byte is
    // zero (one key in 256) comes without it.
    ASSERT_LE(parts.signature.length(), 128);
    ASSERT_GE(parts.signature.length(), 120);
    str digest = sha1_digest(parts.signed_part);

    forged_case cases[] = {
        {"correct block (control)", 0, true},
        {"digest without DigestInfo", 1, false},
        {"DigestInfo of another algorithm", 2, false},
        {"padding byte changed", 3, false},
        {"block type 2", 4, false},
    };
    for (const forged_case& c : cases) {
        write_bytes(fx.path("block.bin"), make_block(c.kind, digest, 128));
        fx.openssl("rsautl -sign -raw -inkey ca.key -in block.bin -out sig.bin");
        str signature = read_bytes(fx.path("sig.bin"));
        ASSERT_EQ(signature.length(), 128);
        str forged = leaf.left(leaf.length() - 128) + signature;
        clear_log();
        certificate c1(certificate::c_server, {forged}, str());
        EXPECT_EQ(!c1.name.empty(), c.passes) << c.what;
        if (!c.passes) {
            EXPECT_TRUE(logged("Certificate could not be verified")) << c.what;
        }
    }

    // One bit of the genuine signature flipped.
    str flipped = leaf;
    flipped.set_char(leaf.length() - 10, (char)(leaf.at(leaf.length() - 10) ^ 0x01));
    certificate c2(certificate::c_server, {flipped}, str());
    EXPECT_TRUE(c2.name.empty());
}

TEST_F(chain_test, other_kinds_parse_without_checks)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("leaf", "sip.example.com", "ca", "sha256", 1);
    walltime_pin((uint64_t)(time(nullptr) + 30 * 86400) * 1000);
    // No authority stored, an unknown algorithm, expired: "default" and
    // "domain" still take the fields.
    for (const str& kind : {certificate::c_default, certificate::c_domain}) {
        certificate c(kind, fx.der("leaf"));
        EXPECT_EQ(c.name, "sip.example.com");
        EXPECT_FALSE(c.modulus.empty());
    }
}

TEST_F(chain_test, version_1_certificate_parses_like_version_3)
{
    fx.make_authority("ca", "Test Root");
    fx.make_signed("v1", "one.example.com", "ca");
    fx.make_signed("v3", "three.example.com", "ca", "sha1", 365, "subjectKeyIdentifier = hash\n");
    certificate_parts p1, p3;
    certificate_read_parts(fx.der("v1"), p1);
    certificate_read_parts(fx.der("v3"), p3);
    EXPECT_EQ(p1.version, 1);
    EXPECT_EQ(p3.version, 3);
    EXPECT_EQ(p1.issuer, p3.issuer);
    EXPECT_EQ(certificate(certificate::c_default, fx.der("v1")).name, "one.example.com");
    EXPECT_EQ(certificate(certificate::c_default, fx.der("v3")).name, "three.example.com");
}

TEST_F(chain_test, empty_chain_empties_the_fields)
{
    certificate c;
    c.name = "stale";
    c.modulus = "x";
    c.parse_chain(certificate::c_server);
    EXPECT_TRUE(c.name.empty());
    EXPECT_TRUE(c.modulus.empty());
}
